/*
 * Checks the sample generator that feeds a simulated input. The checks cover which step indices
 * return a sample, given the generator's rate and the trial type's FEG, how a duration resizes the
 * samples, and how text, recorded binary and sim files replace them. The import cases share one
 * rule: a shorter file overwrites the front and zeroes the rest without shrinking the list, and a
 * longer one grows it. An "int" generator binarises what it takes, and a refused file leaves both
 * the samples and the file name as they were.
 */
#include "core/simulation/generator.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"
#include "core/simulation/sim_file.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

class Generator : public test::TempDirTest {};

TEST(GeneratorValue, AnswersOnlyAtTheStepsTheChannelIsRead) {
    // Divisor 4 at FEG 1000: three samples, read at Index 1, 5, 9; 0 elsewhere and
    // past the last sample.
    TGenerator g(250.0, "float");
    g.Values = {1, 2, 3};
    const struct {
        long long index;
        double value;
    } cases[] = {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 2}, {9, 3}, {13, 0}, {17, 0}, {1000001, 0}};
    // Sample k answers at index 1 + 4k: index 5 gives (5 - 1) / 4 = 1, the value 2; index 13 would
    // be sample 3, past the three samples, so 0.
    for (const auto& c : cases) EXPECT_EQ(g.ValueAt(c.index, 1000.0), c.value) << c.index;
    // A generator faster than the trial type cannot be read: the run stops on it.
    EXPECT_THROW(g.ValueAt(1, 100.0), EPexaro);
    TGenerator zero(0.0, "float");
    EXPECT_THROW(zero.ValueAt(1, 1000.0), EPexaro);
}

TEST(GeneratorDuration, ResizesToTheSamplesOfTheDuration) {
    TGenerator g(1000.0, "float");
    EXPECT_EQ(g.Count(), 1u);
    EXPECT_TRUE(g.Active);
    g.Values = {5};
    // 10 ms at 1000 Hz gives 11 samples; the old first value stays and the new ones are 0.
    g.SetDuration(10);
    EXPECT_EQ(g.Count(), 11u);
    EXPECT_EQ(g.Values[0], 5);
    EXPECT_EQ(g.Values[10], 0);
    EXPECT_DOUBLE_EQ(g.DurationMs(), 11.0);  // what the box shows when the window opens again
    g.SetDuration(2.5);
    EXPECT_EQ(g.Count(), 3u);
    // A negative or enormous duration throws and keeps the count of 3.
    for (double bad : {-1.0, 1e30}) {
        EXPECT_THROW(g.SetDuration(bad), EPexaro) << bad;
        EXPECT_EQ(g.Count(), 3u);
    }
}

TEST_F(Generator, TextImportGrowsButNeverShrinksAndBinarisesIntegers) {
    TGenerator g(1000.0, "float");
    g.Values = {9, 9, 9};
    // The comma in "2,5" is read as a decimal separator.
    WriteFileAtomic(Path("five.txt"), "1\n2,5\n-3\n4\n5\n");
    g.ImportText(Path("five.txt"));
    EXPECT_EQ(g.Values, (std::vector<double>{1, 2.5, -3, 4, 5}));
    WriteFileAtomic(Path("two.txt"), "7\r\n8\r\n");
    g.ImportText(Path("two.txt"));
    EXPECT_EQ(g.Values, (std::vector<double>{7, 8, 0, 0, 0}));
    // A refused file leaves the samples as they were.
    WriteFileAtomic(Path("bad.txt"), "1\n2 3\n");
    // "2 3" puts two numbers on one line, so the whole file is refused.
    EXPECT_THROW(g.ImportText(Path("bad.txt")), EPexaro);
    EXPECT_EQ(g.Values, (std::vector<double>{7, 8, 0, 0, 0}));

    TGenerator digital(1000.0, "int");
    WriteFileAtomic(Path("int.txt"), "0.5\n1\n7\n");
    digital.ImportText(Path("int.txt"));
    // 0.5 becomes 0 while both 1 and 7 become 1.
    EXPECT_EQ(digital.Values, (std::vector<double>{0, 1, 1}));
}

TEST_F(Generator, BinaryImportTakesTheRecordedFloatsAsTheyAre) {
    TGenerator g(1000.0, "float");
    g.Values = {9, 9, 9, 9};
    // The floats are exactly representable, so they compare equal once widened to double.
    WriteSauFile(Path("a.sau"), std::vector<float>{0.25f, -2.0f});
    g.ImportBinary(Path("a.sau"));
    EXPECT_EQ(g.Values, (std::vector<double>{0.25, -2, 0, 0}));
    WriteSauFile(Path("long.sau"), std::vector<float>{1, 2, 3, 4, 5, 6});
    g.ImportBinary(Path("long.sau"));
    EXPECT_EQ(g.Count(), 6u);
    EXPECT_THROW(g.ImportBinary(Path("absent.sau")), EPexaro);
    EXPECT_EQ(g.Count(), 6u);
}

TEST_F(Generator, SavesAndLoadsItsSimFile) {
    TGenerator g(500.0, "int");
    // Save throws while FileName is still unset.
    EXPECT_THROW(g.Save(), EPexaro);  // no file chosen yet
    g.Values = {0, 1, 1, 0};
    g.FileName = Path("signal.sim");
    g.Save();
    TGenerator other(500.0, "int");
    other.Load(Path("signal.sim"));
    EXPECT_EQ(other.Values, g.Values);
    EXPECT_EQ(other.FileName, Path("signal.sim"));
    // An integer generator binarises what it loads; a refused file changes nothing.
    WriteSimFile(Path("real.sim"), {0.2, 3.0});
    other.Load(Path("real.sim"));
    EXPECT_EQ(other.Values, (std::vector<double>{0, 1}));
    // Seven bytes cannot hold a whole sim file.
    WriteFileAtomic(Path("cut.sim"), "1234567");
    EXPECT_THROW(other.Load(Path("cut.sim")), EPexaro);
    EXPECT_EQ(other.Values, (std::vector<double>{0, 1}));
    EXPECT_EQ(other.FileName, Path("real.sim"));
}

}  // namespace
}  // namespace pexaro
