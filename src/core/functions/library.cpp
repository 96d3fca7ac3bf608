/*
 * Lists the plug-ins of one function library directory by scanning it with opendir and readdir. It
 * keeps the non-directory entries whose names end in the shared-library suffix, with that suffix
 * removed, and defines the two messages shown when a directory holds none.
 */
#include "core/functions/library.h"

#include <dirent.h>
#include <sys/stat.h>

#include "core/base/dynamic_library.h"
#include "core/base/files.h"
#include "core/base/strings.h"

namespace pexaro {

const char* const kNoActionMessage = "Aucun fichier \"Action\" n'est présent !";
const char* const kNoTraitementMessage = "Aucun fichier \"Traitement\" n'est présent !";

std::vector<std::string> ListFunctions(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return names;
    const std::string suffix = kSharedLibrarySuffix;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // A name that is only the suffix would give an empty function name, so a name must be
        // strictly longer than the suffix.
        if (name == "." || name == ".." || name.size() <= suffix.size() || !EndsWith(name, suffix)) continue;
        if (DirectoryExists(IncludeTrailingSlash(directory) + name)) continue;
        names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    ::closedir(dir);
    return names;
}

}  // namespace pexaro
