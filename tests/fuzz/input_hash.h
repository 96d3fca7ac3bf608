#pragma once

#include <cstddef>
#include <cstdint>

namespace pexaro::fuzz {

// A number drawn from the whole input (FNV-1a), to vary a setting that the
// input's format has no place for while keeping every run of one input alike.
inline uint32_t InputHash(const uint8_t* data, size_t size) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// A process slot as the settings allow it: 1 <= num <= nb <= 9.
inline void ProcessSlot(uint32_t h, int& nbProcess, int& numProcess) {
    nbProcess = 1 + static_cast<int>(h % 9);
    numProcess = 1 + static_cast<int>((h / 9) % static_cast<uint32_t>(nbProcess));
}

}  // namespace pexaro::fuzz
