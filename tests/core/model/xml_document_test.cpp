/*
 * Tests TXMLDocument loading, saving and state. It covers byte-exact round trips, text after the
 * root, 8-bit encodings and decimal commas, and error messages for bad files that leave the open
 * document in place. It also covers the nesting limit, the ROOT name check, the Modified flag
 * across edits and saves, SaveAs, indentation of created nodes, Close, and escaping in attribute
 * values.
 */
#include <unistd.h>

#include "core/base/error.h"
#include "core/base/strings.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

using test::DataFile;
using test::MinimalDocument;

// name labels the instantiated test, and path is the file to round-trip.
struct TRoundTripCase {
    const char* name;
    std::string path;
};

class RoundTripTest : public ::testing::TestWithParam<TRoundTripCase> {};

// Loading and then saving with no edit must give back the file's exact bytes, encoding and line
// breaks included.
TEST_P(RoundTripTest, UntouchedDocumentSavesToTheSameBytes) {
    const std::string original = ReadFileBytes(GetParam().path);
    TXMLDocument doc;
    doc.LoadFromFile(GetParam().path);
    EXPECT_EQ(doc.SaveToBytes(), original);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RoundTripTest,
    ::testing::Values(TRoundTripCase{"template", std::string(PEXARO_SOURCE_DIR) + "/resources/Prototype.dcm"},
                      TRoundTripCase{"demo", std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm"},
                      TRoundTripCase{"windows1252_crlf", DataFile("cp1252_crlf.dcm")},
                      TRoundTripCase{"latin1", DataFile("latin1.dcm")}),
    [](const auto& p) { return std::string(p.param.name); });

// What follows the root is kept byte for byte, line breaks between comments and
// instructions included, even after an edit inside the root.
TEST(XmlDocumentTest, CommentsAfterTheRootKeepTheirLineBreaks) {
    // head ends inside ROOT, and the CRLF and comment before ROOT are part of it, so the prologue
    // must survive too.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- avant -->\r\n<ROOT A=\"1\"><X/>";
    // The tails cover a comment with no final break, a comment followed by CRLF, a PI and two
    // comments with mixed spacing, a comment glued to the end tag, and a bare CRLF.
    const char* const tails[] = {"</ROOT>\r\n<!-- commentaire -->",
                                 "</ROOT>\r\n<!-- commentaire -->\r\n",
                                 "</ROOT>\n\n<?pi x?>\n<!-- a -->  <!-- b -->\n",
                                 "</ROOT><!-- collé -->",
                                 "</ROOT>\r\n"};
    for (const char* tail : tails) {
        TXMLDocument doc;
        doc.LoadFromBytes(head + tail, "d.dcm");
        EXPECT_EQ(doc.SaveToBytes(), head + tail) << tail;
        // This edit changes only the head; the tail must still come out unchanged.
        doc.Root().Node().attribute("A").set_value("2");
        EXPECT_EQ(doc.SaveToBytes(), ReplaceAll(head, "A=\"1\"", "A=\"2\"") + tail) << tail;
    }
}

TEST(XmlDocumentTest, EightBitDocumentsReadAsUtf8AndKeepTheirEncoding) {
    TXMLDocument doc;
    doc.LoadFromFile(DataFile("cp1252_crlf.dcm"));
    // The code page is detected on reading and kept for saving, while every value comes back as
    // UTF-8.
    EXPECT_EQ(doc.Encoding(), TCodePage::Windows1252);
    TXMLROOTType root = doc.Root();
    EXPECT_EQ(root.EXPERIENCE().NOM(), "Cœur à 5 €");
    EXPECT_EQ(root.EAN().Items(0).UNITE(), "°C");
    EXPECT_EQ(root.EXPERIENCE().DUMMYNODEEXPE(), "texte libre");

    // A character the code page cannot hold survives as a character reference.
    root.EXPERIENCE().SetNOM("Δt ≥ 5 €");
    const std::string bytes = doc.SaveToBytes();
    EXPECT_NE(bytes.find("NOM=\"&#916;t &#8805; 5 \x80\""), std::string::npos);
    TXMLDocument again;
    again.LoadFromBytes(bytes, "again.dcm");
    // Reloading turns the references back into the characters.
    EXPECT_EQ(again.Root().EXPERIENCE().NOM(), "Δt ≥ 5 €");
}

TEST(XmlDocumentTest, DecimalCommaOfFrenchSystemsIsRead) {
    TXMLDocument doc;
    doc.LoadFromFile(DataFile("cp1252_crlf.dcm"));
    EXPECT_DOUBLE_EQ(doc.Root().CTRLESNUM().FE(), 250.5);
}

struct TBadFileCase {
    const char* name;
    std::string file;
    std::string expected;  // a part of the message
};

class BadFileTest : public ::testing::TestWithParam<TBadFileCase> {};

// The open document is edited before the failing load. Its name, file, flag and content must all
// stay, which shows it was neither replaced nor reloaded.
TEST_P(BadFileTest, FailsWithAFrenchMessageAndKeepsTheOpenDocument) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument(), "/tmp/ouvert.dcm");
    doc.Root().EXPERIENCE().SetNOM("en cours");
    try {
        doc.LoadFromFile(GetParam().file);
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        // The message must contain both the expected fragment and the path of the failing file.
        EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().file), std::string::npos) << e.what();
    }
    EXPECT_TRUE(doc.Active());
    EXPECT_EQ(doc.FileName(), "/tmp/ouvert.dcm");
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(doc.Root().EXPERIENCE().NOM(), "en cours");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        TBadFileCase{"not_well_formed", DataFile("not_well_formed.dcm"),
                     "n'est pas un document XML bien formé : la balise fermante ne correspond pas à la balise "
                     "ouvrante (ligne 4, colonne"},
        TBadFileCase{"utf16", DataFile("utf16.dcm"), "UTF-16"},
        TBadFileCase{"unknown_encoding", DataFile("koi8.dcm"), "l'encodage \"KOI8-R\""},
        TBadFileCase{"missing", DataFile("absent.dcm"), "n'existe pas"}),
    [](const auto& p) { return std::string(p.param.name); });

