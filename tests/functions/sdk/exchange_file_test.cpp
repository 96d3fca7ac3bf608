/*
 * ReadExchange loads a plug-in exchange file, a ROOT with one FONCTION element, into a TExchange.
 * The FONCTION attributes FICHIER, GENRE, TITRE and DUREE, its ENTREE, SORTIE and PARAM children,
 * and the CANAL channels under ROOT all become strings. WriteExchange writes the file back: it
 * sets the attributes it has values for and replaces the three lists, but keeps the code sections,
 * the channels and the declared encoding. The tests also cover refusals with French messages and
 * how ParseInteger, ParseReal and FormatReal read and write values.
 */
#include "exchange_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include <pugixml.hpp>

#include "plugin_test_support.h"

namespace pexaro::plugin::test {
namespace {

using Names = std::vector<std::string>;

class ExchangeFileTest : public PluginTest {
protected:
    // Writes the shared kExchange sample as Echange.xml in the test directory and returns its
    // path.
    std::string Sample() {
        std::string path = Path("Echange.xml");
        WriteBytes(path, kExchange);
        return path;
    }
    static pugi::xml_document Load(const std::string& path) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(path.c_str()));
        return doc;
    }
    // With format_raw there is no indentation, so two documents compare by their content rather
    // than by how they are laid out.
    static std::string Xml(const pugi::xml_node& node) {
        std::ostringstream out;
        node.print(out, "", pugi::format_raw);
        return out.str();
    }
    // Returns the names of the node's children in document order, which is how the tests check
    // that list elements come before the code sections.
    static Names ChildTags(const pugi::xml_node& node) {
        Names tags;
        for (pugi::xml_node child : node.children()) tags.push_back(child.name());
        return tags;
    }
};

TEST_F(ExchangeFileTest, ReadsTheInstanceAndTheChannelsInOrder) {
    TExchange e = ReadExchange(Sample());
    EXPECT_EQ(e.File, "Seuil");
    EXPECT_EQ(e.Genre, "A");
    EXPECT_EQ(e.Title, "Détection du seuil");
    EXPECT_EQ(e.Duration, "250");
    EXPECT_EQ(e.Inputs, Names{"Position"});
    EXPECT_EQ(e.Outputs, Names{"Lampe"});
    EXPECT_EQ(e.Parameters, (Names{"3", "2.5"}));
    // Channels keep their order in the file. A channel whose kind reads empty, such as the last
    // one here, is still listed.
    ASSERT_EQ(e.Channels.size(), 12u);
    EXPECT_EQ(e.Channels[6].Name, "Tab");
    EXPECT_EQ(e.Channels[6].Kind, "CANINT/ArraySize[2]");
    EXPECT_EQ(e.Channels[11].Name, "Orphelin");
    EXPECT_EQ(e.Channels[11].Kind, "");
}

TEST_F(ExchangeFileTest, RewriteReplacesTheListsAndKeepsEverythingElse) {
    const std::string path = Sample();
    pugi::xml_document before = Load(path);
    TExchange e = ReadExchange(path);
    e.File = "Seuil2";
    e.Duration = "12.5";
    // An empty input name is kept as an empty ENTREE element rather than dropped.
    e.Inputs = {"Force", ""};
    e.Outputs = {};
    e.Parameters = {"7", "0.5", "texte"};
    WriteExchange(path, e);

    TExchange back = ReadExchange(path);
    EXPECT_EQ(back.File, "Seuil2");
    EXPECT_EQ(back.Duration, "12.5");
    EXPECT_EQ(back.Genre, "A");
    EXPECT_EQ(back.Title, "Détection du seuil");
    EXPECT_EQ(back.Inputs, (Names{"Force", ""}));
    EXPECT_TRUE(back.Outputs.empty());
    EXPECT_EQ(back.Parameters, (Names{"7", "0.5", "texte"}));

    pugi::xml_document after = Load(path);
    pugi::xml_node f0 = before.child("ROOT").child("FONCTION");
    pugi::xml_node f1 = after.child("ROOT").child("FONCTION");
    // Only the lists change: two ENTREE elements, no SORTIE because Outputs is empty, then three
    // PARAM, with ADBASIC and PASCAL after them and unchanged.
    EXPECT_EQ(ChildTags(f1), (Names{"ENTREE", "ENTREE", "PARAM", "PARAM", "PARAM", "ADBASIC", "PASCAL"}));
    EXPECT_EQ(Xml(f1.child("ADBASIC")), Xml(f0.child("ADBASIC")));
    EXPECT_EQ(Xml(f1.child("PASCAL")), Xml(f0.child("PASCAL")));
    // The channels offered are the host's; the plug-in hands them back as they were.
    EXPECT_EQ(ChildTags(after.child("ROOT")), ChildTags(before.child("ROOT")));
    EXPECT_EQ(Xml(after.child("ROOT").last_child()), Xml(before.child("ROOT").last_child()));
}

