/*
 * Maps between 16-bit converter codes, volts and track-bar positions for the range named by an
 * amplitude text, and builds chart ordinates.
 */
#include "core/monitor/converter.h"

#include <algorithm>
#include <cmath>

#include "core/hardware/channel_rules.h"

namespace pexaro::monitor {

TConverterRange ConverterRange(const std::string& amplitude) {
    TConverterRange r;
    AmplitudeRange(amplitude, r.Low, r.High);
    return r;
}

double RawToVolts(int32_t raw, const TConverterRange& range) {
    // With -10..10 V, raw 0 gives -10 and 65535 gives 10.
    return static_cast<double>(raw) * (range.High - range.Low) / kRawMax + range.Low;
}

int32_t VoltsToRaw(double volts, const TConverterRange& range) {
    const double scaled = (volts - range.Low) / (range.High - range.Low) * kRawMax;
    // NaN is caught before the clamp, which would pass it through, because converting NaN to
    // int32_t is undefined. As an example, 0 V in -10..10 gives trunc(32767.5) = 32767.
    if (std::isnan(scaled)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(scaled, 0.0, static_cast<double>(kRawMax))));
}

double TrackBarVolts(int position, int minimum, int maximum, const TConverterRange& range) {
    if (maximum == minimum) return range.Low;
    return range.Low + static_cast<double>(position - minimum) / (maximum - minimum) * (range.High - range.Low);
}

TAxisRange DigitalAxis() { return {-1, 2}; }

TAxisRange AxisAround(double a, double b) { return {std::min(a, b) - 1, std::max(a, b) + 1}; }

}  // namespace pexaro::monitor
