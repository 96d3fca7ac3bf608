// Converter scaling between 16-bit values and volts, the track bar, and the charts' ranges.

#include "core/monitor/converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pexaro::monitor {
namespace {

// Each amplitude text gives its own low and high volts. A text that matches none of them, such as
// "inconnu", gets the ±10 V range, the same as "-10-10V".
TEST(ConverterTest, RangesOfTheDocumentsConverterSettings) {
    struct TCase {
        const char* Amplitude;
        double Low, High;
    };
    for (const TCase& c : {TCase{"-10-10V", -10, 10}, TCase{"-5-5V", -5, 5}, TCase{"0-10V", 0, 10},
                           TCase{"inconnu", -10, 10}}) {
        const TConverterRange r = ConverterRange(c.Amplitude);
        EXPECT_EQ(r.Low, c.Low) << c.Amplitude;
        EXPECT_EQ(r.High, c.High) << c.Amplitude;
    }
}

// Raw values span 0..65535 over the range, so raw 32767 on ±10 V is -10 + 20 × 32767 / 65535 ≈
// -0.00015259 V. That is just under zero, because 65535 steps have no middle value. The second
// check needs VoltsToRaw to give back exactly the raw value that RawToVolts started from.
TEST(ConverterTest, EdgeValuesBothWays) {
    struct TCase {
        const char* Amplitude;
        int32_t Raw;
        double Volts;
    };
    const TCase cases[] = {
        {"-10-10V", 0, -10},      {"-10-10V", 65535, 10},  {"-10-10V", 32767, -0.00015259},
        {"-5-5V", 0, -5},         {"-5-5V", 65535, 5},     {"0-10V", 0, 0},
        {"0-10V", 65535, 10},     {"0-10V", 32767, 4.99992371},
    };
    for (const TCase& c : cases) {
        const TConverterRange r = ConverterRange(c.Amplitude);
        EXPECT_NEAR(RawToVolts(c.Raw, r), c.Volts, 1e-6) << c.Amplitude << " " << c.Raw;
        EXPECT_EQ(VoltsToRaw(RawToVolts(c.Raw, r), r), c.Raw) << c.Amplitude << " " << c.Raw;
    }
}

// Input outside the range is clamped. 12 V and +infinity give 65535, while -1e300 and NaN both
// give 0.
TEST(ConverterTest, VoltsPastTheRangeDriveTheConverterToItsEnd) {
    const TConverterRange r = ConverterRange("-10-10V");
    EXPECT_EQ(VoltsToRaw(0, r), 32767);  // trunc(32767.5)
    EXPECT_EQ(VoltsToRaw(12, r), 65535);
    EXPECT_EQ(VoltsToRaw(-1e300, r), 0);
    EXPECT_EQ(VoltsToRaw(std::numeric_limits<double>::infinity(), r), 65535);
    EXPECT_EQ(VoltsToRaw(std::nan(""), r), 0);
}

// The bar's position maps linearly from [min, max] onto the range: 500 of 0..1000 is halfway, so 0
// V, which VoltsToRaw writes as 32767. A bar whose min equals its max yields the range's low end.
TEST(ConverterTest, TrackBarAtMidPositionWritesTheMiddleAndShowsZero) {
    const TConverterRange r = ConverterRange("-10-10V");
    const double volts = TrackBarVolts(500, 0, 1000, r);
    EXPECT_EQ(volts, 0.0);
    EXPECT_EQ(VoltsToRaw(volts, r), 32767);
    EXPECT_EQ(TrackBarVolts(0, 0, 1000, r), -10);
    EXPECT_EQ(TrackBarVolts(1000, 0, 1000, r), 10);
    EXPECT_EQ(TrackBarVolts(7, 7, 7, r), -10);  // a bar without travel
}

// DigitalAxis leaves a unit of margin around a line's 0 and 1. AxisAround takes its two ends in
// either order, so (10, -50) becomes -51..11.
TEST(ConverterTest, ChartRangesOneUnitBeyondEitherEnd) {
    EXPECT_EQ(DigitalAxis().Min, -1);
    EXPECT_EQ(DigitalAxis().Max, 2);
    const TAxisRange reversed = AxisAround(10, -50);
    EXPECT_EQ(reversed.Min, -51);
    EXPECT_EQ(reversed.Max, 11);
}

}  // namespace
}  // namespace pexaro::monitor
