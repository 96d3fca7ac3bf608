// The trial-type overview page. The demo's pages are compared with checked-in
// files in tests/data/overview, kept as UTF-8 with LF line ends so they read and
// diff like any text, while the bytes written (Latin-1, CR alone) are checked
// against the same text. After a deliberate change of the page, rewrite them with
//     PEXARO_UPDATE_GOLDEN=1 test_core_description --gtest_filter='Overview*'
// and review every changed line.

#include "core/description/overview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/base/encoding.h"
#include "core/base/error.h"
#include "description_fixture.h"

namespace pexaro {
namespace {

using test::Bloc;
using test::Fonction;
using test::St;

const char* const kApp = "/opt/pexaro/share/pexaro/";

std::string Text(const std::string& latin1) {
    std::string s = ToUtf8(latin1, TCodePage::Latin1);
    std::replace(s.begin(), s.end(), '\r', '\n');
    return s;
}

class OverviewTest : public test::DescriptionTest {
protected:
    std::string Page(int trialType = 0) { return Text(OverviewPage(Root(), trialType, kApp)); }
    static std::string Picture(const std::string& name) {
        return "<img src=\"file://" + std::string(kApp) + "Aide/Resume/Images/" + name + "\"/>";
    }
};

TEST_F(OverviewTest, TheDemosTrialTypesMatchTheirCheckedInPages) {
    TXMLDocument demo;
    demo.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
    ASSERT_GT(demo.Root().ST().Count(), 0);
    int k = 0;
    for (TXMLSTType st : demo.Root().ST()) {
        const std::string golden = test::DataFile("overview/" + st.NOM() + ".html");
        const std::string page = Text(OverviewPage(demo.Root(), k++, kApp));
        const char* update = std::getenv("PEXARO_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            WriteFileAtomic(golden, page);
            continue;
        }
        ASSERT_TRUE(FileExists(golden)) << golden;
        EXPECT_EQ(page, ReadFileBytes(golden)) << st.NOM();
    }
}

struct TPageCase {
    const char* what;
    std::string blocks;     // between DEBUT and FIN
    std::string expected;   // the divisions after the heading, up to "</body>"
};

// Pictures: the bound blocks' at the top level, IF and FOR/DO at any depth,
// none for NORMAL; functions get their kind's picture only inside a nested block.
TEST_F(OverviewTest, BlocksNestAndCarryThePicturesOfTheirKinds) {
    const std::string debut = "<div id=\"BLOC\">" + Picture("bloc_debut.bmp") + "BLOC - DEBUT\n</div>\n";
    const std::string fin = "<div id=\"BLOC\">" + Picture("bloc_fin.bmp") + "BLOC - FIN\n</div>\n";
    const TPageCase cases[] = {
        {"bound blocks only", "", debut + fin},
        {"a top-level function has no picture", Bloc("NORMAL", Fonction("A", "x", "Lire")),
         debut + "<div id=\"BLOC\">BLOC - NORMAL\n<div id=\"FONCTION\">Lire</div>\n</div>\n" + fin},
        {"nested blocks and their functions",
         Bloc("IF", Bloc("NORMAL", Fonction("S", "x", "Stim") + Fonction("T", "y", "Calc") + Fonction("Z", "z", "Autre")) +
                        Bloc("FOR", "", "Boucle") + Bloc("DO", "", "Faire"),
              "Si"),
         debut + "<div id=\"BLOC\">" + Picture("bloc_if.bmp") + "Si\n" +
             "<div id=\"BLOC\">BLOC - NORMAL\n<div id=\"FONCTION\">" + Picture("Stimulus.bmp") +
             "Stim</div>\n<div id=\"FONCTION\">" + Picture("Traitement.bmp") +
             "Calc</div>\n<div id=\"FONCTION\">Autre</div>\n</div>\n" + "<div id=\"BLOC\">" +
             Picture("bloc_for_do.bmp") + "Boucle\n</div>\n" + "<div id=\"BLOC\">" + Picture("bloc_for_do.bmp") +
             "Faire\n</div>\n" + "</div>\n" + fin},
        {"a nested block named like a bound one is no bound block",
         Bloc("NORMAL", Bloc("NORMAL", "", "BLOC - DEBUT")),
         debut + "<div id=\"BLOC\">BLOC - NORMAL\n<div id=\"BLOC\">BLOC - DEBUT\n</div>\n</div>\n" + fin},
    };
    for (const auto& c : cases) {
        Load(St("Essai", c.blocks));
        const std::string page = Page();
        const size_t start = page.find("</h1>") + 5;
        const size_t end = page.find("</body>");
        ASSERT_NE(end, std::string::npos) << c.what;
        EXPECT_EQ(page.substr(start, end - start), c.expected) << c.what;
    }
}

// A name or title is text, never markup; what Latin-1 lacks survives as a
// character reference; the file keeps the name as it is.
TEST_F(OverviewTest, NamesAndTitlesAreEscapedAndTheFileKeepsTheName) {
    // As the document stores them: "A&B <i>"x"", "Si x < 3", "Réglage 5 € & <b>".
    Load(St("A&amp;B &lt;i&gt;&quot;x&quot;",
            Bloc("IF", Bloc("NORMAL", Fonction("A", "x", "Réglage 5 € &amp; &lt;b&gt;")), "Si x &lt; 3")));
    const std::string page = Page();
    EXPECT_NE(page.find("<title>Séquence type \"A&amp;B &lt;i&gt;&quot;x&quot;\"</title>"), std::string::npos);
    EXPECT_NE(page.find(" - Séquence type : A&amp;B &lt;i&gt;&quot;x&quot;</h1>"), std::string::npos);
    EXPECT_NE(page.find("Si x &lt; 3\n"), std::string::npos);
    EXPECT_NE(page.find("Réglage 5 &#8364; &amp; &lt;b&gt;</div>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_EQ(OverviewPath(Root(), 0, Dir()), Dir() + "A&B <i>\"x\".html");
}

// Latin-1 bytes as the meta line says, CR alone, and the heading sharing its line
// with the first block; an application directory with blanks stays one address.
TEST_F(OverviewTest, BytesAreLatin1WithCarriageReturnsOnly) {
    Load(St("Été"));
    const std::string bytes = OverviewPage(Root(), 0, "/opt/mon pexaro/");
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    EXPECT_NE(bytes.find("S\xE9quence type \"\xC9t\xE9\""), std::string::npos);
    EXPECT_NE(bytes.find("</h1><div id=\"BLOC\">"), std::string::npos);
    EXPECT_NE(bytes.find("href=\"file:///opt/mon%20pexaro/Aide/Resume/vueGlobaleST.css\""), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 16), "</body>\r</html>\r");
}

TEST_F(OverviewTest, WritingReplacesTheEarlierPageAndRefusesWhatCannotBeWritten) {
    Load(St("Essai"));
    WriteFileAtomic(Dir() + "Essai.html", std::string(100000, 'x'));
    const std::string path = WriteOverview(Root(), 0, Dir(), kApp);
    EXPECT_EQ(path, Dir() + "Essai.html");
    EXPECT_EQ(ReadFileBytes(path), OverviewPage(Root(), 0, kApp));
    EXPECT_FALSE(Root().Document()->Modified());

    Load(St("../dehors"));
    EXPECT_THROW(WriteOverview(Root(), 0, Dir(), kApp), EPexaro);
    EXPECT_FALSE(FileExists(Dir() + "../dehors.html"));

    Load(St("Essai"));
    try {
        WriteOverview(Root(), 0, Dir() + "absent/", kApp);
        FAIL() << "écrit dans un répertoire absent";
    } catch (const EPexaro& e) {
        EXPECT_NE(std::string(e.what()).find("Essai.html"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace pexaro
