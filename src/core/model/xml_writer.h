#pragma once

#include <functional>
#include <string>

#include <pugixml.hpp>

namespace pexaro {

// Writes a node and its subtree as UTF-8 XML text, raw (no indentation added).
// Attribute values escape &, <, >, " and the control characters tab, CR and LF, so
// that line breaks inside attributes survive; text escapes &, < and > and keeps
// its whitespace as it is. An element without children is written "<TAG .../>".
void AppendXml(std::string& out, const pugi::xml_node& node);

// The same, handing the text over in pieces of about a megabyte as it grows: the
// flush receives the buffer and must empty it. Pieces end between nodes, so never
// inside a character.
using TXmlFlush = std::function<void(std::string& buffer)>;
void WriteXml(std::string& buffer, const pugi::xml_node& node, const TXmlFlush& flush);

}  // namespace pexaro
