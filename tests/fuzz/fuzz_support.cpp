/*
 * Gives each process one scratch directory, made with mkdtemp under the system temporary directory
 * on the first call to ScratchDir and removed with its contents when that function's static is
 * destroyed at normal exit. WriteScratchFile writes a whole input there and aborts on any open,
 * write or close failure.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace pexaro::fuzz {

namespace {

struct TScratch {
    std::string dir;
    TScratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pexaro-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir = pattern + "/";
    }
    ~TScratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

const std::string& ScratchDir() {
    static TScratch scratch;
    return scratch.dir;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A zero size skips fwrite, so an empty input still leaves an empty file; an error from
    // remove_all in the destructor is dropped through the error_code.
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

}  // namespace pexaro::fuzz
