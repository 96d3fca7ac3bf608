/*
 * Builds, and caches per include directory, a map from each name the bundled declaration files
 * declare to the files declaring it. CatalogSources stamps the top folder, whose files are marked
 * common, and one subfolder per system, plus every file in them; ReadCatalog reads those files.
 * BundledCatalog returns the cached map while Unchanged finds all stamps equal, and otherwise
 * rebuilds it and caches the result only if nothing moved during the read.
 */
#include "tools/adbasic/catalog.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/base/files.h"
#include "tools/adbasic/lexer.h"
#include "tools/adbasic/source_text.h"

namespace pexaro::adbasic {

namespace {

namespace fs = std::filesystem;

struct TCatalogFile {
    std::string Path;
    bool Common = false;
    TSystem System = TSystem::Gold;
    TFileStamp Stamp;
};

// What the catalog is made of: its folders, and their files in the order the
// folders list them.
struct TCatalogFolder {
    std::string Path;
    bool Exists = false;
    TFileStamp Stamp;
};
struct TCatalogSources {
    std::vector<TCatalogFolder> Folders;
    std::vector<TCatalogFile> Files;
};

TCatalogSources CatalogSources(const std::string& incDir) {
    TCatalogSources sources;
    auto scan = [&sources](const std::string& path, bool common, TSystem system) {
        TCatalogFolder folder;
        folder.Path = path;
        // A missing folder is recorded too, with Exists false, so that its later appearance makes
        // Unchanged fail.
        folder.Exists = StampOf(path, folder.Stamp, true);
        sources.Folders.push_back(folder);
        std::error_code ec;
        // The error_code form ends the scan quietly on a missing or unreadable folder instead of
        // throwing.
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            TCatalogFile file;
            file.Path = it->path().string();
            file.Common = common;
            file.System = system;
            // An entry whose stamp cannot be taken is left out of both the catalog and the change
            // check.
            if (StampOf(file.Path, file.Stamp)) sources.Files.push_back(std::move(file));
        }
    };
    scan(IncludeTrailingSlash(incDir), true, TSystem::Gold);
    for (TSystem s : kAllSystems) scan(IncludeTrailingSlash(incDir) + SystemIncludeFolder(s) + "/", false, s);
    return sources;
}

// Whether nothing changed: a file added, removed or renamed changes its folder's
// times, a file written its own.
bool Unchanged(const TCatalogSources& sources) {
    TFileStamp stamp;
    for (const TCatalogFolder& folder : sources.Folders) {
        const bool exists = StampOf(folder.Path, stamp, true);
        if (exists != folder.Exists || (exists && !(stamp == folder.Stamp))) return false;
    }
    for (const TCatalogFile& file : sources.Files)
        if (!StampOf(file.Path, stamp) || !(stamp == file.Stamp)) return false;
    return true;
}

TCatalog ReadCatalog(const std::vector<TCatalogFile>& files) {
    TCatalog catalog;
    for (const TCatalogFile& file : files) {
        std::ifstream in(file.Path);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<TToken> tokens;
            std::string error;
            // Only lines of at least four tokens whose first is DECLARE count, and their third
            // token is the name; a line that fails to tokenize is skipped.
            if (!Tokenize(line, tokens, error) || tokens.size() < 4 || !tokens[0].Is("DECLARE")) continue;
            // A name declared more than once gets one entry per declaring line, each holding the
            // file's name without its folder.
            catalog[tokens[2].Text].push_back({file.Common, file.System, fs::path(file.Path).filename().string()});
        }
    }
    return catalog;
}

}  // namespace

std::shared_ptr<const TCatalog> BundledCatalog(const std::string& incDir) {
    struct TCached {
        TCatalogSources Sources;
        std::shared_ptr<const TCatalog> Catalog;
    };
    static std::mutex mutex;
    static std::map<std::string, TCached> cache;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = cache.find(incDir);
        if (found != cache.end() && Unchanged(found->second.Sources)) return found->second.Catalog;
    }
    // Built without the lock: concurrent callers may each read, and the last to store replaces the
    // others.
    TCatalogSources sources = CatalogSources(incDir);
    auto catalog = std::make_shared<const TCatalog>(ReadCatalog(sources.Files));
    // Kept only when nothing changed while it was read: else the next run reads again.
    if (Unchanged(sources)) {
        const std::lock_guard<std::mutex> lock(mutex);
        cache[incDir] = TCached{std::move(sources), catalog};
    }
    return catalog;
}

}  // namespace pexaro::adbasic
