/*
 * Tests the marker helpers: the panel text with the differences between two markers, number and
 * label formatting with a chosen decimal separator, and the mapping of a time onto a sample index
 * or onto a time clamped to the curve. A TMarker is built as {placed, a, t}: its second field
 * feeds dA and its third feeds dt, and each difference is the second marker minus the first.
 */
#include "core/inspection/markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pexaro {
namespace {

const TNumberFormat kPoint{'.'};
const TNumberFormat kComma{','};

TEST(MarkerPanel, ShowsTheDifferencesOfTheMarkers) {
    const TMarker m1{true, 1.0, 0.5};
    const TMarker m2{true, 3.0, 0.75};
    const TMarker none;
    // dA = 3 - 1 = 2 and dt = 0.75 - 0.5 = 0.25; with kComma the same difference reads 0,25.
    EXPECT_EQ(MarkerPanelText("Force_S1_E1", m1, m2, kPoint), "Force_S1_E1 - dA = 2 - dt = 0.25");
    EXPECT_EQ(MarkerPanelText("Force_S1_E1", m1, m2, kComma), "Force_S1_E1 - dA = 2 - dt = 0,25");
    // A marker not placed counts as 0.0, even if it kept old numbers.
    EXPECT_EQ(MarkerPanelText("C", m1, none, kPoint), "C - dA = -1 - dt = -0.5");
    EXPECT_EQ(MarkerPanelText("C", TMarker{false, 7.0, 9.0}, m2, kPoint), "C - dA = 3 - dt = 0.75");
    EXPECT_EQ(MarkerPanelText("C", none, none, kPoint), "C - dA = 0 - dt = 0");
}

TEST(MarkerPanel, NumbersReadAsRecorded) {
    struct Case {
        double value;
        const char* text;
    };
    // The cases show rounding that hides float noise (0.3 - 0.1 shows 0.2) yet keeps real digits
    // (999.9999), prints -0.0 as 0, writes tiny numbers in exponent form, and names NaN and the
    // infinities.
    const Case cases[] = {
        {static_cast<double>(0.1f), "0.1"},  // a single-precision sample shows its own digits
        {0.3 - 0.1, "0.2"},
        {999.9999, "999.9999"},
        {-0.0, "0"},
        {1e-9, "1e-09"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "+Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkerNumber(c.value, kPoint), c.text) << c.value;
    EXPECT_EQ(MarkerLabel(TMarker{true, 1.5, 0.25}, kPoint), "(1.5,0.25)");
    // The separator inside the parentheses stays a comma with either format, and whole numbers
    // show no decimals.
    EXPECT_EQ(MarkerLabel(TMarker{true, -2.0, 3.0}, kComma), "(-2,3)");
}

TEST(SampleNearTime, IsTheSampleAtOrJustBeforeTheTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double t;
        double frequency;
        size_t count;
        long long sample;  // -1: none
    };
    // At 1000 Hz, 0.4996 s gives 499 and 0.5004 s gives 500, so a time inside a sample's step maps
    // to that sample. Yet -0.0005 s still maps to sample 0, while -0.001 s and 1.0 s (past the
    // last of 1000 samples) give none. At 3333 Hz, 0.2 s is 666.6 samples, giving 666. No samples,
    // a NaN time or a zero frequency give none.
    const Case cases[] = {
        {0.5, 1000, 1000, 500},   {0.5004, 1000, 1000, 500}, {0.4996, 1000, 1000, 499},
        {0.0, 1000, 1000, 0},     {-0.0005, 1000, 1000, 0},  {-0.001, 1000, 1000, -1},
        {0.999, 1000, 1000, 999}, {0.9995, 1000, 1000, 999}, {1.0, 1000, 1000, -1},
        {0.2, 3333, 10000, 666},  {0.0, 1000, 0, -1},        {nan, 1000, 10, -1},
        {0.1, 0, 10, -1},
    };
    for (const Case& c : cases) {
        const std::optional<size_t> got = SampleNearTime(c.t, c.frequency, c.count);
        if (c.sample < 0) {
            EXPECT_FALSE(got.has_value()) << c.t;
        } else {
            ASSERT_TRUE(got.has_value()) << c.t;
            EXPECT_EQ(*got, static_cast<size_t>(c.sample)) << c.t;
        }
    }
}

TEST(MarkerTime, StaysOnTheCurve) {
    // Times are clamped to 0 .. (count - 1) / frequency, which is 999 / 1000 = 0.999 here; with no
    // samples the result is 0.
    EXPECT_DOUBLE_EQ(MarkerTime(0.5, 1000, 1000), 0.5);
    EXPECT_DOUBLE_EQ(MarkerTime(-3.0, 1000, 1000), 0.0);
    EXPECT_DOUBLE_EQ(MarkerTime(7.0, 1000, 1000), 0.999);
    EXPECT_DOUBLE_EQ(MarkerTime(7.0, 1000, 0), 0.0);
}

}  // namespace
}  // namespace pexaro
