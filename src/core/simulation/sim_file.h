#pragma once

#include <string>
#include <vector>

namespace pexaro {

// A simulation signal file (.sim): the samples of one input as little-endian IEEE
// doubles, one after the other, nothing else; the count is the size divided by 8.

// The file's bytes for those samples.
std::string SimBytes(const std::vector<double>& values);

// Reads a .sim file. A size that is not a whole number of samples (a truncated
// copy), a sample that is not a number, or more samples than a generator holds
// (kMaxStimulusSamples) refuse the file with a French message.
std::vector<double> ReadSimFile(const std::string& path);

// Writes the file atomically: an old file stays whole until the new one is.
void WriteSimFile(const std::string& path, const std::vector<double>& values);

}  // namespace pexaro
