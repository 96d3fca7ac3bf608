/*
 * Tests the general-parameter edits on a minimal document: the experience name with its
 * description memo, and the change of the global sampling frequency (FEG), which rescales the
 * channel frequencies. Each test loads a fresh document, calls WriteNameAndDescription or
 * UpdateFEG on its root, then reads attributes back through the fixture's Attr helper. UpdateFEG
 * returns a report for each channel it could not rescale, and FegReportMessage turns those reports
 * into text. FEG text that is invalid throws EPexaro and must leave both the saved bytes and the
 * modified flag as they were.
 */
#include "core/hardware/general_parameters.h"

#include "core/base/error.h"
#include "hardware_fixture.h"

namespace pexaro {
namespace {

using test::Attr;
using test::MinimalDocument;

class NameAndDescriptionTest : public ::testing::Test {
protected:
    // SetUp runs before every test, so each test starts from the unmodified minimal document.
    void SetUp() override { doc.LoadFromBytes(MinimalDocument(), "d.dcm"); }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        // Reads the description back as one TEXT per line, so the tests compare the exact list,
        // blank lines included.
        for (TXMLLineType line : doc.Root().EXPERIENCE().DESCRIPTIF()) out.push_back(line.TEXT());
        return out;
    }
    TXMLDocument doc;
};

// The second write replaces the first list rather than merging with it: "un" and "trois" must be
// gone, which shows a full rewrite.
TEST_F(NameAndDescriptionTest, EveryEditRewritesTheWholeList) {
    WriteNameAndDescription(doc.Root(), "Premier", {"un", "deux", "trois"});
    WriteNameAndDescription(doc.Root(), "Second", {"deux", "", "quatre"});
    EXPECT_EQ(doc.Root().EXPERIENCE().NOM(), "Second");
    // A blank memo line is a line of its own.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"deux", "", "quatre"}));
    // The edits must mark the document modified; loading alone does not, as the refusal tests
    // check.
    EXPECT_TRUE(doc.Modified());
}

TEST_F(NameAndDescriptionTest, EmptyMemoLeavesNoDescriptionElement) {
    WriteNameAndDescription(doc.Root(), "E", {"un", "deux"});
    WriteNameAndDescription(doc.Root(), "", {});
    EXPECT_EQ(doc.Root().EXPERIENCE().NOM(), "");
    // An empty memo removes the DESCRIPTIF child altogether instead of leaving an empty element,
    // so the raw pugixml node is tested.
    EXPECT_FALSE(doc.Root().EXPERIENCE().Node().child("DESCRIPTIF"));
}

// One analog input at a stored frequency, under FEG 1000.
struct TFegCase {
    // FEG text as the user types it, passed to UpdateFEG unchanged.
    const char* fegText;
    // FE of the single analog input before the change, as stored text.
    const char* storedFe;
    // FE expected afterwards, compared as text, so the number of digits written is checked too.
    const char* expectedFe;
};

class UpdateFegTableTest : public ::testing::TestWithParam<TFegCase> {};

TEST_P(UpdateFegTableTest, ChannelKeepsItsDivisor) {
    const TFegCase c = GetParam();
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument(std::string("<EAN FE=\"") + c.storedFe + "\" NOM=\"A\"/>", 1000), "d.dcm");
    // An empty report list means the channel had a usable divisor of the old FEG.
    EXPECT_TRUE(UpdateFEG(doc.Root(), c.fegText).empty());
    EXPECT_EQ(Attr(doc.Root().EAN().Items(0), "FE"), c.expectedFe);
}

// Worked case: 250 under FEG 1000 is divisor 4, and 2000 / 4 = 500. For 333.333333333333 under a
// new FEG of 999, the divisor is 3 and 999 / 3 = 333, written without decimals.
INSTANTIATE_TEST_SUITE_P(
    Frequencies, UpdateFegTableTest,
    ::testing::Values(TFegCase{"2000", "250", "500"}, TFegCase{"2000", "1000", "2000"},
                      TFegCase{"999", "333.333333333333", "333"},
                      // FEG/6 and FEG/7 are stored rounded up in their last digit: the
                      // quotient falls just below the divisor, which must survive.
                      TFegCase{"2000", "166.666666666667", "333.333333333333"},
                      TFegCase{"2000", "142.857142857143", "285.714285714286"},
                      // 1000/600 truncates to 1; rounding would give 2.
                      TFegCase{"2000", "600", "2000"},
                      // Confirming the same FEG rescales nothing, even a channel
                      // that is not an exact divisor.
                      TFegCase{"1000", "300", "300"}));

