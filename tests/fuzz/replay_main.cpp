// Replays the saved inputs of one fuzz target without libFuzzer, so that any
// compiler (and CI, with gcc) keeps checking the seeds and the reproducers of
// faults already found. Arguments: files, or directories read recursively.
// An input that crashes ends the program, which fails its test.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

std::vector<std::string> InputsUnder(const std::filesystem::path& path) {
    std::vector<std::string> files;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file()) files.push_back(entry.path().string());
    } else if (std::filesystem::is_regular_file(path)) {
        files.push_back(path.string());
    }
    // The same order on every machine, so that a failure is found again the same way.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::string& file : InputsUnder(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Named before it runs: a crash then says which input caused it.
            std::fprintf(stderr, "Rejoue %s (%zu octets)\n", file.c_str(), bytes.size());
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "Aucune entrée à rejouer.\n");
        return 2;
    }
    std::printf("%zu entrées rejouées sans erreur.\n", replayed);
    return 0;
}
