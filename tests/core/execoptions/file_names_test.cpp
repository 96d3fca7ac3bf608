/*
 * Checks how data-file names are built and read back. DataFileName joins the channel name to the
 * parts a TFileNameFormat selects, with ".sau" at the end; for example, "EMG1_Pointage_S1_E1.sau"
 * has a trial type, a session number and a trial number. ParseDataFileName recovers those parts,
 * either by rule or guided by TKnownNames lists of channels, trial types and sessions. The fixture
 * tests cover the five stored flags of FORMATNOMFICHIERSSAVE: how they are read and written, the
 * example name shown for a document, and the collision warnings and descriptions.
 */
#include "core/execoptions/file_names.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/model/xml_document.h"
#include "execoptions_fixture.h"
#include "support/file_name_format.h"

namespace pexaro {
namespace {

using test::Format;

// Every combination of the four parts after the channel name, both session parts
// together included (a document from elsewhere may set them).
std::vector<TFileNameFormat> AllFormats() {
    // Bit 0 selects the trial type name, bit 1 the session name, bit 2 the session number and bit
    // 3 the trial number. For example, bits = 5 gives trial type name and session number. Values
    // 6, 7, 14 and 15 set both session parts.
    std::vector<TFileNameFormat> formats;
    for (int bits = 0; bits < 16; ++bits)
        formats.push_back(Format(bits & 1, bits & 2, bits & 4, bits & 8));
    return formats;
}

struct TNameRow {
    TDataFileParts Parts;
    bool NeedsKnownNames;  // a trial type or session name holds "_"
};

// Channel names hold up to three "_", and the last two rows put "_" in the trial type or session
// names as well.
const TNameRow kRows[] = {
    {{"X", "ST1", "Familiarisation", 2, 13}, false},
    {{"EMG1", "Pointage", "Test", 1, 1}, false},
    {{"EMG_gauche", "Pointage", "Test", 3, 7}, false},
    {{"PS1_C1_X", "Repos", "Seance", 12, 250}, false},  // a serial stream: two "_"
    {{"A_B_C_D", "T", "S", 99, 1000}, false},
    {{"Force", "ST_NUM", "Session_2", 1, 4}, true},
    {{"Capteur_1", "Essai_long", "Jour_1_matin", 2, 2}, true},
};

// Parts to name to parts, for every row and every format: the channel name comes
// back whole however many "_" it holds.
TEST(FileNamesTest, NamesAndPartsRoundTripForEveryFormat) {
    for (const TNameRow& row : kRows) {
        // Each list also holds a name with "_" besides the row's own, so the parser must choose
        // between several cuts.
        const TKnownNames known{{row.Parts.Channel, "Autre_canal", "X_Y"},
                                {row.Parts.TrialType, "Autre"},
                                {row.Parts.Session, "Autre_session"}};
        for (const TFileNameFormat& format : AllFormats()) {
            // Parts the format leaves out of the name come back empty or 0.
            TDataFileParts expected = row.Parts;
            if (!format.TrialTypeName) expected.TrialType.clear();
            if (!format.SessionName) expected.Session.clear();
            if (!format.SessionNumber) expected.SessionNumber = 0;
            if (!format.TrialNumber) expected.TrialNumber = 0;
            const std::string name = DataFileName(format, row.Parts);
            const auto withKnown = ParseDataFileName(name, format, &known);
            ASSERT_TRUE(withKnown.has_value()) << name;
            EXPECT_EQ(*withKnown, expected) << name;
            // Without known names, an "_" inside a trial type or session name makes the cut
            // ambiguous. The rule-only parse is therefore checked for those rows only when the
            // format leaves both name parts out.
            if (row.NeedsKnownNames && (format.TrialTypeName || format.SessionName)) continue;
            const auto byRule = ParseDataFileName(name, format);
            ASSERT_TRUE(byRule.has_value()) << name;
            EXPECT_EQ(*byRule, expected) << name;
        }
    }
}

TEST(FileNamesTest, TheNamingExamples) {
    const TFileNameFormat d = TFileNameFormat::Default();
    // The default format leaves the trial type and session names out even when they are given.
    EXPECT_EQ(DataFileName(d, {"X", "", "", 1, 1}), "X_S1_E1.sau");
    EXPECT_EQ(DataFileName(d, {"EMG1", "Pointage", "Test", 1, 1}), "EMG1_S1_E1.sau");
    EXPECT_EQ(DataFileName(Format(true, false, true, true), {"EMG1", "Pointage", "", 1, 1}), "EMG1_Pointage_S1_E1.sau");

    const auto x = ParseDataFileName("X_S2_E13.sau", d);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->Channel, "X");
    EXPECT_EQ(x->SessionNumber, 2);
    EXPECT_EQ(x->TrialNumber, 13);
    const auto withTrialType = ParseDataFileName("X_ST1_S2_E13.sau", Format(true, false, true, true));
    ASSERT_TRUE(withTrialType);
    EXPECT_EQ(withTrialType->Channel, "X");
    EXPECT_EQ(withTrialType->TrialType, "ST1");
    // The trailing parts are cut off, so everything before them, "_" included, is the channel.
    const auto underscore = ParseDataFileName("Force_gauche_S2_E13.sau", d);
    ASSERT_TRUE(underscore);
    EXPECT_EQ(underscore->Channel, "Force_gauche");
}

TEST(FileNamesTest, NamesThatAreNotOfTheFormatGiveNothing) {
    const TFileNameFormat d = TFileNameFormat::Default();
    // Rejected: the wrong or a missing extension, an empty channel, a missing or misplaced part,
    // no separators, a number of 0, a negative number or one with no digits, and a number too
    // large to read.
    for (const char* name : {"X_S1_E1.dat", "X_S1_E1", ".sau", "_S1_E1.sau", "X_E1.sau", "XS1E1.sau", "X_S0_E1.sau",
                             "X_S1_E0.sau", "X_Sa_E1.sau", "X_S1_E.sau", "X_S-1_E1.sau", "X_S1_E99999999999.sau",
                             "X_E1_S1.sau"})
        EXPECT_FALSE(ParseDataFileName(name, d).has_value()) << name;
    // Fewer "_" than parts: nothing is looked for before the name's first character.
    EXPECT_FALSE(ParseDataFileName("X_S1.sau", Format(true, false, true, false)).has_value());
    // Without any part after the channel, the channel is the name without ".sau", in any case.
    const auto bare = ParseDataFileName("Force_gauche.SAU", Format(false, false, false, false));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Channel, "Force_gauche");
    // Known names that no cut matches give nothing.
    const TKnownNames known{{"Position"}, {}, {}};
    EXPECT_FALSE(ParseDataFileName("Force_S1_E1.sau", d, &known).has_value());
}