TEST_F(ExchangeFileTest, RewriteOfAnUnchangedExchangeGivesTheSameDocumentTabIndented) {
    const std::string path = Sample();
    WriteExchange(path, ReadExchange(path));
    pugi::xml_document original;
    original.load_string(kExchange);
    // An unchanged exchange rewrites to the same document, indented with tabs: FONCTION at depth
    // one and INCLUDE at depth three.
    EXPECT_EQ(Xml(Load(path)), Xml(original));
    const std::string text = ReadBytes(path);
    EXPECT_NE(text.find("\n\t<FONCTION "), std::string::npos);
    EXPECT_NE(text.find("\n\t\t\t<INCLUDE "), std::string::npos);
    EXPECT_EQ(Entries(), Names{"Echange.xml"});  // no temporary file left beside it
}

TEST_F(ExchangeFileTest, ListsAbsentFromTheInstanceGoBeforeTheCodeSections) {
    const std::string path = Path("Echange.xml");
    WriteBytes(path, "<ROOT><FONCTION DUREE=\"0\" FICHIER=\"\" GENRE=\"T\" TITRE=\"Sans titre\">"
                     "<ADBASIC/><PASCAL/></FONCTION></ROOT>");
    TExchange e = ReadExchange(path);
    e.Inputs = {"A"};
    e.Outputs = {"B"};
    e.Parameters = {"1"};
    WriteExchange(path, e);
    // Lists the file did not have are inserted before ADBASIC, in the order ENTREE, SORTIE, PARAM.
    EXPECT_EQ(ChildTags(Load(path).child("ROOT").child("FONCTION")),
              (Names{"ENTREE", "SORTIE", "PARAM", "ADBASIC", "PASCAL"}));
}

TEST_F(ExchangeFileTest, MissingAttributesReadEmptyAndTheHostStillFindsADuration) {
    const std::string path = Path("Echange.xml");
    WriteBytes(path, "<ROOT><FONCTION><ENTREE/><PARAM/></FONCTION><CANAL/></ROOT>");
    TExchange e = ReadExchange(path);
    EXPECT_EQ(e.File, "");
    EXPECT_EQ(e.Duration, "");
    // Elements and attributes that are missing read as empty strings, so an ENTREE without its
    // attribute gives one empty entry.
    EXPECT_EQ(e.Inputs, Names{""});
    EXPECT_EQ(e.Parameters, Names{""});
    ASSERT_EQ(e.Channels.size(), 1u);
    EXPECT_EQ(e.Channels[0].Name, "");

    e.File = "Seuil";
    WriteExchange(path, e);
    // The document must outlive the node read from it.
    const pugi::xml_document written = Load(path);
    pugi::xml_node f = written.child("ROOT").child("FONCTION");
    // An empty Duration is written as "0", so the host always finds a duration.
    EXPECT_STREQ(f.attribute("DUREE").value(), "0");
    EXPECT_STREQ(f.attribute("FICHIER").value(), "Seuil");
    // What the host never wrote is not invented.
    EXPECT_FALSE(f.attribute("GENRE"));
    EXPECT_FALSE(f.attribute("TITRE"));
}

// Writing a TExchange that was built in memory, with no file behind it, creates the whole
// structure, including empty ADBASIC and PASCAL sections.
TEST_F(ExchangeFileTest, AnExchangeBuiltFromNothingReadsBack) {
    TExchange e;
    e.File = "Seuil";
    e.Genre = "T";
    e.Title = "Sans titre";
    e.Duration = "0";
    e.Inputs = {"Force"};
    e.Outputs = {"Lampe"};
    e.Parameters = {"1", "x"};
    e.Channels = {{"Force", "EAN"}, {"Tab[1]", "CANINT/ArrayElement[1]"}};
    const std::string path = Path("Echange.xml");
    WriteExchange(path, e);

    TExchange back = ReadExchange(path);
    EXPECT_EQ(back.File, e.File);
    EXPECT_EQ(back.Genre, e.Genre);
    EXPECT_EQ(back.Title, e.Title);
    EXPECT_EQ(back.Duration, e.Duration);
    EXPECT_EQ(back.Inputs, e.Inputs);
    EXPECT_EQ(back.Outputs, e.Outputs);
    EXPECT_EQ(back.Parameters, e.Parameters);
    ASSERT_EQ(back.Channels.size(), 2u);
    EXPECT_EQ(back.Channels[1].Name, "Tab[1]");
    EXPECT_EQ(back.Channels[1].Kind, "CANINT/ArrayElement[1]");
    EXPECT_EQ(ChildTags(Load(path).child("ROOT").child("FONCTION")),
              (Names{"ENTREE", "SORTIE", "PARAM", "PARAM", "ADBASIC", "PASCAL"}));
}