// Thousands of nested elements would exhaust the stack of every reader that
// follows the tree down: such a file is refused on reading, with its line, and
// the document that was open stays open; the deepest allowed one loads.
TEST(XmlDocumentTest, ElementsNestedTooDeepAreRefusedOnReading) {
    auto nested = [](int depth) {
        std::string xml = "<?xml version=\"1.0\"?>\n<ROOT>\n";
        for (int i = 2; i < depth; ++i) xml += "<BLOC>";
        xml += "<X/>";
        for (int i = 2; i < depth; ++i) xml += "</BLOC>";
        return xml + "\n</ROOT>\n";
    };
    TXMLDocument doc;
    // The deepest allowed document loads and becomes the open one.
    doc.LoadFromBytes(nested(kMaxElementDepth), "juste.dcm");
    EXPECT_EQ(doc.FileName(), "juste.dcm");
    // One level past the limit and a very deep file fail with the same message.
    for (int depth : {kMaxElementDepth + 1, 30000}) {
        try {
            doc.LoadFromBytes(nested(depth), "profond.dcm");
            ADD_FAILURE() << depth;
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), "Le fichier \"profond.dcm\" imbrique ses éléments sur plus de 200 niveaux "
                                             "(ligne 3) : ce n'est pas un protocole que Pexaro peut lire.");
        }
        // After each refusal, the earlier document is still the open one.
        EXPECT_EQ(doc.FileName(), "juste.dcm");
    }
}

TEST(XmlDocumentTest, EmptyFileIsReportedNotCrashed) {
    TXMLDocument doc;
    // Empty input throws and leaves no document, so Root throws as well.
    EXPECT_THROW(doc.LoadFromBytes("", "vide.dcm"), EPexaro);
    EXPECT_FALSE(doc.Active());
    EXPECT_THROW(doc.Root(), EPexaro);
}

TEST(XmlDocumentTest, RootMustBeNamedRoot) {
    TXMLDocument doc;
    // Loading succeeds; the name of the root element is checked only when Root is called.
    doc.LoadFromBytes("<?xml version=\"1.0\"?>\n<AUTRE/>\n", "autre.dcm");
    try {
        doc.Root();
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Noeud \"ROOT\" non trouvé");
    }
}

