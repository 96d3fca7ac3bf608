/*
 * Tests TSampleSet, a list of named channels that each have their own sampling period and sample
 * store, with one start time shared by all channels. The tests check lookup by position and by
 * exact name, and that removing a channel moves the later ones down. They check CommonCount as the
 * count of the shortest channel and the French messages of every refusal. They also check the time
 * of a sample as start plus index times period, and how a time interval is turned into a clamped
 * range of sample indices.
 */
#include "core/samples/sample_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/error.h"

namespace pexaro {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SampleSet, ChannelsByPositionAndName) {
    TSampleSet set;
    EXPECT_EQ(set.ChannelCount(), 0u);
    EXPECT_EQ(set.CommonCount(), 0u);
    // AddChannel returns the new channel's position, which is the channel count before the call.
    EXPECT_EQ(set.AddChannel("EAN1", 1.0 / 1000), 0u);
    EXPECT_EQ(set.AddChannel("EAN_2", 1.0 / 100), 1u);
    EXPECT_EQ(set.ChannelCount(), 2u);
    EXPECT_EQ(set.Name(1), "EAN_2");
    EXPECT_EQ(set.Period(0), 1.0 / 1000);
    EXPECT_EQ(set.IndexOf("EAN_2"), 1);
    // Name lookup is case-sensitive, and a missing name gives -1 rather than throwing.
    EXPECT_EQ(set.IndexOf("ean_2"), -1);
    EXPECT_EQ(&set.Store("EAN1"), &set.Store(0));

    for (int i = 0; i < 10; ++i) set.Store(0).Append(static_cast<TSample>(i));
    for (int i = 0; i < 4; ++i) set.Store("EAN_2").Append(static_cast<TSample>(i));
    // CommonCount is the count of the shortest channel: 10 and 4 samples give 4.
    EXPECT_EQ(set.CommonCount(), 4u);

    // Removing position 0 moves EAN_2 to position 0 with its samples.
    set.RemoveChannel(0);
    EXPECT_EQ(set.ChannelCount(), 1u);
    EXPECT_EQ(set.Name(0), "EAN_2");
    EXPECT_EQ(set.Store(0).Count(), 4u);

    // ClearSamples empties every store but keeps the channels; Clear drops the channels
    // themselves.
    set.ClearSamples();
    EXPECT_EQ(set.ChannelCount(), 1u);
    EXPECT_EQ(set.Store(0).Count(), 0u);
    set.Clear();
    EXPECT_EQ(set.ChannelCount(), 0u);
}

// Each refusal throws EPexaro: a duplicate name, a period that is zero, negative, NaN or infinite,
// an unknown name, or a position at or past the count.
TEST(SampleSet, RefusesWithFrenchMessages) {
    TSampleSet set;
    set.AddChannel("X", 0.001);
    try {
        set.AddChannel("X", 0.002);
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Le canal \"X\" est déjà dans l'enregistrement.");
    }
    try {
        set.AddChannel("Y", 0.0);
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "La période d'échantillonnage du canal \"Y\" doit être un nombre positif (0).");
    }
    EXPECT_THROW(set.AddChannel("Y", -1.0), EPexaro);
    EXPECT_THROW(set.AddChannel("Y", kNaN), EPexaro);
    EXPECT_THROW(set.AddChannel("Y", kInf), EPexaro);
    try {
        set.Store("Z");
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Le canal \"Z\" n'est pas dans l'enregistrement.");
    }
    try {
        set.Store(1);
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Le canal n° 1 n'existe pas : l'enregistrement compte 1 canal.");
    }
    EXPECT_THROW(set.RemoveChannel(1), EPexaro);
    // A refused removal leaves the channel in place.
    EXPECT_EQ(set.ChannelCount(), 1u);
}

TEST(SampleSet, TimeBase) {
    // 1000 samples of a channel of step 10 under FEG 10000 Hz last 1 s,
    // the last one at 0.999 s.
    TSampleSet set;
    set.AddChannel("X", 10.0 / 10000);
    // 999 × 0.001 is not exactly 0.999 in binary, hence the near-equality check.
    EXPECT_DOUBLE_EQ(set.TimeOf(0, 999), 0.999);
    EXPECT_EQ(set.TimeOf(0, 0), 0.0);
    set.SetStartTime(2.5);
    EXPECT_EQ(set.StartTime(), 2.5);
    // 2.5 + 1000 × 0.001 = 3.5.
    EXPECT_DOUBLE_EQ(set.TimeOf(0, 1000), 3.5);
    // A product, not a running sum: no drift after ten million samples.
    EXPECT_EQ(set.TimeOf(0, 10'000'000), 2.5 + 10'000'000 * 0.001);
}

TEST(SampleSet, IndicesForATimeInterval) {
    // The constructor argument is the start time, so sample i lies at 1.0 + 0.5 × i.
    TSampleSet set(1.0);
    set.AddChannel("X", 0.5);  // samples at 1.0, 1.5, 2.0, ...
    EXPECT_EQ(set.IndicesFor(0, 0.0, 100.0).Count, 0u);  // no sample yet
    for (int i = 0; i < 10; ++i) set.Store(0).Append(static_cast<TSample>(i));  // up to 5.5

    auto range = [&](double from, double to) {
        const TSampleSet::TIndexRange r = set.IndicesFor(0, from, to);
        return std::make_pair(r.First, r.Count);
    };
    using P = std::pair<size_t, size_t>;
    EXPECT_EQ(range(1.0, 5.5), P(0, 10));        // exactly all
    // The interval is widened to the samples that enclose it, 1.5 (index 1) and 2.5 (index 3), so
    // three samples.
    EXPECT_EQ(range(1.6, 2.4), P(1, 3));         // 1.5 .. 2.5, the samples around the edges
    EXPECT_EQ(range(2.0, 2.0), P(2, 1));         // one instant on a sample
    EXPECT_EQ(range(2.1, 2.2), P(2, 2));         // between two samples: both
    EXPECT_EQ(range(-100.0, 3.0), P(0, 5));      // clamped at the start
    // 5.0 is index 8 and the last sample, 5.5, is index 9: two samples.
    EXPECT_EQ(range(5.0, 1e300), P(8, 2));       // clamped at the end
    EXPECT_EQ(range(-kInf, kInf), P(0, 10));
    EXPECT_EQ(range(0.0, 0.5), P(0, 0));         // wholly before the first sample
    EXPECT_EQ(range(6.0, 7.0), P(0, 0));         // wholly after the last
    // A reversed interval, a NaN bound or both bounds at the same infinity all give an empty range
    // at 0.
    EXPECT_EQ(range(3.0, 2.0), P(0, 0));         // reversed
    EXPECT_EQ(range(kNaN, 2.0), P(0, 0));
    EXPECT_EQ(range(2.0, kNaN), P(0, 0));
    EXPECT_EQ(range(kInf, kInf), P(0, 0));
    EXPECT_EQ(range(-kInf, -kInf), P(0, 0));
}

}  // namespace
}  // namespace pexaro
