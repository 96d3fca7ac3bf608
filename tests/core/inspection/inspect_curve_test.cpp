/*
 * Tests TInspectCurve, which loads a .sau file of single-precision samples and serves sample
 * values, times, a range of finite values, load notes, and the points to draw for a time window.
 * Each test writes a file through the temp-dir fixture, builds a curve from the path, a channel
 * name and a frequency, then queries it. Gain and offset change displayed values, the range and
 * the drawing, but not RawValue. Non-finite samples are counted, left out of the range and drawn
 * as NaN gaps. Long files are read in blocks that report progress and honour cancellation through
 * TJobControl, and wide windows are drawn from an envelope rather than from every sample.
 */
#include "core/inspection/inspect_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/inspection/data_channel.h"
#include "core/samples/sau_file.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class InspectCurveTest : public test::TempDirTest {
protected:
    // Returns the written path so it can go straight into the constructor.
    std::string Write(const std::string& name, const std::vector<float>& values) {
        WriteSauFile(Path(name), values);
        return Path(name);
    }
};

TEST_F(InspectCurveTest, AFileOfFourThousandBytesAtStepTenUnderTenKilohertzLastsOneSecond) {
    std::vector<float> values(1000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.5f;
    // The test name ties step 10 under 10 kHz to 1000 Hz: 1000 floats make 4000 bytes, and sample
    // 999 falls at 999 / 1000 = 0.999 s.
    const int frequency = InspectionFrequency(10000, "Force", "10");
    const TInspectCurve curve(Write("Force_S1_E1.sau", values), "Force", frequency);
    // The title is the file name without its extension.
    EXPECT_EQ(curve.Title(), "Force_S1_E1");
    EXPECT_EQ(curve.Count(), 1000u);
    EXPECT_DOUBLE_EQ(curve.Time(999), 0.999);
    // Sample 10 of the ramp is 10 × 0.5 = 5.
    EXPECT_DOUBLE_EQ(curve.Value(10), 5.0);
    ASSERT_TRUE(curve.ValueRange());
    EXPECT_DOUBLE_EQ(curve.ValueRange()->Lower, 0.0);
    // The upper bound is the last ramp value, 999 × 0.5 = 499.5.
    EXPECT_DOUBLE_EQ(curve.ValueRange()->Upper, 499.5);
    EXPECT_EQ(LoadNotes(curve), "");
}

TEST_F(InspectCurveTest, GainAndOffsetApplyToValuesRangeAndDrawing) {
    TInspectCurve curve(Write("c.sau", {1.0f, -2.0f, 4.0f}), "c", 1);
    // With gain -2 and offset 1, the raw values 1, -2 and 4 become -2·1+1 = -1, -2·(-2)+1 = 5 and
    // -2·4+1 = -7. So the range runs from -7 to 5 even though the raw range is -2 to 4.
    curve.SetGainOffset(-2.0, 1.0);
    EXPECT_DOUBLE_EQ(curve.Value(0), -1.0);
    EXPECT_DOUBLE_EQ(curve.RawValue(0), 1.0);
    EXPECT_DOUBLE_EQ(curve.ValueRange()->Lower, -7.0);
    EXPECT_DOUBLE_EQ(curve.ValueRange()->Upper, 5.0);
    std::vector<double> x, y;
    // At 1 Hz the window 0..2 holds all three samples, so the true result means the points are the
    // samples themselves and x is the sample times 0, 1, 2.
    EXPECT_TRUE(curve.PointsToDraw(0, 2, 100, x, y));
    EXPECT_EQ(x, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(y, (std::vector<double>{-1, 5, -7}));
}

TEST_F(InspectCurveTest, BadValuesNeitherStretchTheAxisNorBreakTheDrawing) {
    TInspectCurve curve(Write("c.sau", {kNaN, 2.0f, kInf, -3.0f, -kInf}), "c", 10);
    EXPECT_EQ(curve.Count(), 5u);
    // NaN, +inf and -inf make three; the finite samples 2 and -3 alone set the range.
    EXPECT_EQ(curve.NonFiniteCount(), 3u);
    EXPECT_EQ(LoadNotes(curve), "3 échantillon(s) de \"c.sau\" ne sont pas des nombres (NaN ou infini) et ne sont pas tracés");
    EXPECT_DOUBLE_EQ(curve.ValueRange()->Lower, -3.0);
    EXPECT_DOUBLE_EQ(curve.ValueRange()->Upper, 2.0);
    std::vector<double> x, y;
    curve.PointsToDraw(0, 1, 100, x, y);
    ASSERT_EQ(y.size(), 5u);
    // Each non-finite sample keeps its place as NaN, so the drawn line breaks there instead of
    // jumping.
    EXPECT_TRUE(std::isnan(y[0]) && std::isnan(y[2]) && std::isnan(y[4]));
    EXPECT_EQ(y[1], 2.0);
    // A file of nothing but bad values: no range at all.
    EXPECT_FALSE(TInspectCurve(Write("d.sau", {kNaN, kInf}), "d", 10).ValueRange());
}

TEST_F(InspectCurveTest, TheSamplesAreHeldAsTheFileHoldsThemInAboutTheFilesSize) {
    // Values a float holds but a rounding would change, read back bit for bit.
    std::vector<float> values = {1.0f / 3.0f, -1e-38f, std::numeric_limits<float>::denorm_min(), -0.0f,
                                 std::numeric_limits<float>::max(), 16777217.0f, 0.1f};
    // The 300,000-sample ramp spans many chunks, which makes the memory bound below meaningful.
    for (size_t i = 0; i < 300'000; ++i) values.push_back(static_cast<float>(i) * 1.0e-3f + 0.7f);
    const TInspectCurve curve(Write("c.sau", values), "c", 1000);
    ASSERT_EQ(curve.Count(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // memcmp compares the bits, so -0.0f, the denormal and 16777217.0f (which a float stores
        // as 16777216) must come back exactly as stored, not merely as equal values.
        const auto raw = static_cast<float>(curve.RawValue(i));
        ASSERT_EQ(std::memcmp(&raw, &values[i], sizeof raw), 0) << i;
    }
    // Four bytes a sample, a few percent of summaries, at most one chunk unfilled.
    const double fileBytes = 4.0 * static_cast<double>(values.size());
    // About 300,007 samples give 1,200,028 file bytes, allowed 4% extra for summaries plus one
    // partly filled chunk with the same 4%.
    EXPECT_LE(static_cast<double>(curve.AllocatedBytes()), fileBytes * 1.04 + 4.0 * TSampleStore::kChunkSize * 1.04);
}

TEST_F(InspectCurveTest, RangeAndBadValueCountAcrossReadBlocks) {
    // Enough samples for several read blocks; the bad values sit in different ones.
    constexpr size_t kCount = 300'001;
    const float max = std::numeric_limits<float>::max();
    const float negativeNaN = -std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* Name;
        std::vector<std::pair<size_t, float>> Put;  // on a ramp 0, 1, ..., kCount - 1
        size_t Bad;
        bool HasRange;
        double Lower, Upper;
    };
    const double last = static_cast<double>(kCount - 1);
    // On the ramp, a NaN at index 0 lifts the lower bound to 1, and a +inf at the last index drops
    // the upper bound to last - 1. ±max are finite, so they set the range themselves. A NaN with
    // its sign bit set is counted like any other NaN.
    const Case cases[] = {
        {"sound", {}, 0, true, 0.0, last},
        {"NaN", {{0, kNaN}, {200'000, negativeNaN}}, 2, true, 1.0, last},
        {"extremes are numbers", {{7, max}, {250'000, -max}}, 0, true, -max, max},
        {"+inf", {{kCount - 1, kInf}}, 1, true, 0.0, last - 1},
        {"-inf and NaN", {{0, -kInf}, {70'000, kNaN}, {kCount - 1, kNaN}}, 3, true, 1.0, last - 1},
    };
    for (const Case& c : cases) {
        std::vector<float> values(kCount);
        for (size_t i = 0; i < kCount; ++i) values[i] = static_cast<float>(i);
        for (const auto& [index, value] : c.Put) values[index] = value;
        const TInspectCurve curve(Write("c.sau", values), "c", 1000);
        EXPECT_EQ(curve.NonFiniteCount(), c.Bad) << c.Name;
        ASSERT_EQ(curve.ValueRange().has_value(), c.HasRange) << c.Name;
        // Dereferencing is safe here only because the ASSERT above stopped the loop if the range
        // were missing; every case has one.
        EXPECT_EQ(curve.ValueRange()->Lower, c.Lower) << c.Name;
        EXPECT_EQ(curve.ValueRange()->Upper, c.Upper) << c.Name;
    }
    // Only bad values, on both sides of a block boundary: no range.
    std::vector<float> bad(kCount, kNaN);
    bad[100'000] = kInf;
    bad[kCount - 1] = -kInf;
    const TInspectCurve curve(Write("bad.sau", bad), "c", 1000);
    EXPECT_EQ(curve.NonFiniteCount(), kCount);
    EXPECT_FALSE(curve.ValueRange());
}

TEST_F(InspectCurveTest, ALongCurveIsDrawnFromItsEnvelopeWithoutLosingSpikes) {
    // One million samples at 1000 Hz span 0 to 999.999 s, so the window -10..2000 at 500 pixels is
    // far too wide to draw sample by sample.
    std::vector<float> values(1'000'000, 0.0f);
    values[123'457] = 9.0f;
    values[654'321] = kInf;  // drawn as if absent, the rest of its column still drawn
    // The -5 sits right after the inf in the same envelope column, so the column must still carry
    // its finite minimum.
    values[654'322] = -5.0f;
    const TInspectCurve curve(Write("long.sau", values), "c", 1000);
    std::vector<double> x, y;
    // False means the points come from the envelope, not from the samples.
    EXPECT_FALSE(curve.PointsToDraw(-10, 2000, 500, x, y));
    EXPECT_EQ(x.size(), 1001u);
    EXPECT_DOUBLE_EQ(x.back(), 999.999);  // the line reaches the last sample
    double lowest = 0, highest = 0;
    for (double v : y) {
        // Envelope points are all finite even though one column holds an inf.
        ASSERT_TRUE(std::isfinite(v));
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(highest, 9.0);
    EXPECT_EQ(lowest, -5.0);
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    // Zoomed in to a few samples: the samples themselves, from the one before the
    // left edge to the one after the right edge.
    EXPECT_TRUE(curve.PointsToDraw(123.4565, 123.4585, 500, x, y));
    EXPECT_EQ(x.size(), 4u);
    EXPECT_DOUBLE_EQ(x.front(), 123.456);
    EXPECT_EQ(y[1], 9.0);
}

TEST_F(InspectCurveTest, TruncatedAndEmptyFiles) {
    // Two whole floats followed by two stray bytes: the samples are kept and the remainder is
    // reported.
    WriteFileAtomic(Path("cut.sau"), SauBytes(std::vector<float>{1.5f, 2.5f}.data(), 2) + "\x01\x02");
    const TInspectCurve cut(Path("cut.sau"), "c", 100);
    EXPECT_EQ(cut.Count(), 2u);
    EXPECT_DOUBLE_EQ(cut.Value(1), 2.5);
    EXPECT_EQ(LoadNotes(cut),
              "le fichier \"cut.sau\" est tronqué : ses 2 derniers octets ne forment pas un échantillon et sont ignorés");
    // A single stray byte gets the singular wording.
    WriteFileAtomic(Path("byte.sau"), SauBytes(std::vector<float>{1.5f}.data(), 1) + "\x01");
    EXPECT_EQ(LoadNotes(TInspectCurve(Path("byte.sau"), "c", 100)),
              "le fichier \"byte.sau\" est tronqué : son dernier octet ne forme pas un échantillon et est ignoré");
    WriteFileAtomic(Path("empty.sau"), "");
    const TInspectCurve empty(Path("empty.sau"), "c", 100);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_FALSE(empty.ValueRange());
    EXPECT_EQ(LoadNotes(empty), "le fichier \"empty.sau\" ne contient aucun échantillon");
    // x and y start with one element each, to show that PointsToDraw clears them; an empty curve
    // still answers true.
    std::vector<double> x{1}, y{1};
    EXPECT_TRUE(empty.PointsToDraw(0, 10, 100, x, y));
    EXPECT_TRUE(x.empty() && y.empty());
}

TEST_F(InspectCurveTest, AFileThatCannotBeReadIsSaidInFrench) {
    try {
        // The parent folder does not exist, so opening fails and the error carries the French
        // message.
        TInspectCurve(Path("absent/X_S1_E1.sau"), "X", 100);
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        EXPECT_NE(std::string(e.what()).find("Impossible d'ouvrir le fichier de données"), std::string::npos);
    }
}

TEST_F(InspectCurveTest, ALongReadReportsItsProgressAndStopsWhenAsked) {
    const std::string path = Write("long.sau", std::vector<float>(700'000, 1.0f));
    size_t lastDone = 0, lastTotal = 0;
    int steps = 0;
    // The callback receives the samples done, the total and a text; done must grow strictly, and
    // more than one call shows the file was read in several blocks.
    const TInspectCurve curve(path, "c", 1000, TJobControl(nullptr, [&](size_t done, size_t total, const std::string&) {
                                  EXPECT_GT(done, lastDone);
                                  lastDone = done;
                                  lastTotal = total;
                                  ++steps;
                              }));
    EXPECT_GT(steps, 1);
    EXPECT_EQ(lastDone, 700'000u);
    EXPECT_EQ(lastTotal, 700'000u);
    TCancelToken cancel;
    // A token cancelled before the read starts makes the constructor throw ECancelled instead of
    // returning a partial curve.
    cancel.Cancel();
    EXPECT_THROW(TInspectCurve(path, "c", 1000, TJobControl(&cancel, nullptr)), ECancelled);
}

TEST_F(InspectCurveTest, IndicesCoverThePlotAndOneSampleBeyondEachEdge) {
    // 100 samples at 10 Hz lie at 0, 0.1, …, 9.9 s.
    const TInspectCurve curve(Write("c.sau", std::vector<float>(100, 1.0f)), "c", 10);
    struct Case {
        double from, to;
        size_t first, count;
    };
    // For 1.05..1.25 the samples inside are 11 (1.1 s) and 12 (1.2 s), plus 10 before and 13
    // after, giving first 10 and count 4. -5..50 is clamped to all 100 samples. Windows wholly
    // after or before the curve, and a reversed window, give none.
    const Case cases[] = {
        {0.0, 9.9, 0, 100}, {-5, 50, 0, 100}, {1.05, 1.25, 10, 4}, {20, 30, 0, 0}, {-3, -1, 0, 0}, {2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto r = curve.IndicesBetween(c.from, c.to);
        EXPECT_EQ(r.Count, c.count) << c.from << " " << c.to;
        // First has no meaning when the count is zero, so it is checked only otherwise.
        if (c.count) {
            EXPECT_EQ(r.First, c.first) << c.from << " " << c.to;
        }
    }
}

}  // namespace
}  // namespace pexaro