TEST(XmlDocumentTest, ModifiedFollowsEditsAndSaves) {
    // The pid keeps the path distinct between concurrent runs. Save really writes it, so it is
    // removed at the end.
    const std::string path = "/tmp/pexaro-modified-" + std::to_string(::getpid()) + ".dcm";
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument(), path);
    EXPECT_FALSE(doc.Modified());
    // Reading through a typed accessor never sets Modified.
    doc.Root().EXPERIENCE().FEG();  // reading never marks
    EXPECT_FALSE(doc.Modified());
    doc.Root().EAN().Add();
    EXPECT_TRUE(doc.Modified());
    // Save clears the flag, and the Clear after it sets the flag again.
    doc.Save();
    EXPECT_FALSE(doc.Modified());
    doc.Root().EAN().Clear();
    EXPECT_TRUE(doc.Modified());
    std::remove(path.c_str());
}

class SaveAsTest : public test::TempDirTest {};

TEST_F(SaveAsTest, WritesReloadsAndTakesTheNewName) {
    TXMLDocument doc;
    // source.dcm is never written to disk; SaveAs writes only the new name.
    doc.LoadFromBytes(MinimalDocument(), Path("source.dcm"));
    doc.Root().EXPERIENCE().SetNOM("Nouvelle");
    doc.SaveAs(Path("copie.dcm"));
    EXPECT_EQ(doc.FileName(), Path("copie.dcm"));
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(doc.Active());
    EXPECT_EQ(doc.Root().EXPERIENCE().NOM(), "Nouvelle");
    EXPECT_FALSE(FileExists(Path("source.dcm")));
    // What is on disk is what is in memory.
    EXPECT_EQ(ReadFileBytes(Path("copie.dcm")), doc.SaveToBytes());
}

TEST_F(SaveAsTest, CreatedNodesCarryNoIndentationAndLoadedWhitespaceStays) {
    TXMLDocument doc;
    // Prototype.dcm is indented on disk, while created nodes get no whitespace of their own.
    doc.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/resources/Prototype.dcm");
    TXMLSANType san = doc.Root().SAN().Add();
    san.SetNOM("S");
    const std::string bytes = doc.SaveToBytes();
    // The new SAN carries TAILLETAMPON and then NOM. It lands after the whitespace that was loaded
    // before </ROOT>, so it sits right against the closing tag.
    EXPECT_NE(bytes.find("UseNUMESSAI=\"1\"/>\n<SAN TAILLETAMPON=\"1000\" NOM=\"S\"/></ROOT>\n"), std::string::npos)
        << bytes;
    // The loaded indentation inside ROOT stays as it was.
    EXPECT_NE(bytes.find("<ROOT>\n  <EXPERIENCE"), std::string::npos);
}

TEST_F(SaveAsTest, FailedSaveLeavesTheFileAndTheDocumentAsTheyWere) {
    TXMLDocument doc;
    // The directory absent/ does not exist, so Save must fail.
    doc.LoadFromBytes(MinimalDocument(), Path("absent/doc.dcm"));
    doc.Root().EXPERIENCE().SetNOM("x");
    EXPECT_THROW(doc.Save(), EPexaro);
    // After the failed Save, Modified is still set, so the edit is not treated as saved.
    EXPECT_TRUE(doc.Modified());
}

TEST(XmlDocumentTest, CloseLeavesNoDocument) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument(), "a.dcm");
    doc.Close();
    EXPECT_FALSE(doc.Active());
    // Close clears the file name and the flag, and Root then throws as it would on a document
    // never loaded.
    EXPECT_EQ(doc.FileName(), "");
    EXPECT_FALSE(doc.Modified());
    EXPECT_THROW(doc.Root(), EPexaro);
}

TEST(XmlDocumentTest, AttributeTextsWithLineBreaksSurviveASaveAndReload) {
    TXMLDocument doc;
    doc.LoadFromBytes(MinimalDocument(), "a.dcm");
    TXMLSTType st = doc.Root().ST().Add();
    // Markup characters, CRLF and a lone CR must all come back intact. A parser would turn raw
    // line breaks inside an attribute into spaces, so the save must write them escaped.
    st.SetNOM("a < b & \"c\" > d\r\ne\rf");
    TXMLDocument again;
    again.LoadFromBytes(doc.SaveToBytes(), "b.dcm");
    EXPECT_EQ(again.Root().ST().Items(0).NOM(), "a < b & \"c\" > d\r\ne\rf");
}

}  // namespace
}  // namespace pexaro
