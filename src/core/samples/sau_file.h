#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pexaro {

// A recorded data file (.sau): the samples of one channel in time order, each an
// IEEE single-precision float, little-endian, and nothing else. The count is the
// size divided by 4; trailing bytes that make no whole value are ignored (a
// recording cut by a crash still gives every complete sample). The executor, the
// virtual ADwin's replay, the inspection, the stimuli and the exports all read and
// write through here.

// How many whole samples a file of that many bytes holds.
inline long long SauSampleCount(long long bytes) { return bytes < 0 ? 0 : bytes / 4; }

// Every sample of the file. Throws EPexaro (French, naming the file) when it
// cannot be opened or read.
std::vector<float> ReadSauFile(const std::string& path);

// The samples in blocks of at most `blockSize`, first to last, without holding the
// whole file: `consume` gets each block as it is read. Returns the sample count.
using TSauBlockConsumer = std::function<void(const float* values, size_t count)>;
long long ReadSauBlocks(const std::string& path, const TSauBlockConsumer& consume, size_t blockSize = 65536);

// Writes the file whole and atomically (a crash leaves the old file or the new
// one, never half of it). NaN and infinities are written as they are.
void WriteSauFile(const std::string& path, const float* values, size_t count);
inline void WriteSauFile(const std::string& path, const std::vector<float>& values) {
    WriteSauFile(path, values.data(), values.size());
}

// The bytes of samples as the file holds them, for writers that append as a run
// goes (the executor) rather than write once.
std::string SauBytes(const float* values, size_t count);

}  // namespace pexaro
