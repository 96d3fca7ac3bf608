#pragma once

#include <cstdint>
#include <string>

namespace pexaro::monitor {

// The voltage range of a 16-bit converter, as the document names it
// ("-10-10V", "-5-5V", "0-10V"; anything else reads as "-10-10V").
struct TConverterRange {
    double Low = -10;
    double High = 10;
};
TConverterRange ConverterRange(const std::string& amplitude);

inline constexpr int32_t kRawMax = 65535;

// raw × span / 65535 − offset: 0 is the low end, 65535 the high end.
double RawToVolts(int32_t raw, const TConverterRange& range);
// trunc((volts − low) / span × 65535), kept within 0..65535 so that a value past
// the range drives the converter to its end instead of wrapping round to the
// other one; NaN gives the low end.
int32_t VoltsToRaw(double volts, const TConverterRange& range);

// The value of an analog output's track bar: low + (position − minimum) /
// (maximum − minimum) × span.
double TrackBarVolts(int position, int minimum, int maximum, const TConverterRange& range);

// A chart's ordinate, from Min to Max.
struct TAxisRange {
    double Min = 0;
    double Max = 0;
};
// −1 to 2.
TAxisRange DigitalAxis();
// One unit beyond the two ends, whichever order they come in.
TAxisRange AxisAround(double a, double b);

}  // namespace pexaro::monitor
