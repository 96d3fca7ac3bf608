#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/job.h"
#include "core/samples/sample_store.h"

namespace pexaro {

// One recorded file shown as a curve: its samples as the file holds them, at
// x = k / Frequency seconds, and y = Gain × sample + Offset. Gain and offset are
// applied as values are read, so changing them costs nothing and the samples are
// held once, whatever the file's size.
class TInspectCurve {
public:
    // Reads the file in blocks, reporting each to control and stopping (ECancelled)
    // between two when asked. Throws EPexaro, in French, when it cannot be read.
    // frequency > 0 (see InspectionFrequency).
    TInspectCurve(const std::string& path, const std::string& channel, int frequency,
                  const TJobControl& control = TJobControl());

    const std::string& Path() const { return path_; }
    const std::string& FileName() const { return fileName_; }
    // The file name up to its first ".".
    const std::string& Title() const { return title_; }
    const std::string& Channel() const { return channel_; }
    int Frequency() const { return frequency_; }

    double Gain() const { return gain_; }
    double Offset() const { return offset_; }
    void SetGainOffset(double gain, double offset) {
        gain_ = gain;
        offset_ = offset;
    }

    size_t Count() const { return count_; }
    // Samples that are NaN or infinite in the file: drawn as gaps.
    size_t NonFiniteCount() const { return nonFinite_; }
    // Bytes at the end of the file that make no whole sample (a recording cut short).
    long long IgnoredBytes() const { return ignoredBytes_; }
    double Time(size_t index) const { return static_cast<double>(index) / frequency_; }
    // Unchecked: index < Count(). Gain and offset are applied in double to the
    // file's float, so that a large offset does not eat the sample's digits.
    double Value(size_t index) const { return gain_ * view_[index] + offset_; }
    double RawValue(size_t index) const { return view_[index]; }

    // The lowest and highest finite values of the curve (gain and offset applied);
    // none when the curve has no finite value. NaN and infinities never stretch an axis.
    struct TRange {
        double Lower;
        double Upper;
    };
    std::optional<TRange> ValueRange() const;

    // The samples a plot of the times [from, to] needs: from the last one at or before
    // `from` to the first at or after `to`, so that lines reach the plot's edges.
    struct TIndexRange {
        size_t First = 0;
        size_t Count = 0;
    };
    TIndexRange IndicesBetween(double from, double to) const;

    // The points to draw for the times [from, to] on a plot `columns` pixels wide:
    // the samples themselves while there are at most two per column, else per column
    // the lowest and the highest value of its samples, so that no spike is lost and
    // the cost depends on the plot's width, not on the file's length. Non-finite
    // values come out as NaN, which a plot draws as a gap. Returns true when the
    // points are samples (false: an envelope).
    bool PointsToDraw(double from, double to, size_t columns, std::vector<double>& x, std::vector<double>& y) const;

    // The bytes held for the samples.
    size_t AllocatedBytes() const { return store_.AllocatedBytes(); }

private:
    // Lowest and highest finite raw sample of [first, first + count): NaN, NaN if none.
    TMinMax FiniteMinMax(size_t first, size_t count) const;

    std::string path_;
    std::string fileName_;
    std::string title_;
    std::string channel_;
    int frequency_;
    double gain_ = 1.0;
    double offset_ = 0.0;
    TSampleStore store_;
    TSampleView view_;
    size_t count_ = 0;
    size_t nonFinite_ = 0;
    long long ignoredBytes_ = 0;
    double rawMin_;
    double rawMax_;
};

// What a user should know of a file just loaded, in French: empty, cut short, or
// holding values that are not numbers. Empty when the file is sound.
std::string LoadNotes(const TInspectCurve& curve);

}  // namespace pexaro
