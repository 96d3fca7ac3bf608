/*
 * Tests the conversions between text and numbers. Integer and float parsing is checked on accepted
 * forms and on refused ones, which must throw the French message quoting the text exactly as
 * typed. For refused integer texts, StrToIntDef must return its default and TryStrToInt must leave
 * its output untouched. Formatting to fifteen significant digits with either separator, the
 * read-back round trip, and half-to-even rounding that stops at the long long limits are also
 * covered. Each group is a parameterised suite whose case struct is fed through
 * INSTANTIATE_TEST_SUITE_P.
 */
#include "core/base/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/error.h"

namespace pexaro {
namespace {

struct TIntCase {
    const char* text;
    int value;
};

class StrToIntValidTest : public ::testing::TestWithParam<TIntCase> {};

TEST_P(StrToIntValidTest, Reads) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

// Surrounding blanks, including tab, CR and LF, are ignored, and a plus sign and leading zeros are
// accepted. The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not
// fit an int, so -2147483648 would be a negated long.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntValidTest,
                         ::testing::Values(TIntCase{"0", 0}, TIntCase{"336", 336}, TIntCase{"-17", -17},
                                           TIntCase{"+5", 5}, TIntCase{"  12 ", 12}, TIntCase{"\t7\r\n", 7},
                                           TIntCase{"007", 7}, TIntCase{"2147483647", 2147483647},
                                           TIntCase{"-2147483648", -2147483647 - 1}));

class StrToIntInvalidTest : public ::testing::TestWithParam<const char*> {};

// All three integer entry points are run on the same text, so they must agree on what is refused.
TEST_P(StrToIntInvalidTest, ThrowsTheFrenchMessageWithTheTextAsTyped) {
    const std::string text = GetParam();
    try {
        StrToInt(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const EPexaro& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' n'est pas une valeur entière correcte");
    }
    EXPECT_EQ(StrToIntDef(text, -99), -99);
    // The sentinel 123 shows that a failed TryStrToInt writes nothing to its output.
    int untouched = 123;
    EXPECT_FALSE(TryStrToInt(text, untouched));
    EXPECT_EQ(untouched, 123);
}

// The cases include values one past each int32 limit, a hexadecimal prefix, a currency sign and an
// exponent, which is refused here although StrToFloat accepts it.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntInvalidTest,
                         ::testing::Values("", "   ", "abc", "12a", "1.0", "1,0", "1 2", "+", "-", "+-5", "-+5",
                                           "--5", "2147483648", "-2147483649", "99999999999999999999", "0x10",
                                           "$10", "1e3"));

struct TFloatCase {
    const char* text;
    double value;
};

class StrToFloatValidTest : public ::testing::TestWithParam<TFloatCase> {};

TEST_P(StrToFloatValidTest, ReadsPointOrComma) {
    EXPECT_DOUBLE_EQ(StrToFloat(GetParam().text), GetParam().value);
}

// Either a point or a comma is read as the decimal separator, the exponent letter may be in either
// case, and a leading separator with no integer digit is accepted.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatValidTest,
                         ::testing::Values(TFloatCase{"1.5", 1.5}, TFloatCase{"1,5", 1.5}, TFloatCase{"-2.25", -2.25},
                                           TFloatCase{"+3", 3}, TFloatCase{" 7 ", 7}, TFloatCase{"1e3", 1000},
                                           TFloatCase{"2,5E-3", 0.0025}, TFloatCase{".5", 0.5},
                                           TFloatCase{"-0", 0}));

class StrToFloatInvalidTest : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToFloatInvalidTest, ThrowsTheFrenchMessageWithTheTextAsTyped) {
    const std::string text = GetParam();
    try {
        StrToFloat(text);
        FAIL() << "accepted '" << text << "'";
    } catch (const EPexaro& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' n'est pas une valeur en virgule flottante correcte");
    }
}

// A point and a comma together are ambiguous (thousands separator or typing error): refused.
INSTANTIATE_TEST_SUITE_P(Texts, StrToFloatInvalidTest,
                         ::testing::Values("", "abc", "1.2.3", "1,000.5", "1.5x", "1 5", "+-1.5", "--1", "inf",
                                           "nan", "1e400", "0x1p3"));

struct TFormatCase {
    double value;
    const char* point;
    const char* comma;
};

class FloatToStrTest : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FloatToStrTest, FifteenSignificantDigitsWithTheGivenSeparator) {
    EXPECT_EQ(FloatToStr(GetParam().value), GetParam().point);
    EXPECT_EQ(FloatToStr(GetParam().value, ','), GetParam().comma);
}

// 0.1 + 0.2 is 0.30000000000000004 in double, which shows as 0.3 at fifteen significant digits.
// -0.0 is written as 0, with no sign.
INSTANTIATE_TEST_SUITE_P(Values, FloatToStrTest,
                         ::testing::Values(TFormatCase{0.1 + 0.2, "0.3", "0,3"}, TFormatCase{100, "100", "100"},
                                           TFormatCase{-2.5, "-2.5", "-2,5"}, TFormatCase{-0.0, "0", "0"},
                                           TFormatCase{1.0 / 3, "0.333333333333333", "0,333333333333333"},
                                           TFormatCase{123456.789, "123456.789", "123456,789"},
                                           TFormatCase{100000000000000.0, "100000000000000", "100000000000000"}));

// Writing, reading and writing again must give the same text, and a comma-written value must read
// back to the same double as the point-written one.
TEST(FloatToStrTest, WhatIsWrittenReadsBackToTheSameFifteenDigits) {
    for (double v : {1e-7, 0.001, 3.14159265358979, 2.5e12, -1234.5678}) {
        EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(v))), FloatToStr(v));
        EXPECT_EQ(StrToFloat(FloatToStr(v, ',')), StrToFloat(FloatToStr(v)));
    }
}

TEST(FloatToStrTest, TheUsersFormatIsTheOneGiven) {
    // TNumberFormat's first member is the decimal separator, and a default-built one uses '.'.
    EXPECT_EQ(TNumberFormat{','}.Float(1.5), "1,5");
    EXPECT_EQ(TNumberFormat{'.'}.Float(1.5), "1.5");
    EXPECT_EQ(TNumberFormat().Float(-0.25), "-0.25");
}

struct TRoundCase {
    double value;
    long long rounded;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<TRoundCase> {};

TEST_P(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().rounded);
}

// 1e12 + 0.5 is exact in double, so it is a true half and goes to the even 1e12. 2.5000001 lies
// above the half and goes up to 3. NaN gives 0.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfEvenTest,
                         ::testing::Values(TRoundCase{0.5, 0}, TRoundCase{1.5, 2}, TRoundCase{2.5, 2},
                                           TRoundCase{3.5, 4}, TRoundCase{-0.5, 0}, TRoundCase{-1.5, -2},
                                           TRoundCase{-2.5, -2}, TRoundCase{2.4999, 2}, TRoundCase{2.5000001, 3},
                                           TRoundCase{-2.6, -3}, TRoundCase{1e12 + 0.5, 1000000000000LL},
                                           // From documents: out of range stops at the limit.
                                           TRoundCase{1e40, std::numeric_limits<long long>::max()},
                                           TRoundCase{-1e40, std::numeric_limits<long long>::min()},
                                           TRoundCase{std::nan(""), 0}));

}  // namespace
}  // namespace pexaro
