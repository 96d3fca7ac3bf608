/*
 * Checks the conversions between UTF-8 and the 8-bit code pages Latin-1 and Windows-1252 in both
 * directions. It also covers code-page name recognition, strict UTF-8 validation and the query for
 * whether a text fits a code page. The parameterised suites feed tables of named cases through
 * ToUtf8 and FromUtf8, and PrintTo makes failures report a case's name instead of raw bytes.
 * Together the tests fix two policies: a character a page cannot hold becomes "?" or a numeric
 * character reference, and bytes that are not valid UTF-8 pass through unchanged.
 */
#include "core/base/encoding.h"

#include <gtest/gtest.h>

namespace pexaro {
namespace {

// One case serves both directions, so bytes and utf8 must be exact images of each other under
// Windows-1252.
struct TByteCase {
    const char* name;
    std::string bytes;  // in the code page
    std::string utf8;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TByteCase& c, std::ostream* os) { *os << c.name; }

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five undefined bytes stay C1 controls.
const TByteCase kCp1252Cases[] = {
    {"ascii", "Essai 1", "Essai 1"},
    {"latin_letters", "\xE9t\xE9 \xE0 \xB0"
                      "C",
     "été à °C"},
    {"euro", "\x80", "€"},
    {"oe_ligature", "C\x9C"
                    "ur",
     "Cœur"},
    {"quotes_and_dash", "\x93x\x94 \x96", "“x” –"},
    {"undefined_0x81", "\x81", "\xC2\x81"},
    {"undefined_0x9D", "\x9D", "\xC2\x9D"},
};

class Cp1252Test : public ::testing::TestWithParam<TByteCase> {};

// Both directions use the same pair, so every table entry must round-trip. An undefined byte such
// as 0x81 goes to the two-byte form of U+0081 and comes back as 0x81.
TEST_P(Cp1252Test, ConvertsBothWays) {
    EXPECT_EQ(ToUtf8(GetParam().bytes, TCodePage::Windows1252), GetParam().utf8);
    EXPECT_EQ(FromUtf8(GetParam().utf8, TCodePage::Windows1252), GetParam().bytes);
}

// The generator makes each case's name the test name, so names must be unique and made only of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Texts, Cp1252Test, ::testing::ValuesIn(kCp1252Cases),
                         [](const auto& p) { return std::string(p.param.name); });

// Under Latin-1, byte 0x80 is the control U+0080, encoded as C2 80. It is not the euro sign that
// Windows-1252 gives for the same byte.
TEST(EncodingTest, Latin1HighControlBytesAreNotWindowsCharacters) {
    EXPECT_EQ(ToUtf8("\x80\xE9", TCodePage::Latin1), "\xC2\x80"
                                                     "é");
    EXPECT_EQ(FromUtf8("\xC2\x80"
                       "é",
                       TCodePage::Latin1),
              "\x80\xE9");
}

// All 256 byte values go through both pages. This holds only because every byte, including the
// five undefined in Windows-1252, has a Unicode image. The streamed integer tells which page
// failed.
TEST(EncodingTest, EveryByteSurvivesARoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (TCodePage page : {TCodePage::Latin1, TCodePage::Windows1252})
        EXPECT_EQ(FromUtf8(ToUtf8(all, page), page), all) << static_cast<int>(page);
}

// question and charRef are the expected outputs under the default policy and under XmlCharRef.
struct TUnmappableCase {
    const char* name;
    TCodePage page;
    std::string utf8;
    std::string question;
    std::string charRef;
};

void PrintTo(const TUnmappableCase& c, std::ostream* os) { *os << c.name; }

// The references are decimal code points, one per character. The four-byte emoji gives a single
// reference, not four. In "mixed", é and € exist in Windows-1252, so only the arrow is replaced.
const TUnmappableCase kUnmappableCases[] = {
    {"omega_cp1252", TCodePage::Windows1252, "5 Ω", "5 ?", "5 &#937;"},
    {"euro_latin1", TCodePage::Latin1, "5 €", "5 ?", "5 &#8364;"},
    {"emoji_four_bytes", TCodePage::Windows1252, "a😀b", "a?b", "a&#128512;b"},
    {"mixed", TCodePage::Windows1252, "é→€", "\xE9?\x80", "\xE9&#8594;\x80"},
};

class UnmappableTest : public ::testing::TestWithParam<TUnmappableCase> {};

// With no third argument, FromUtf8 uses the question-mark policy.
TEST_P(UnmappableTest, FollowsThePolicy) {
    const auto& c = GetParam();
    EXPECT_EQ(FromUtf8(c.utf8, c.page), c.question);
    EXPECT_EQ(FromUtf8(c.utf8, c.page, TUnmappable::XmlCharRef), c.charRef);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnmappableTest, ::testing::ValuesIn(kUnmappableCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EncodingTest, InvalidUtf8KeepsItsBytesInsteadOfLosingCharacters) {
    // A Latin-1 "é" that never was UTF-8, and a sequence cut at the end of the text.
    EXPECT_EQ(FromUtf8("caf\xE9", TCodePage::Windows1252), "caf\xE9");
    // A lead byte that ends the text has no continuation bytes, so it is kept as it is.
    EXPECT_EQ(FromUtf8("a\xC3", TCodePage::Windows1252), "a\xC3");
    // Here the lead byte is followed by a byte that is no continuation byte; both bytes are still
    // kept.
    EXPECT_EQ(FromUtf8("\xC3(", TCodePage::Latin1), "\xC3(");
}

// The Utf8 page is an identity even for invalid input such as a lone 0xE9. XmlCharRef changes
// nothing because every character is encodable.
TEST(EncodingTest, Utf8ToUtf8IsUnchanged) {
    EXPECT_EQ(ToUtf8("\xE9", TCodePage::Utf8), "\xE9");
    EXPECT_EQ(FromUtf8("Ω", TCodePage::Utf8, TUnmappable::XmlCharRef), "Ω");
}

struct TNameCase {
    const char* name;
    bool known;
    TCodePage page;
};

class CodePageNameTest : public ::testing::TestWithParam<TNameCase> {};

TEST_P(CodePageNameTest, RecognisesDeclarationNames) {
    // The page is checked only for known names; unknown cases carry a default-constructed page
    // that is never compared.
    TCodePage page = TCodePage::Utf8;
    ASSERT_EQ(CodePageFromName(GetParam().name, page), GetParam().known) << GetParam().name;
    if (GetParam().known) {
        EXPECT_EQ(page, GetParam().page) << GetParam().name;
    }
}

// Matching ignores case and surrounding blanks, as " Latin1 " shows. Other charsets, ISO-8859-15
// among them, and the empty name are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Names, CodePageNameTest,
    ::testing::Values(TNameCase{"UTF-8", true, TCodePage::Utf8}, TNameCase{"utf-8", true, TCodePage::Utf8},
                      TNameCase{"ISO-8859-1", true, TCodePage::Latin1},
                      TNameCase{"iso-8859-1", true, TCodePage::Latin1},
                      TNameCase{" Latin1 ", true, TCodePage::Latin1},
                      TNameCase{"windows-1252", true, TCodePage::Windows1252},
                      TNameCase{"Windows-1252", true, TCodePage::Windows1252},
                      TNameCase{"CP1252", true, TCodePage::Windows1252}, TNameCase{"KOI8-R", false, {}},
                      TNameCase{"UTF-16", false, {}}, TNameCase{"ISO-8859-15", false, {}},
                      TNameCase{"", false, {}}));

// A reader tells UTF-8 from an 8-bit code page by the bytes alone.
TEST(EncodingTest, Utf8ValidityIsStrict) {
    // Overlong forms, surrogates and values above U+10FFFF are all rejected. The last case checks
    // that a bad byte after a run of 40 ASCII characters is still found.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"ASCII seul", true},
        {"S\xC3\xA9" "ance \xE2\x82\xAC \xF0\x9F\x98\x80", true},  // 2, 3 and 4 bytes
        {"S\xE9" "ance", false},                           // Windows-1252
        {"\xC3", false},                                   // cut short
        {"\xC0\xAF", false},                               // overlong
        {"\xE0\x80\xAF", false},                           // overlong
        {"\xED\xA0\x80", false},                           // surrogate
        {"\xF4\x90\x80\x80", false},                       // beyond U+10FFFF
        {"\x80", false},                                   // a lone continuation byte
        {std::string(40, 'a') + "\xE9", false},            // after a long ASCII run
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

// The result is true only when every character has a byte in the page: the euro sign exists in
// Windows-1252 but not in Latin-1.
TEST(EncodingTest, CanEncodeTellsWhatACodePageHolds) {
    EXPECT_TRUE(CanEncode("S\xC3\xA9" "ance \xE2\x82\xAC", TCodePage::Windows1252));  // é and the euro sign
    EXPECT_FALSE(CanEncode("\xE2\x82\xAC", TCodePage::Latin1));
    EXPECT_FALSE(CanEncode("\xCE\xB1", TCodePage::Windows1252));  // Greek alpha
    EXPECT_TRUE(CanEncode("\xCE\xB1", TCodePage::Utf8));
}

}  // namespace
}  // namespace pexaro
