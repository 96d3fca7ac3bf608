#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/base/convert.h"

namespace pexaro {

// The two markers of an inspection graph: M1 and M2 each mark a time of the
// graph's current curve and the value of its sample there.
struct TMarker {
    bool Placed = false;
    double Value = 0.0;  // the curve's value (gain and offset applied)
    double Time = 0.0;   // seconds
};

// The sample a marker at time t (seconds) designates on a curve of that many
// samples at that frequency: the first whose time lies within one sample period of
// t, i.e. the sample at or just before t. None when no sample is that close (t
// before the first sample by a period or more, or past the last one by as much),
// or when the curve is empty, or t or the frequency is not a finite number.
std::optional<size_t> SampleNearTime(double t, double frequency, size_t count);

// The time a marker is put at for a click at time t: t itself, kept within the
// curve's samples [0, (count - 1) / frequency] so that a click beside the curve
// still marks its first or last sample.
double MarkerTime(double t, double frequency, size_t count);

// The marker's label: "(" + value + "," + time + ")".
std::string MarkerLabel(const TMarker& marker, const TNumberFormat& format);

// The panel of cursor mode: title + " - dA = " + (M2 value - M1 value) + " - dt = "
// + (M2 time - M1 time), a marker not placed counting as 0.0.
std::string MarkerPanelText(const std::string& title, const TMarker& m1, const TMarker& m2,
                            const TNumberFormat& format);

// A number as marker labels and the panel show it: 7 significant digits, the
// precision of a recorded (single-precision) sample, so that a sample recorded as
// 0.1 reads 0.1 and 0.75 - 0.5 reads 0.25.
std::string MarkerNumber(double value, const TNumberFormat& format);

}  // namespace pexaro
