#pragma once

#include <vector>

namespace pexaro {

// What the program reads of a protocol document: per element, the attributes
// with their value kinds, the single children and the lists. Built from the same
// field lists as the element classes, so the two cannot drift apart.
enum class TValueKind { Text, Int, Real };

struct TAttributeSchema {
    const char* Name;
    TValueKind Kind;
};

struct TElementSchema {
    const char* Tag;
    std::vector<TAttributeSchema> Attributes;
    std::vector<const TElementSchema*> Singles;
    std::vector<const TElementSchema*> Lists;
};

// The schema of ROOT, and through it of the whole document.
const TElementSchema& ProtocolSchema();

}  // namespace pexaro