TEST_F(ExchangeFileTest, ALatin1ExchangeStaysLatin1) {
    const std::string path = Path("Echange.xml");
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                     "<ROOT><FONCTION DUREE=\"0\" FICHIER=\"\" GENRE=\"A\" TITRE=\"D\xE9tection\"/></ROOT>\n");
    // The title is read as UTF-8 text, and the rewrite keeps the ISO-8859-1 declaration and writes
    // é back as the single byte \xE9.
    TExchange e = ReadExchange(path);
    EXPECT_EQ(e.Title, "Détection");
    WriteExchange(path, e);
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("encoding=\"ISO-8859-1\""), std::string::npos);
    EXPECT_NE(bytes.find("D\xE9tection"), std::string::npos);
    EXPECT_EQ(ReadExchange(path).Title, "Détection");
}

TEST_F(ExchangeFileTest, UnusableFilesAreRefusedInFrench) {
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
        const char* problem;
    };
    const Case cases[] = {
        {"missing", nullptr, "est introuvable."},
        {"empty", "", "est illisible : aucun élément racine"},
        {"unclosed", "<ROOT>\n<FONCTION DUREE=\"0\">\n</ROOT>", "est illisible : balise fermante sans balise ouvrante"},
        {"bad attribute", "<ROOT><FONCTION DUREE=0/></ROOT>", "est illisible : attribut mal formé (ligne 1)"},
        {"other root", "<DOCUMENT><FONCTION/></DOCUMENT>", "ne contient pas d'élément ROOT."},
        {"no function", "<ROOT><CANAL NOM=\"Force\" SORTE=\"EAN\"/></ROOT>", "ne contient pas de fonction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("Echange.xml");
        // The file left by the previous case is removed, so each case starts from nothing and the
        // "missing" case finds no file.
        std::remove(path.c_str());
        if (c.content) WriteBytes(path, c.content);
        try {
            ReadExchange(path);
            ADD_FAILURE() << "accepted";
        } catch (const EExchange& e) {
            const std::string message = e.what();
            // rfind from position 0 checks for a prefix: each message must start with the exchange
            // file's quoted path.
            EXPECT_EQ(message.rfind("Le fichier d'échange \"" + path + "\" ", 0), 0u) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        }
    }
}

TEST_F(ExchangeFileTest, AWriteThatCannotHappenIsReportedAndLeavesNothingBehind) {
    TExchange e;
    // The target directory does not exist, so the write fails with EExchange and no temporary file
    // is left in the test directory.
    EXPECT_THROW(WriteExchange(Path("absent/Echange.xml"), e), EExchange);
    EXPECT_TRUE(Entries().empty());
}

TEST(ExchangeValues, IntegersAndRealsReadAsTheyAreTyped) {
    struct Case {
        const char* text;
        std::optional<int> integer;
        std::optional<double> real;
    };
    // Spaces around a number and a leading plus are accepted, and a comma reads as a decimal
    // point. Text that is empty, has two signs, has a thousands separator or holds two numbers is
    // refused by both parsers. 2147483648 is one past the int32 maximum, so it reads only as a
    // real, while −2147483648 still fits an int; "inf" is refused.
    const Case cases[] = {
        {"42", 42, 42.0},       {" -7 ", -7, -7.0},     {"+5", 5, 5.0},
        {"2.5", {}, 2.5},       {"2,5", {}, 2.5},       {"1e3", {}, 1000.0},
        {"", {}, {}},           {"+-5", {}, {}},        {"1.000,5", {}, {}},
        {"abc", {}, {}},        {"5 6", {}, {}},        {"2147483648", {}, 2147483648.0},
        {"-2147483648", -2147483647 - 1, -2147483648.0}, {"inf", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseInteger(c.text), c.integer);
        EXPECT_EQ(ParseReal(c.text), c.real);
    }
}

TEST(ExchangeValues, RealsAreWrittenShortWithAPoint) {
    // Reals are written with a point and without trailing zeros, and −0 becomes "0". Very small
    // values switch to an exponent, and 1/3 keeps 15 significant digits.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"}, {-0.0, "0"}, {1500.0, "1500"}, {2.5, "2.5"}, {0.1, "0.1"}, {-1e-7, "-1e-07"}, {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatReal(value), text) << value;
}

}  // namespace
}  // namespace pexaro::plugin::test
