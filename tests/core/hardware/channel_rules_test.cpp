/*
 * Checks the value rules behind the channel dialogs, each called with plain values and no
 * document. These are the frequency list derived from a FEG value and the entry a stored frequency
 * selects. They also cover how a typed channel name is filtered and the default name and number of
 * a new channel for a kind, count and system. The rest are the Gold check of digital numbers and
 * the list entries that stored gain and amplitude values select.
 */
#include "core/hardware/channel_rules.h"

#include <gtest/gtest.h>

#include "core/base/convert.h"

namespace pexaro {
namespace {

// Entry i is FEG/(i+1), and the list stops after the first value below 100: for 1000 that is
// 1000/11 ≈ 90.9, the eleventh entry.
TEST(FrequencyListTest, Feg1000EndsWithTheFirstValueBelow100) {
    const std::vector<double> list = FrequencyList(1000);
    ASSERT_EQ(list.size(), 11u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_DOUBLE_EQ(list[i], 1000.0 / static_cast<double>(i + 1)) << i;
    // FloatToStr with a comma writes 15 significant digits and drops a zero fraction, so 1000/3
    // gives 333,333333333333 and 1000/10 gives a bare 100.
    EXPECT_EQ(FloatToStr(list[2], ','), "333,333333333333");
    EXPECT_EQ(FloatToStr(list[9], ','), "100");
    EXPECT_EQ(FloatToStr(list[10], ','), "90,9090909090909");
}

TEST(FrequencyListTest, SmallFegs) {
    // 200 gives 200, 100 and 66.7, the first value below 100. 150 stops at 75. 50 is already below
    // 100, so it stands alone, and a FEG of 0 gives no list.
    EXPECT_EQ(FrequencyList(200), (std::vector<double>{200, 100, 200.0 / 3}));
    EXPECT_EQ(FrequencyList(150), (std::vector<double>{150, 75}));
    EXPECT_EQ(FrequencyList(50), (std::vector<double>{50}));
    EXPECT_TRUE(FrequencyList(0).empty());
}

struct TIndexCase {
    int feg;
    double frequency;
    int index;
};

class FrequencyIndexTest : public ::testing::TestWithParam<TIndexCase> {};

// FrequencyIndex gives the position of the stored frequency in FrequencyList(feg), or -1; with FEG
// 1000, 250 is 1000/4, so index 3.
TEST_P(FrequencyIndexTest, EntryShowingAStoredFrequency) {
    const TIndexCase c = GetParam();
    EXPECT_EQ(FrequencyIndex(c.feg, c.frequency), c.index) << c.feg << " / " << c.frequency;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrequencyIndexTest,
    ::testing::Values(TIndexCase{1000, 250, 3}, TIndexCase{1000, 1000, 0},
                      // The stored texts of FEG/6 and FEG/11, a hair off the true value.
                      TIndexCase{1000, 166.666666666667, 5}, TIndexCase{1000, 90.9090909090909, 10},
                      // Beyond the list, above FEG, or without a frequency: no entry.
                      TIndexCase{1000, 50, -1}, TIndexCase{1000, 2500, -1}, TIndexCase{1000, 0, -1},
                      TIndexCase{0, 250, -1}));

struct TNameCase {
    const char* typed;
    const char* kept;
};

class FilterChannelNameTest : public ::testing::TestWithParam<TNameCase> {};

TEST_P(FilterChannelNameTest, Filters) {
    EXPECT_EQ(FilterChannelName(GetParam().typed), GetParam().kept);
}

// From the cases: leading digits, blanks, '-', '+' and accented letters are dropped, while '_',
// '.' and inner digits stay. The result is cut to 32 characters. A 33-character name loses its
// last character, but one with a leading digit loses only that digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterChannelNameTest,
    ::testing::Values(TNameCase{"3abc", "abc"}, TNameCase{"12x", "x"}, TNameCase{"a b", "ab"},
                      // The blank goes first, then the digit it uncovered.
                      TNameCase{" 1a", "a"}, TNameCase{"123", ""}, TNameCase{"x-y+z", "xyz"},
                      TNameCase{"Vit_1.x", "Vit_1.x"}, TNameCase{"été", "t"},
                      TNameCase{"abcdefghijklmnopqrstuvwxyzABCDEFG", "abcdefghijklmnopqrstuvwxyzABCDEF"},
                      TNameCase{"9abcdefghijklmnopqrstuvwxyzABCDEF", "abcdefghijklmnopqrstuvwxyzABCDEF"}));

struct TDefaultCase {
    TChannelKind kind;
    int count;
    const char* system;
    const char* name;
    int number;
};

class DefaultChannelTest : public ::testing::TestWithParam<TDefaultCase> {};

TEST_P(DefaultChannelTest, NameAndNumber) {
    const TDefaultCase c = GetParam();
    EXPECT_EQ(DefaultChannelName(c.kind, c.count), c.name);
    EXPECT_EQ(DefaultChannelNumber(c.kind, c.count, c.system), c.number);
}

// The name is the kind followed by count+1. The number is count+1 while that fits the kind (32 for
// EAN, ENUM and SNUM, 4 for SAN) and 0 beyond. On both Gold systems a new SNUM gets 17 whatever
// the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultChannelTest,
    ::testing::Values(TDefaultCase{TChannelKind::EAN, 0, "ADWINPRO", "EAN1", 1},
                      TDefaultCase{TChannelKind::EAN, 31, "ADWINPRO", "EAN32", 32},
                      TDefaultCase{TChannelKind::EAN, 32, "ADWINPRO", "EAN33", 0},
                      TDefaultCase{TChannelKind::SAN, 3, "ADWINPRO", "SAN4", 4},
                      TDefaultCase{TChannelKind::SAN, 4, "ADWINPRO", "SAN5", 0},
                      TDefaultCase{TChannelKind::ENUM, 1, "ADWINGOLD", "ENUM2", 2},
                      TDefaultCase{TChannelKind::ENUM, 32, "ADWINPRO II", "ENUM33", 0},
                      TDefaultCase{TChannelKind::SNUM, 2, "ADWINPRO II", "SNUM3", 3},
                      TDefaultCase{TChannelKind::SNUM, 0, "ADWINGOLD", "SNUM1", 17},
                      TDefaultCase{TChannelKind::SNUM, 4, "ADWINGOLD II", "SNUM5", 17},
                      TDefaultCase{TChannelKind::CANINT, 9, "ADWINPRO", "CANINT10", 10},
                      TDefaultCase{TChannelKind::SNUM, 2, "ADWINLIGHT", "SNUM3", 3}));

struct TGoldCase {
    const char* system;
    bool output;
    int number;
    const char* message;  // empty when the number is accepted
    int resetTo;          // 0 when accepted
};

class DigitalNumberTest : public ::testing::TestWithParam<TGoldCase> {};

TEST_P(DigitalNumberTest, GoldNumbering) {
    const TGoldCase c = GetParam();
    // The check gives an empty message and ResetTo 0 for an accepted number; otherwise it gives
    // the message and the number the list falls back to.
    const TNumberCheck check = CheckDigitalNumber(c.system, c.output, c.number);
    EXPECT_EQ(check.Message, c.message);
    EXPECT_EQ(check.ResetTo, c.resetTo);
}

const char* const kInputRefused =
    "Le systeme est de type \"Gold\" - Sélectionnez un numéro entre 1 et 16 pour une entrée numérique.";
const char* const kOutputRefused =
    "Le systeme est de type \"Gold\" - Sélectionnez un numéro entre 17 et 32 pour une sortie numérique.";

// ADWINGOLD and ADWINGOLD II both refuse outputs below 17, resetting to 17, and inputs above 16,
// resetting to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DigitalNumberTest,
    ::testing::Values(TGoldCase{"ADWINGOLD", true, 17, "", 0}, TGoldCase{"ADWINGOLD", true, 16, kOutputRefused, 17},
                      TGoldCase{"ADWINGOLD II", true, 1, kOutputRefused, 17},
                      TGoldCase{"ADWINGOLD II", true, 32, "", 0}, TGoldCase{"ADWINGOLD", false, 16, "", 0},
                      TGoldCase{"ADWINGOLD", false, 17, kInputRefused, 1},
                      TGoldCase{"ADWINGOLD II", false, 20, "", 0}, TGoldCase{"ADWINPRO", true, 1, "", 0},
                      TGoldCase{"ADWINPRO II", false, 32, "", 0},
                      // Only the Gold systems refuse here; the range 1 to 32 is checked elsewhere.
                      TGoldCase{"ADWINPRO", true, 0, "", 0}, TGoldCase{"ADWINPRO II Old Cards", false, 33, "", 0},
                      TGoldCase{"ADWINLIGHT", true, 1, "", 0}, TGoldCase{"ADWINLIGHT", false, 33, "", 0}));

TEST(GainIndexTest, StoredGainToEntry) {
    // The four offered gains 1, 2, 4 and 8 select entries 0 to 3.
    EXPECT_EQ(GainIndex(1), 0);
    EXPECT_EQ(GainIndex(2), 1);
    EXPECT_EQ(GainIndex(4), 2);
    EXPECT_EQ(GainIndex(8), 3);
    // Values no dialog offers still select an entry of the list.
    EXPECT_EQ(GainIndex(3), 2);
    EXPECT_EQ(GainIndex(64), 3);
    EXPECT_EQ(GainIndex(0), 0);
}

TEST(AmplitudeTest, StoredValueToEntryAndRange) {
    EXPECT_EQ(AmplitudeIndex("-10-10V"), 0);
    EXPECT_EQ(AmplitudeIndex("-5-5V"), 1);
    EXPECT_EQ(AmplitudeIndex("0-10V"), 2);
    // Text matching none of the three ranges selects entry 0, the -10-10V one.
    EXPECT_EQ(AmplitudeIndex("autre"), 0);
}

}  // namespace
}  // namespace pexaro
