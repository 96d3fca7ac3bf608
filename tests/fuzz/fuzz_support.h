#pragma once

// What every fuzz target shares: the entry point libFuzzer (or the replay
// driver) calls, a scratch directory of the process for the readers that only
// take a path, and the bytes written there.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace pexaro::fuzz {

// A directory of this process, created on first use and removed at exit, with
// its final '/'. One per process, so that parallel runs never share a file.
const std::string& ScratchDir();

// Writes the bytes to ScratchDir() + name with plain stdio, so that the file
// holds exactly the input (NUL bytes included) and its path is always the same
// from one input to the next. Returns the path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

// The input as a string, NUL bytes included.
inline std::string Bytes(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace pexaro::fuzz
