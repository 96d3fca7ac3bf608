#pragma once

// Helpers shared by the organisation files: elements by position in one pass,
// and the checks every name goes through before it enters the document.

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/model/organisation.h"

namespace pexaro::organisation {

// The children of a list, in order, collected in one walk: operations that touch
// several rows index this instead of walking the siblings for each row.
template <class List>
std::vector<pugi::xml_node> Elements(const List& list) {
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node c = list.Parent().child(list.Tag()); c; c = c.next_sibling(list.Tag())) nodes.push_back(c);
    return nodes;
}

// Throws when a row is outside [0, count): `what` names the row kind with its
// article ("L'essai", "La session") and `where` the container ("le plan").
void CheckRow(int row, size_t count, const std::string& what, const std::string& where);
void CheckRows(const std::vector<int>& rows, size_t count, const std::string& what, const std::string& where);

// Text that goes into the document and into exchange files: valid UTF-8 without
// control characters. `what` starts the message ("Le nom de session").
void CheckStorableText(const std::string& what, const std::string& text);

// A new trial: no trial type, started by hand, not done.
void FillNewTrial(pugi::xml_node trial);

}  // namespace pexaro::organisation
