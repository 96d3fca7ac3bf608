#pragma once

#include <string>
#include <vector>

namespace pexaro {

// Samples read every `step` steps (a channel's divisor): sample k at step
// 1 + k × step, 0 at the steps between and after the last sample. A step below 1
// counts as 1.
double SampleAtStep(const std::vector<double>& values, long long step, long long index);

// The signal generator of a simulated input: samples at the channel's own rate
// that the run reads instead of the value typed in the value editor. Sample k lies
// at k / Frequency seconds.
class TGenerator {
public:
    // Frequency: FEG / the channel's divisor (Hz); kind: the channel's value type,
    // "float" or "int". Active, with one zero sample.
    TGenerator(double frequency, std::string kind);

    double Frequency;
    bool Active = true;
    std::string Kind;
    std::vector<double> Values;
    std::string FileName;  // the .sim file last opened or saved

    size_t Count() const { return Values.size(); }
    void Clear() { Values.clear(); }
    // Count × 1000 / Frequency: what the duration box shows.
    double DurationMs() const;
    // Trunc(d × Frequency / 1000) + 1 samples: new ones 0, those beyond dropped.
    // A negative or absurd duration is refused in French and changes nothing.
    void SetDuration(double durationMs);

    // Reads a .sim file (see sim_file.h) and remembers its name. A refused file
    // changes nothing.
    void Load(const std::string& path);
    // Writes every sample to FileName; refused (French) while it is empty.
    void Save() const;

    // One value per line: the buffer grows to the line count when the file has
    // more lines than samples, sample i takes line i, samples without a line 0.
    void ImportText(const std::string& path);
    // A recorded file's floats (.sau), neither gain nor offset: the buffer grows
    // to their number when larger, sample i takes value i, samples beyond 0.
    void ImportBinary(const std::string& path);

    // The value the run reads at step `index` (1 for the first step) of a
    // trial type running at `feg` Hz: the channel is read every s = Trunc(feg /
    // Frequency) steps, at index 1, 1 + s, 1 + 2s…, where sample (index − 1) / s
    // is given (0 past the last); 0 at every other step. A generator faster than
    // the trial type (s = 0) is refused in French, which ends the run.
    double ValueAt(long long index, double feg) const;

private:
    // "int": every value of 1 or more becomes 1, every other 0.
    void Binarise();
};

}  // namespace pexaro
