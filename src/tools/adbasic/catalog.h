#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/adwin/target.h"

namespace pexaro::adbasic {

// A bundled declaration file that declares a name.
struct TCatalogEntry {
    bool Common = false;  // in <incDir>/, for every system
    TSystem System = TSystem::Gold;
    std::string File;  // its name
};

// Every name the bundled files declare, to say where an unknown routine would
// have come from.
using TCatalog = std::map<std::string, std::vector<TCatalogEntry>>;

// Read once per process, and again only when a bundled file changes, appears or
// goes away.
std::shared_ptr<const TCatalog> BundledCatalog(const std::string& incDir);

}  // namespace pexaro::adbasic