using FileNameFormatTest = test::ExecOptionsTest;

TEST_F(FileNameFormatTest, BothSessionPartsStoredAreReadAsTheSessionNumber) {
    Load(test::MinimalDocument());  // every flag at 1
    // Both session flags at 1 are read as the session number alone.
    const TFileNameFormat f = ReadFileNameFormat(Root());
    EXPECT_TRUE(f.TrialTypeName);
    EXPECT_FALSE(f.SessionName);
    EXPECT_TRUE(f.SessionNumber);
    EXPECT_TRUE(f.TrialNumber);
}

TEST_F(FileNameFormatTest, BothSessionPartsAreRefusedAndNothingIsWritten) {
    Load(test::MinimalDocument());
    const std::string before = doc_.SaveToBytes();
    // The refusal comes before any write: the bytes and Modified flag stay as they were.
    try {
        WriteFileNameFormat(Root(), Format(false, true, true, true));
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Le nom de la session et le numéro de la session s'excluent : un nom de fichier de "
                               "sauvegarde comporte l'un ou l'autre, pas les deux.");
    }
    EXPECT_EQ(doc_.SaveToBytes(), before);
    EXPECT_FALSE(doc_.Modified());
}

TEST_F(FileNameFormatTest, WritingWritesAllFiveFlags) {
    Load(test::MinimalDocument());
    // The channel-name flag is always written as 1, and every flag is written even where it is
    // unchanged.
    WriteFileNameFormat(Root(), Format(false, true, false, false));
    TXMLFORMATNOMFICHIERSSAVEType f = Root().FORMATNOMFICHIERSSAVE();
    EXPECT_EQ(f.UseNOMCANAL(), 1);
    EXPECT_EQ(f.UseNOMST(), 0);
    EXPECT_EQ(f.UseNOMSESSION(), 1);
    EXPECT_EQ(f.UseNUMSESSION(), 0);
    EXPECT_EQ(f.UseNUMESSAI(), 0);
    EXPECT_TRUE(doc_.Modified());
    EXPECT_EQ(ReadFileNameFormat(Root()), Format(false, true, false, false));
    WriteFileNameFormat(Root(), TFileNameFormat::Default());
    EXPECT_TRUE(ReadFileNameFormat(Root()).IsDefault());
}

TEST_F(FileNameFormatTest, TheExampleUsesTheFirstChannelTrialTypeAndSession) {
    // The example takes the first EAN channel's NOM and the first ST's NOM.
    Load(test::MinimalDocument(
        "<EAN TAILLETAMPON=\"1000\" NOM=\"EMG1\" FE=\"1000\" UNITE=\"V\" GAIN=\"1\" NUMERO=\"1\" AMIN=\"-10\" "
        "AMAX=\"10\" UMIN=\"-10\" UMAX=\"10\"/><ST NOM=\"Pointage\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"));
    WriteFileNameFormat(Root(), TFileNameFormat::Default());
    EXPECT_EQ(FileNameExample(Root(), ReadFileNameFormat(Root())), "EMG1_S1_E1.sau");
    WriteFileNameFormat(Root(), Format(true, false, true, true));
    EXPECT_EQ(FileNameExample(Root(), ReadFileNameFormat(Root())), "EMG1_Pointage_S1_E1.sau");
    // No session in the plan: the session name is left out of the example.
    WriteFileNameFormat(Root(), Format(true, true, false, true));
    EXPECT_EQ(FileNameExample(Root(), ReadFileNameFormat(Root())), "EMG1_Pointage_E1.sau");
    // An empty document: the place of the channel is shown, the trial type left out.
    Load(test::MinimalDocument());
    WriteFileNameFormat(Root(), Format(true, false, true, true));
    EXPECT_EQ(FileNameExample(Root(), ReadFileNameFormat(Root())), "NomDuCanal_S1_E1.sau");
}

TEST(FileNamesTest, CollisionWarnings) {
    // In these cases, a format with both session number and trial number gets no warning. One with
    // no trial number, or with no session part at all, gets one.
    EXPECT_EQ(FileNameCollisionWarning(TFileNameFormat::Default()), "");
    EXPECT_NE(FileNameCollisionWarning(Format(false, false, true, false)), "");
    EXPECT_NE(FileNameCollisionWarning(Format(true, false, false, true)), "");
    EXPECT_EQ(DescribeFileNameFormat(TFileNameFormat::Default()), "Par défaut (Nom canal + n°Session + n°Essai)");
    EXPECT_EQ(DescribeFileNameFormat(Format(true, true, false, true)),
              "Personnalisé (Nom canal + Nom séquence type + Nom session + n°Essai)");
}

}  // namespace
}  // namespace pexaro
