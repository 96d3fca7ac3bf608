/*
 * Tests the string helpers: Trim, ReplaceAll, ASCII-only case folding, StartsWith and EndsWith,
 * SplitLines and Join. The expected values act as the rules for edge cases: empty input, an empty
 * pattern, an overlapping or self-containing replacement, and the three kinds of line break.
 */
#include "core/base/strings.h"

#include <gtest/gtest.h>

namespace pexaro {
namespace {

TEST(StringsTest, TrimRemovesEveryKindOfBlankAtBothEndsOnly) {
    // Form feed and vertical tab count as blanks too, while inner blanks stay.
    EXPECT_EQ(Trim(" \t\r\n a b \f\v"), "a b");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(""), "");
}

TEST(StringsTest, ReplaceAllDoesNotRescanWhatItInserted) {
    EXPECT_EQ(ReplaceAll("a.b.c", ".", "::"), "a::b::c");
    // Scanning resumes after the inserted "aa", so three a's give six and the loop ends.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    // Matches are taken left to right without overlap: "aa|aa" becomes "a" + "a".
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "a"), "aa");
    // An empty pattern replaces nothing rather than matching between every character.
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceAll("abc", "z", "x"), "abc");
}

TEST(StringsTest, CaseFoldingTouchesOnlyAsciiLetters) {
    // Only a–z change case; é and digits pass through unchanged.
    EXPECT_EQ(UpperCaseAscii("Adwin_pro ii é1"), "ADWIN_PRO II é1");
    EXPECT_TRUE(SameTextAscii("PEXA2", "pexa2"));
    EXPECT_FALSE(SameTextAscii("PEXA2", "PEXA"));
    EXPECT_FALSE(SameTextAscii("é", "É"));
}

TEST(StringsTest, StartsAndEndsWith) {
    EXPECT_TRUE(StartsWith("Fichier1", "Fichier"));
    EXPECT_FALSE(StartsWith("Fi", "Fichier"));
    EXPECT_TRUE(EndsWith("ST1.so", ".so"));
    EXPECT_FALSE(EndsWith("so", ".so"));
    // An empty prefix or suffix always matches.
    EXPECT_TRUE(StartsWith("x", ""));
    EXPECT_TRUE(EndsWith("x", ""));
}

struct TSplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TSplitCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitLinesTest, Splits) {
    EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
}

// LF, CRLF and a lone CR each end one line. A final break adds no empty line, so "a\r\nb\r\n"
// gives two. In "a\r\r\nb" the CR and the following CRLF are two breaks, giving an empty line
// between.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitLinesTest,
    ::testing::Values(TSplitCase{"empty", "", {}}, TSplitCase{"no_break", "a", {"a"}},
                      TSplitCase{"lf", "a\nb", {"a", "b"}}, TSplitCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      TSplitCase{"lone_cr", "a\rb\r", {"a", "b"}},
                      TSplitCase{"blank_lines_kept", "a\n\n\nb", {"a", "", "", "b"}},
                      TSplitCase{"cr_cr_lf", "a\r\r\nb", {"a", "", "b"}},
                      TSplitCase{"only_breaks", "\n\r\n", {"", ""}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StringsTest, Join) {
    EXPECT_EQ(Join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(Join({"a"}, ","), "a");
    EXPECT_EQ(Join({}, ","), "");
    // Two empty items still get one separator between them.
    EXPECT_EQ(Join({"", ""}, ","), ",");
}

}  // namespace
}  // namespace pexaro