// One document holds each kind of channel, so a single FEG change shows which kinds follow it.
TEST(UpdateFegTest, RescalesAnalogDigitalAndPureInternalChannelsOnly) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument("<EAN FE=\"250\" NOM=\"E\"/><SAN FE=\"250\" NOM=\"S\"/>"
                                      "<CANINT FENUMPAR=\"250\" GENRE=\"PUR\" NOM=\"P\"/>"
                                      "<CANINT FENUMPAR=\"3\" GENRE=\"PARAMETRE\" NOM=\"Q\"/>"
                                      "<PSERIE FREQUENCE=\"250\" NOM=\"PS1\"/>",
                                      1000),
                      "d.dcm");
    TXMLROOTType root = doc.Root();
    EXPECT_TRUE(UpdateFEG(root, "2000").empty());
    EXPECT_EQ(root.EXPERIENCE().FEG(), 2000);
    EXPECT_EQ(Attr(root.EAN().Items(0), "FE"), "500");
    EXPECT_EQ(Attr(root.SAN().Items(0), "FE"), "500");
    EXPECT_EQ(Attr(root.CTRLESNUM(), "FE"), "1000");  // 500 under FEG 1000
    EXPECT_EQ(Attr(root.CANINT().Items(0), "FENUMPAR"), "500");
    // Only GENRE "PUR" internal channels are rescaled; the PARAMETRE channel keeps FENUMPAR 3.
    EXPECT_EQ(Attr(root.CANINT().Items(1), "FENUMPAR"), "3");
    // Serial port frequencies stay as they were, even 250, which is an exact divisor of the old
    // FEG.
    EXPECT_EQ(Attr(root.PSERIE().Items(0), "FREQUENCE"), "250");
}

TEST(UpdateFegTest, ChannelWithoutDivisorKeepsItsFrequencyAndIsReported) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument("<EAN FE=\"1500\" NOM=\"VITE\"/><SAN FE=\"0\" NOM=\"NUL\"/>"
                                      "<CANINT FENUMPAR=\"250\" GENRE=\"PUR\" NOM=\"BON\"/>",
                                      1000),
                      "d.dcm");
    TXMLROOTType root = doc.Root();
    const std::vector<TFegReport> reports = UpdateFEG(root, "2000");
    // VITE at 1500 Hz is above the old FEG and NUL has 0 Hz, so neither has a divisor. Both are
    // reported, in the order they appear, while the internal channel BON is still rescaled.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Channel, "VITE");
    EXPECT_EQ(reports[0].Frequency, 1500);
    EXPECT_EQ(reports[1].Channel, "NUL");
    EXPECT_EQ(reports[1].Frequency, 0);
    // Channels that are refused do not stop the FEG itself from changing.
    EXPECT_EQ(root.EXPERIENCE().FEG(), 2000);
    EXPECT_EQ(Attr(root.EAN().Items(0), "FE"), "1500");
    EXPECT_EQ(Attr(root.SAN().Items(0), "FE"), "0");
    EXPECT_EQ(Attr(root.CANINT().Items(0), "FENUMPAR"), "500");
    // A channel above the old FEG and one without frequency are told apart.
    EXPECT_EQ(FegReportMessage(reports, TNumberFormat()),
              "La fréquence de ces canaux est supérieure à l'ancienne FEG ; elle n'a pas été modifiée :\n"
              "  VITE (1500 Hz)\n\n"
              "La fréquence de ces canaux manque ; donnez-leur une fréquence dans leur fenêtre :\n"
              "  NUL (0 Hz)");
}

// An emptied or zero FEG would leave every channel without a divisor and the
// generated programs dividing by zero: it is refused and nothing changes.
TEST(UpdateFegTest, AnEmptyOrZeroFegIsRefusedAndChangesNothing) {
    // Blank, whitespace-only, zero and negative values all get the same message, and it quotes the
    // FEG that stays in place.
    for (const char* text : {"", "  ", "0", "-5"}) {
        TXMLDocument doc;
        doc.LoadFromBytes(MinimalDocument("<EAN FE=\"250\" NOM=\"E\"/>", 1000), "d.dcm");
        // The bytes saved before the call are the reference, so any partial write before the throw
        // would show as a difference.
        const std::string before = doc.SaveToBytes();
        try {
            UpdateFEG(doc.Root(), text);
            // ADD_FAILURE does not abort, so the remaining texts are still tried when one is
            // wrongly accepted.
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), "La fréquence d'échantillonnage globale doit être un nombre entier de "
                                             "hertz, au moins 1 : la FEG reste à 1000 Hz.");
        }
        EXPECT_EQ(doc.SaveToBytes(), before) << text;
        EXPECT_FALSE(doc.Modified()) << text;
    }
}

class UpdateFegErrorTest : public ::testing::TestWithParam<const char*> {};

// Text that does not parse as an integer is refused with a parse message that quotes it, not with
// the range message.
TEST_P(UpdateFegErrorTest, TextThatIsNoIntegerChangesNothing) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument("<EAN FE=\"250\" NOM=\"E\"/>", 1000), "d.dcm");
    const std::string before = doc.SaveToBytes();
    try {
        UpdateFEG(doc.Root(), GetParam());
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        EXPECT_EQ(std::string(e.what()), std::string("'") + GetParam() + "' n'est pas une valeur entière correcte");
    }
    EXPECT_EQ(doc.SaveToBytes(), before);
    EXPECT_FALSE(doc.Modified());
}

// Trailing letters, a value one past the unsigned 32-bit range and exponent notation must each
// fail the integer parse as a whole.
INSTANTIATE_TEST_SUITE_P(Texts, UpdateFegErrorTest, ::testing::Values("12a", "4294967296", "1e3"));

}  // namespace
}  // namespace pexaro
