/*
 * TWorkspace holds one open document together with the settings it updates: the experiment
 * directory, the five recent files and the ini file they are written to. Each test starts from a
 * fresh application directory holding a copy of the shipped template and the summary stylesheet,
 * plus a settings file of its own. The tests cover New and the first save, SaveAs, opening an
 * older document, the recent-file list, a failed Open and Close.
 */
#include "core/workspace/workspace.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "core/model/root.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

// An application directory with the shipped template and a settings file of its own.
class WorkspaceTest : public test::TempDirTest {
protected:
    // The template and stylesheet are copied into "app" so the workspace finds them under the
    // application directory it is given. Settings are read from a Pexaro2.ini inside the test
    // directory, with "app" and "home" as the directories passed to ReadSettings.
    void SetUp() override {
        TempDirTest::SetUp();
        const std::string src = std::string(PEXARO_SOURCE_DIR) + "/resources/";
        ForceDirectories(Dir() + "app/Aide/Resume");
        WriteFileAtomic(Dir() + "app/Prototype.dcm", ReadFileBytes(src + "Prototype.dcm"));
        WriteFileAtomic(Dir() + "app/Aide/Resume/Pexaro.xsl", ReadFileBytes(src + "Aide/Resume/Pexaro.xsl"));
        TSettings settings = ReadSettings(Dir() + "Pexaro2.ini", {Dir() + "app", Dir() + "home"}).Settings;
        ws_ = std::make_unique<TWorkspace>(settings);
    }
    TWorkspace& Ws() { return *ws_; }
    std::unique_ptr<TWorkspace> ws_;
};

TEST_F(WorkspaceTest, NewDocumentNeedsANameOnItsFirstSave) {
    Ws().New();
    EXPECT_TRUE(Ws().IsOpen());
    EXPECT_TRUE(Ws().IsTemplateDocument());
    EXPECT_EQ(Ws().Title(), "Pexaro");
    Ws().Root().EXPERIENCE().SetNOM("Essai");
    const std::string templateBytes = ReadFileBytes(Ws().TemplatePath());
    // A document started from the template cannot be saved under the template's name: Save returns
    // false, the document stays modified and the template's bytes are unchanged.
    EXPECT_FALSE(Ws().Save());
    EXPECT_TRUE(Ws().Modified());
    EXPECT_EQ(ReadFileBytes(Ws().TemplatePath()), templateBytes);  // never overwritten with user content

    ForceDirectories(Dir() + "manips");
    // SaveAs makes the directory of the new path, with its trailing slash, the experiment
    // directory. It also puts the file first in the recent list and in the title, and a plain Save
    // then succeeds.
    Ws().SaveAs(Dir() + "manips/essai.dcm");
    EXPECT_FALSE(Ws().IsTemplateDocument());
    EXPECT_FALSE(Ws().Modified());
    EXPECT_EQ(Ws().Settings().RepManips, Dir() + "manips/");
    EXPECT_EQ(Ws().Settings().RecentFiles[0], Dir() + "manips/essai.dcm");
    EXPECT_EQ(Ws().Title(), "Pexaro - " + Dir() + "manips/essai.dcm");
    EXPECT_TRUE(Ws().Save());
}

// A document written by another version without the naming of data files opens
// with the default naming; the file itself is left as it was until it is saved.
TEST_F(WorkspaceTest, AnOlderDocumentWithoutExecutionOptionsOpensWithTheirDefaults) {
    std::string text = ReadFileBytes(Dir() + "app/Prototype.dcm");
    const size_t format = text.find("  <FORMATNOMFICHIERSSAVE");
    ASSERT_NE(format, std::string::npos);
    // Erases from the start of the line through its newline, so the document reads as one written
    // without that element.
    text.erase(format, text.find('\n', format) - format + 1);
    WriteFileAtomic(Dir() + "ancien.dcm", text);
    Ws().Open(Dir() + "ancien.dcm");
    ASSERT_EQ(Ws().OpenNotes().size(), 1u);
    EXPECT_EQ(Ws().OpenNotes()[0], "Format des fichiers de sauvegarde absent : le format par défaut (Nom canal + "
                                   "n°Session + n°Essai) est utilisé.");
    // The default naming is filled in memory without marking the document modified, and the file
    // on disk is left as it was.
    EXPECT_FALSE(Ws().Modified());
    TXMLFORMATNOMFICHIERSSAVEType f = Ws().Root().FORMATNOMFICHIERSSAVE();
    // The session name and subject flags sum to 0, and the channel name, session number and trial
    // number flags sum to 3.
    EXPECT_EQ(f.UseNOMST() + f.UseNOMSESSION(), 0);
    EXPECT_EQ(f.UseNOMCANAL() + f.UseNUMSESSION() + f.UseNUMESSAI(), 3);
    EXPECT_EQ(ReadFileBytes(Dir() + "ancien.dcm"), text);
    // The shipped template itself is complete, and names files the default way.
    Ws().Close();
    Ws().New();
    EXPECT_TRUE(Ws().OpenNotes().empty());
    EXPECT_EQ(Ws().Root().FORMATNOMFICHIERSSAVE().UseNOMSESSION(), 0);
    EXPECT_EQ(Ws().Root().FORMATNOMFICHIERSSAVE().UseNOMST(), 0);
}

TEST_F(WorkspaceTest, OpenSetsTheExperimentDirectoryAndTheRecentFiles) {
    ForceDirectories(Dir() + "x");
    std::array<std::string, 6> paths;
    for (size_t i = 0; i < paths.size(); ++i) {
        paths[i] = Dir() + "x/d" + std::to_string(i) + ".dcm";
        WriteFileAtomic(paths[i], ReadFileBytes(Dir() + "app/Prototype.dcm"));
    }
    for (const auto& p : paths) Ws().Open(p);
    EXPECT_EQ(Ws().Settings().RepManips, Dir() + "x/");
    // Six distinct documents: the oldest is dropped, in memory and in the settings file.
    const std::array<std::string, 5> expected = {paths[5], paths[4], paths[3], paths[2], paths[1]};
    EXPECT_EQ(Ws().Settings().RecentFiles, expected);
    // The list is also written to the settings file, under section PEXA2 as Fichier1 to Fichier5.
    TIniFile ini(Dir() + "Pexaro2.ini");
    EXPECT_EQ(ini.ReadString("PEXA2", "Fichier1"), paths[5]);
    EXPECT_EQ(ini.ReadString("PEXA2", "Fichier5"), paths[1]);
    // Opening one again does not move it.
    Ws().Open(paths[3]);
    EXPECT_EQ(Ws().Settings().RecentFiles, expected);
}

TEST_F(WorkspaceTest, FailedOpenKeepsTheOpenDocument) {
    Ws().New();
    Ws().Root().EXPERIENCE().SetNOM("en cours");
    // The failed Open throws, and the document already open keeps its unsaved change.
    EXPECT_THROW(Ws().Open(Dir() + "absent.dcm"), EPexaro);
    EXPECT_EQ(Ws().Root().EXPERIENCE().NOM(), "en cours");
    // A failed Open does not add the path to the recent files.
    EXPECT_EQ(Ws().Settings().RecentFiles[0], "");
}

TEST_F(WorkspaceTest, CloseLeavesNothingOpen) {
    Ws().New();
    Ws().Close();
    EXPECT_FALSE(Ws().IsOpen());
    EXPECT_FALSE(Ws().Modified());
    EXPECT_EQ(Ws().Title(), "Pexaro");
}

}  // namespace
}  // namespace pexaro
