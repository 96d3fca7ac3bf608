// Signal shapes: worked examples and edge cases as tables,
// each shape's first and last samples, windows that do not divide evenly, and the
// parameters that are refused with the stimulus unchanged.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/error.h"
#include "core/stimuli/shapes.h"

namespace pexaro {
namespace {

// One stimulus "X" at the given frequency in a set with the given duration in ms. s points into
// this object's own set, so a copied TTarget would still write to the original's stimulus.
struct TTarget {
    TStimuli set;
    TStimulus* s;
    TTarget(double frequency, double duration) {
        set.SetDuration(duration);
        s = &set.AddStimulus("X", frequency);
    }
};

struct TRow {
    const char* what;
    TShape shape;
    TShapeValues values;
    double frequency, duration;
    // Inclusive sample indices that ApplyShape reports as written. Sample i lies at i × 1000 /
    // frequency ms, and the last index matches the duration: 20 ms at 1000 Hz ends at sample 20.
    size_t first, last;        // samples written
    double firstValue, lastValue;
};

class ShapeTable : public ::testing::TestWithParam<TRow> {};

TEST_P(ShapeTable, FirstAndLastSamples) {
    const TRow& row = GetParam();
    TTarget t(row.frequency, row.duration);
    // Filling with -7 marks untouched samples, so the checks at first - 1 and last + 1 show that
    // the write stayed inside the window.
    for (double& v : t.s->Values) v = -7;  // what was not written stays
    // false replaces the samples. The additive mode is checked separately below.
    const TShapeResult r = ApplyShape(row.shape, row.values, false, t.set, *t.s);
    ASSERT_TRUE(r.Written);
    EXPECT_EQ(r.First, row.first);
    EXPECT_EQ(r.Last, row.last);
    EXPECT_NEAR(t.s->Values[row.first], row.firstValue, 1e-12);
    EXPECT_NEAR(t.s->Values[row.last], row.lastValue, 1e-12);
    // The neighbour checks are guarded so that a window touching either end of the target reads no
    // index outside it.
    if (row.first > 0) {
        EXPECT_EQ(t.s->Values[row.first - 1], -7);
    }
    if (row.last + 1 < t.s->Count()) {
        EXPECT_EQ(t.s->Values[row.last + 1], -7);
    }
    EXPECT_TRUE(t.s->Modified);
}

const double kPi = 4 * std::atan(1.0);

// Ramp values interpolate linearly from (De, amplitude1) to (A, amplitude2). At 333 Hz sample 3
// lies at 9.009 ms, giving 9.009 / 10 = 0.9009. Sine time runs from De: its first sample is at 0
// s, and at 10 ms the argument is 2π × 50 × 0.005 + 0.5. For "square, from De", the phase runs
// from 0 with a 10 ms period, so samples 7 and 16 both lie past the 5 ms initial part and are 0.
// For the modulated square, 61/60 s at 1000 Hz is 1016.7 ms, so the last sample is 1016.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTable,
    ::testing::Values(
        // Constant 2.0 from 0 to 10 ms at 1000 Hz: samples 0 to 10.
        TRow{"constant", TShape::Constant, {{"de", 0}, {"a", 10}, {"amplitude", 2}}, 1000, 100, 0, 10, 2, 2},
        // A window that does not divide evenly: 2.5 ms to 7.9 ms at 1000 Hz -> samples 2 to 7.
        TRow{"constant, uneven", TShape::Constant, {{"de", 2.5}, {"a", 7.9}, {"amplitude", 3}}, 1000, 100, 2, 7, 3, 3},
        // A past the duration is clamped to it.
        TRow{"constant, clamped", TShape::Constant, {{"de", 5}, {"a", 500}, {"amplitude", 1}}, 1000, 20, 5, 20, 1, 1},
        // Ramp (0 ms, 0) to (10 ms, 10): sample i = i.
        TRow{"ramp", TShape::Ramp, {{"de", 0}, {"amplitude1", 0}, {"a", 10}, {"amplitude2", 10}}, 1000, 100, 0, 10, 0,
             10},
        // A = 20 on a 10 ms target: through (10 ms, Amplitude 2).
        TRow{"ramp, clamped", TShape::Ramp, {{"de", 0}, {"amplitude1", 0}, {"a", 20}, {"amplitude2", 10}}, 1000, 10, 0,
             10, 0, 10},
        // 333 Hz: the last sample (index 3, 9.009 ms) lies before A = 10 ms.
        TRow{"ramp, 333 Hz", TShape::Ramp, {{"de", 0}, {"amplitude1", 0}, {"a", 10}, {"amplitude2", 1}}, 333, 10, 0, 3,
             0, 3 * 1000.0 / 333 / 10},
        // Sine with De = 5 ms: the sample at 5 ms is Constante + Amplitude × sin(Phase).
        TRow{"sine",
             TShape::Sine,
             {{"de", 5}, {"a", 10}, {"amplitude", 2}, {"frequence", 50}, {"phase", 0.5}, {"constante", 1}},
             1000,
             10,
             5,
             10,
             1 + 2 * std::sin(0.5),
             1 + 2 * std::sin(2 * kPi * 50 * 0.005 + 0.5)},
        TRow{"levels", TShape::Level, {{"de", 1}, {"a", 3}, {"niveau", 1}}, 1000, 10, 1, 3, 1, 1},
        // Square 100 Hz, initial state 0 for 5 ms: samples 0 to 5 are 0, 6 to 9 are 1.
        TRow{"square",
             TShape::Square,
             {{"de", 0}, {"a", 9}, {"frequence", 100}, {"etat-initial", 0}, {"temps-etat-initial", 5}},
             1000,
             100,
             0,
             9,
             0,
             1},
        // The square's phase is counted from the start of the target, not from De.
        TRow{"square, from De",
             TShape::Square,
             {{"de", 7}, {"a", 16}, {"frequence", 100}, {"etat-initial", 1}, {"temps-etat-initial", 5}},
             1000,
             100,
             7,
             16,
             0,
             0},
        // Modulated square 10 -> 20 Hz by 5 Hz: 61/60 s from De = 0, first sample a pulse, last in the last plateau.
        TRow{"modsquare",
             TShape::ModSquare,
             {{"de", 0},
              {"a", 2000},
              {"freq-depart", 10},
              {"freq-arrivee", 20},
              {"taille-paliers", 5},
              {"duree-min-paliers", 250},
              {"duree-silences", 100},
              {"largeur", 100}},
             1000,
             2000,
             0,
             1016,
             1,
             0}));

TEST(Shapes, SquareRepeatsEveryPeriod) {
    TTarget t(1000, 100);
    ApplyShape(TShape::Square, {{"frequence", 100}, {"etat-initial", 0}, {"temps-etat-initial", 5}}, false, t.set, *t.s);
    // At 100 Hz on a 1000 Hz target a period is 10 samples. Without de and a the whole target is
    // written. i % 10 <= 5 means the 5 ms initial state includes its end sample, so 6 samples of
    // every 10 are 0.
    for (size_t i = 0; i < t.s->Count(); ++i) EXPECT_EQ(t.s->Values[i], i % 10 <= 5 ? 0 : 1) << i;
}

TEST(Shapes, ConstantAddsWhenAskedAndDigitalShapesNeverAdd) {
    TTarget t(1000, 10);
    const TShapeValues c{{"de", 0}, {"a", 10}, {"amplitude", 2}};
    ApplyShape(TShape::Constant, c, true, t.set, *t.s);
    ApplyShape(TShape::Constant, c, true, t.set, *t.s);
    // Adding twice gives 2 + 2 = 4. The Level shape then overwrites sample 10 with 1 even though
    // adding was asked for.
    EXPECT_EQ(t.s->Values[10], 4);
    ApplyShape(TShape::Level, {{"niveau", 1}}, true, t.set, *t.s);
    EXPECT_EQ(t.s->Values[10], 1);
}

TEST(Shapes, WindowAfterTheDurationWritesNothing) {
    TTarget t(1000, 10);
    const TShapeResult r = ApplyShape(TShape::Constant, {{"de", 11}, {"amplitude", 2}}, false, t.set, *t.s);
    EXPECT_FALSE(r.Written);
    // De = 11 ms is past the 10 ms target, so nothing is written. The new stimulus's samples stay
    // at their starting 0.
    for (double v : t.s->Values) EXPECT_EQ(v, 0);
}

TEST(Shapes, ModulatedSquarePlanOfTheDescription) {
    const TModSquarePlan plan = ComputeModSquarePlan({{"de", 0},
                                                      {"a", 5000},
                                                      {"freq-depart", 10},
                                                      {"freq-arrivee", 20},
                                                      {"taille-paliers", 5},
                                                      {"duree-min-paliers", 250},
                                                      {"duree-silences", 100}},
                                                     5000, 1000);
    // Going from 10 to 20 Hz in steps of 5 gives plateaus at 10, 15 and 20 Hz, with a silence
    // (frequency 0) between each pair.
    ASSERT_EQ(plan.F.size(), 5u);  // 2n - 1 segments, silences between plateaus only
    EXPECT_EQ(plan.F, (std::vector<double>{10, 0, 15, 0, 20}));
    // Each plateau takes the fewest whole periods that last at least 250 ms: 2.5 → 3 at 10 Hz,
    // 3.75 → 4 at 15 Hz, and exactly 5 at 20 Hz.
    EXPECT_EQ(plan.P[0], 3);
    EXPECT_NEAR(plan.P[2], 4, 1e-12);
    EXPECT_EQ(plan.P[4], 5);
    // 0.3 + 0.1 + 4/15 + 0.1 + 0.25 = 61/60 s, the plateaus plus the two 100 ms silences.
    EXPECT_NEAR(plan.T, 61.0 / 60, 1e-12);
    EXPECT_NEAR(plan.E[1] - plan.E[0], 0.1, 1e-12);
    // Bmax is 25 here. The next test shows this as the pulse length in ms at 100 % width.
    EXPECT_EQ(plan.Bmax, 25);
    // A is the end in ms: De = 0 plus 1000 × T.
    EXPECT_NEAR(plan.A, 1000 * 61.0 / 60, 1e-9);
    ASSERT_EQ(plan.Lines.size(), 9u);
    EXPECT_EQ(plan.Lines[0], "Le palier à 10 Hz dure 0.3 s");
    EXPECT_EQ(plan.Lines[1], "Il y a 3 bips dans ce palier");
}

TEST(Shapes, ModulatedSquarePastTheEndIsCutWithANote) {
    TTarget t(1000, 500);
    const TShapeResult r = ApplyShape(TShape::ModSquare,
                                      {{"freq-depart", 10}, {"freq-arrivee", 20}, {"taille-paliers", 5},
                                       {"duree-min-paliers", 250}, {"duree-silences", 100}},
                                      false, t.set, *t.s);
    // Without de or a, the plan's 1016 ms does not fit a 500 ms target. The write stops at the
    // last sample, and the note says the shape was cut.
    EXPECT_EQ(r.Last, 500u);
    EXPECT_NE(r.Note.find("coupé"), std::string::npos);
    // The first plateau: 10 Hz pulses of 25 ms (100 % of Bmax).
    EXPECT_EQ(t.s->Values[0], 1);
    EXPECT_EQ(t.s->Values[24], 1);
    EXPECT_EQ(t.s->Values[25], 0);
    EXPECT_EQ(t.s->Values[100], 1);
    // The 10 Hz plateau ends at 300 ms, so sample 305 lies in the following 100 ms silence.
    EXPECT_EQ(t.s->Values[305], 0);  // the silence after 300 ms
}

struct TRefusal {
    const char* what;
    TShape shape;
    TShapeValues values;
    const char* expected;
};

class RefusedShape : public ::testing::TestWithParam<TRefusal> {};

TEST_P(RefusedShape, RefusedInFrenchAndStimulusUnchanged) {
    const TRefusal& row = GetParam();
    TTarget t(1000, 100);
    // Setting each sample to its own index makes any partial write visible in the comparison with
    // before.
    for (size_t i = 0; i < t.s->Count(); ++i) t.s->Values[i] = static_cast<double>(i);
    const std::vector<double> before = t.s->Values;
    try {
        ApplyShape(row.shape, row.values, false, t.set, *t.s);
        ADD_FAILURE() << row.what << " accepted";
    } catch (const EPexaro& e) {
        EXPECT_NE(std::string(e.what()).find(row.expected), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Le stimulus n'est pas modifié"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.s->Values, before);
    // Modified stays false, so the refusal happens before any sample is touched.
    EXPECT_FALSE(t.s->Modified);
}

// Each row gives only the offending parameter, and the others take their defaults. "ramp clamped
// to De" has A = 200 clamped to the 100 ms duration, which then equals De. The 501 Hz and 600 Hz
// rows exceed 1000 / 2 = 500 Hz at the target's 1000 Hz rate.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RefusedShape,
    ::testing::Values(
        TRefusal{"negative De", TShape::Constant, {{"de", -1}}, "négatif"},
        TRefusal{"negative A", TShape::Sine, {{"a", -10}}, "négative"},
        TRefusal{"ramp De = A", TShape::Ramp, {{"de", 5}, {"a", 5}}, "même instant"},
        TRefusal{"ramp clamped to De", TShape::Ramp, {{"de", 100}, {"a", 200}}, "même instant"},
        TRefusal{"sine above half the rate", TShape::Sine, {{"frequence", 501}}, "moitié"},
        TRefusal{"negative sine", TShape::Sine, {{"frequence", -1}}, "négative"},
        TRefusal{"square zero period", TShape::Square, {{"frequence", 0}}, "période"},
        TRefusal{"square above half the rate", TShape::Square, {{"frequence", 600}}, "moitié"},
        TRefusal{"square state 2", TShape::Square, {{"etat-initial", 2}}, "0 ou 1"},
        TRefusal{"level 0.5", TShape::Level, {{"niveau", 0.5}}, "0 ou 1"},
        TRefusal{"modsquare zero step", TShape::ModSquare, {{"taille-paliers", 0}}, "taille des paliers"},
        TRefusal{"modsquare Fmax < Fmin", TShape::ModSquare, {{"freq-depart", 30}, {"freq-arrivee", 20}}, "inférieure"},
        TRefusal{"modsquare above half the rate", TShape::ModSquare, {{"freq-arrivee", 800}}, "moitié"},
        TRefusal{"modsquare percent", TShape::ModSquare, {{"largeur", 0}}, "pourcentage"},
        TRefusal{"modsquare no plateau", TShape::ModSquare, {{"duree-min-paliers", 0}}, "durée minimum"},
        TRefusal{"not a number", TShape::Constant, {{"amplitude", NAN}}, "pas un nombre"}));

TEST(Shapes, KindsOfferTheirShapes) {
    EXPECT_TRUE(ShapeAllowed(TShape::Sine, "ana"));
    EXPECT_FALSE(ShapeAllowed(TShape::Square, "ana"));
    EXPECT_TRUE(ShapeAllowed(TShape::ModSquare, "num"));
    EXPECT_FALSE(ShapeAllowed(TShape::Constant, "num"));
    // "canint" is the one kind checked here that accepts every listed shape.
    for (const TShapeInfo& s : Shapes()) EXPECT_TRUE(ShapeAllowed(s.Shape, "canint"));
    EXPECT_THROW(ShapeByKey("triangle"), EPexaro);
    std::vector<double> samples(11);
    // This overload writes a bare sample vector given a rate and a duration in ms. 11 samples fit
    // 10 ms at 1000 Hz, so the refusal comes from the "frequence" value given to a constant shape,
    // not from the size.
    EXPECT_THROW(ApplyShape(TShape::Constant, {{"frequence", 1}}, false, 1000, 10, samples), EPexaro);
}

}  // namespace
}  // namespace pexaro
