#pragma once

#include <string>
#include <vector>

namespace pexaro {

// The functions of one library directory: the names of its plug-ins (shared
// libraries), without the suffix, in the order the directory lists them.
// A missing directory lists nothing.
std::vector<std::string> ListFunctions(const std::string& directory);

// The two messages the description page shows for an empty directory.
extern const char* const kNoActionMessage;
extern const char* const kNoTraitementMessage;

}  // namespace pexaro
