/*
 * Tests NewDocument, which takes an installation directory, points the stylesheet instruction of
 * its Prototype.dcm (and the CSS link of its style sheet) at that directory as file URLs, and
 * loads the template. The fixture copies both resources into a temporary directory, so each
 * rewrite happens there and not in the source tree. A read-only installation, a missing template
 * and URL escaping are covered as well.
 */
#include <sys/stat.h>

#include "core/base/error.h"
#include "core/base/strings.h"
#include "core/model/new_document.h"
#include "model_fixture.h"

namespace pexaro {
namespace {

class NewDocumentTest : public test::TempDirTest {
protected:
    // Copies the two resources into the same relative layout that NewDocument expects under the
    // directory it is given. Aide/Resume must exist before the style sheet can be written into it.
    void SetUp() override {
        TempDirTest::SetUp();
        const std::string src = std::string(PEXARO_SOURCE_DIR) + "/resources/";
        ForceDirectories(Dir() + "Aide/Resume");
        WriteFileAtomic(Dir() + "Prototype.dcm", ReadFileBytes(src + "Prototype.dcm"));
        WriteFileAtomic(Dir() + "Aide/Resume/Pexaro.xsl", ReadFileBytes(src + "Aide/Resume/Pexaro.xsl"));
    }
};

TEST_F(NewDocumentTest, PointsTheTemplateAndStyleSheetHereAndLoadsTheTemplate) {
    // The template's bytes are kept from before the call, so the test can show that only the
    // second line changed.
    const std::string before = ReadFileBytes(Dir() + "Prototype.dcm");
    TXMLDocument doc;
    NewDocument(doc, Dir());
    EXPECT_EQ(doc.FileName(), Dir() + "Prototype.dcm");
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.Root().EXPERIENCE().FEG(), 1000);

    // Index 1 is the stylesheet instruction, the line right after the XML declaration.
    const std::vector<std::string> lines = SplitLines(ReadFileBytes(Dir() + "Prototype.dcm"));
    EXPECT_EQ(lines[1], "<?xml-stylesheet type=\"text/xsl\" href=\"file://" + Dir() + "Aide/Resume/Pexaro.xsl\"?>");
    // Only that line changed.
    std::vector<std::string> old = SplitLines(before);
    old[1] = lines[1];
    EXPECT_EQ(lines, old);
    // The style sheet is rewritten too: its fifth line links the CSS file next to it by a file
    // URL.
    EXPECT_EQ(SplitLines(ReadFileBytes(Dir() + "Aide/Resume/Pexaro.xsl"))[4],
              "<link rel=\"stylesheet\" type=\"text/css\" href=\"file://" + Dir() + "Aide/Resume/Pexaro.css\"/>");
    // The document in memory carries the same instruction as the file on disk.
    EXPECT_EQ(SplitLines(doc.SaveToBytes())[1], lines[1]);
}

TEST_F(NewDocumentTest, ReadOnlyInstallationStillGivesAPointedDocument) {
    // Root ignores file permissions, so the chmod calls below would not make the installation
    // read-only.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through read-only permissions";
    ::chmod((Dir() + "Prototype.dcm").c_str(), 0444);
    ::chmod(Dir().c_str(), 0555);
    TXMLDocument doc;
    // Neither the template nor its directory can be written here, yet the saved document must
    // still point at this directory's style sheet.
    NewDocument(doc, Dir());
    ::chmod(Dir().c_str(), 0755);
    EXPECT_NE(doc.SaveToBytes().find("file://" + Dir() + "Aide/Resume/Pexaro.xsl"), std::string::npos);
}

TEST_F(NewDocumentTest, MissingTemplateIsReported) {
    TXMLDocument doc;
    // There is no Prototype.dcm under that directory, so NewDocument throws and leaves no document
    // open.
    EXPECT_THROW(NewDocument(doc, Dir() + "ailleurs/"), EPexaro);
    EXPECT_FALSE(doc.Active());
}

TEST(StyleSheetTest, PathsWithBlanksBecomeValidUrls) {
    // A blank in the installation path is written as %20 in the href.
    EXPECT_EQ(StyleSheetInstruction("/opt/mon appli/"),
              "<?xml-stylesheet type=\"text/xsl\" href=\"file:///opt/mon%20appli/Aide/Resume/Pexaro.xsl\"?>");
}

}  // namespace
}  // namespace pexaro
