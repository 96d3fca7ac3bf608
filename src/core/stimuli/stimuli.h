#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pexaro {

// Stimuli: one signal per output channel, each sampled at its channel's
// own rate, all lasting the same duration in milliseconds. The curve is the
// editor's business: here a stimulus is its samples, point k lying at
// k × 1000 / Frequency ms.

// Trunc(frequency × duration / 1000) + 1: the samples of a stimulus. Throws the
// French reason when the duration is negative or not a number, or the count would
// exceed kMaxStimulusSamples.
constexpr long long kMaxStimulusSamples = 50'000'000;
size_t StimulusSampleCount(double frequency, double durationMs);

// The values of a text file holding one value per line (point or comma as decimal
// separator), its first `limit` lines at most. A line that holds no number, or
// more than one (a stray column), refuses the whole file: the French message
// names the line and ends with `unchanged` (what the refusal left as it was).
std::vector<double> ReadTextValues(const std::string& path, size_t limit, const std::string& unchanged);

class TStimulus {
public:
    TStimulus(std::string name, double frequency, double durationMs);

    std::string Name;          // the channel's name (UTF-8)
    double Frequency = 1;      // Hz
    double Gain = 1.0;         // of the binary import
    double Offset = 0.0;
    bool Modified = false;     // a shape was applied
    std::string Kind = "ana";  // "ana", "num" or "canint"
    bool Visible = true;
    std::vector<double> Values;

    size_t Count() const { return Values.size(); }
    double X(size_t k) const { return static_cast<double>(k) * 1000.0 / Frequency; }

    // Values from a text file, one per line (point or comma as decimal separator).
    // Point i takes line i, 0 when the file has no such line; lines past the last
    // point are ignored; a "num" stimulus is binarised. A line that holds no number,
    // or more than one (a stray column), refuses the whole file: the values stay.
    void ImportText(const std::string& path);
    // Values from a recorded file of 32-bit floats (.sau): y = Gain × v + Offset,
    // 0 past the file's end; `extend` first lengthens the stimulus to the file.
    void ImportBinary(const std::string& path, bool extend = false);
    // "num": every value ≥ 1 becomes 1, every other 0.
    void Binarise();
};

class TStimuli {
public:
    TStimuli() = default;
    // Loads a stimulus file (empty path: an empty set). Modified is false after.
    explicit TStimuli(const std::string& path);

    double Duration = 0;  // ms
    bool Modified = false;
    int FileFeg = 0;      // FEG read from the file loaded, 0 for a new set

    // Reads a stimulus file into the set, which must be empty. The header is checked
    // against the file's size before anything is allocated: a truncated file, a
    // channel count or sizes that do not match the bytes, a non-positive FEG or
    // divisor refuse the file with a French message and leave the set empty.
    void LoadFromFile(const std::string& path);
    // The file's bytes (the .dat layout), FEG being the document's.
    std::string FileBytes(int feg) const;
    // Writes the file atomically. Modified flags are left as they are.
    void SaveToFile(const std::string& path, int feg) const;

    // Resizes every stimulus: new samples 0, samples past the end removed.
    void SetDuration(double durationMs);
    TStimulus& AddStimulus(const std::string& name, double frequency);
    void RemoveStimulus(const TStimulus* stimulus);
    // The last stimulus of that exact name, or nullptr.
    TStimulus* FindStimulus(const std::string& name);
    const TStimulus* FindStimulus(const std::string& name) const;
    bool IsModified() const;

    size_t Count() const { return items_.size(); }
    TStimulus& Item(size_t i) { return *items_[i]; }
    const TStimulus& Item(size_t i) const { return *items_[i]; }

private:
    std::vector<std::unique_ptr<TStimulus>> items_;
};

// D = Trunc(FEG / Frequency), the divisor written in a channel header.
int32_t StimulusDivisor(int feg, double frequency);

}  // namespace pexaro
