/*
 * Drives the main window through its actions: opening and closing documents, saving, the
 * recent-file list, command-line arguments, quitting, the summary page, help, and the description
 * menus. Each window reads its settings from a file in the temporary directory and keeps its
 * experiment files there too. The fake dialogs supply queued save names and button answers, and
 * record every question, error and notice. State carries from one step of a test to the next, so
 * several tests build a fresh window with NewForm.
 */
#include "gui/app/pexa_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "core/base/files.h"
#include "core/model/root.h"
#include "support/fake_dialogs.h"
#include "gui/app/help_frame.h"
#include "gui/common/function_menus.h"
#include "gui/common/page.h"
#include "support/temp_dir.h"

namespace pexaro::gui {
namespace {

// A main window on its own settings file and experiment directory.
class PexaFormTest : public pexaro::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        NewForm();
    }
    void TearDown() override {
        // Clears the modified flag before the window is destroyed, so an edited document leaves no
        // pending changes for the teardown to ask about or save.
        form_->Workspace().Document().SetModified(false);
        form_.reset();
        TempDirTest::TearDown();
    }
    // A fresh window, as at a new start of the program.
    void NewForm() {
        if (form_) form_->Workspace().Document().SetModified(false);
        form_.reset();
        // The program folder comes from the build, while the home folder lies in the temporary
        // directory.
        TSettings settings = ReadSettings(Dir() + "Pexaro2.ini", {PEXARO_APP_DIR, Dir() + "home"}).Settings;
        // Points the experiment folder at the temporary directory.
        settings.RepManips = Dir();
        form_ = std::make_unique<TPexaForm>(settings);
        form_->resize(1000, 700);
        // The window is shown because tests check the visibility of its menus, panels and window.
        form_->show();
    }
    TPexaForm& Form() { return *form_; }
    QAction* Act(const char* name) { return Form().Action(QString::fromLatin1(name)); }
    // A protocol document on disk, copied from the demo.
    QString Demo(const std::string& name) {
        // Each call rewrites the file from the demo, which also undoes any change saved into it
        // earlier.
        WriteFileAtomic(Dir() + name, ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm"));
        return QString::fromStdString(Dir() + name);
    }
    void SetName(const std::string& name) { Form().Workspace().Root().EXPERIENCE().SetNOM(name); }
    std::string Name() { return Form().Workspace().Root().EXPERIENCE().NOM(); }
    bool SaveEnabledAfterTimer() {
        // The Save action's enabled state is checked after a 300 ms wait, as the name says it
        // follows a timer rather than each edit.
        QTest::qWait(300);
        return Act("EnregistrerAction")->isEnabled();
    }

    test::TFakeDialogs dialogs_;
    std::unique_ptr<TPexaForm> form_;
};

TEST_F(PexaFormTest, ActionsFollowTheOpenAndClosedStates) {
    const char* fileActions[] = {"EnregistrerAction", "EnregistrerSousAction", "PrintAction", "ViewBeforePrintAction",
                                 "FermerAction"};
    auto expectState = [&](bool open) {
        EXPECT_EQ(Act("NouveauAction")->isEnabled(), !open);
        EXPECT_EQ(Act("OuvrirAction")->isEnabled(), !open);
        for (const char* a : fileActions) EXPECT_EQ(Act(a)->isEnabled(), open) << a;
        EXPECT_EQ(Form().GoToMenu()->menuAction()->isVisible(), open);
    };
    expectState(false);
    // New is expected to succeed without any dialog answer queued.
    ASSERT_TRUE(Form().New());
    expectState(true);
    EXPECT_EQ(Form().CurrentPage(), TPageId::ParamGene);
    EXPECT_EQ(Form().windowTitle(), "Pexaro");  // New leaves the title alone
    ASSERT_TRUE(Form().CloseDocument());
    expectState(false);
}

TEST_F(PexaFormTest, ShortcutsAndCaptionsAreThoseUsersKnow) {
    struct TCase {
        const char* action;
        const char* caption;
        QKeySequence shortcut;
    };
    const TCase cases[] = {
        {"NouveauAction", "Nouveau", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"OuvrirAction", "Ouvrir ...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"EnregistrerAction", "Enregistrer", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"FermerAction", "Fermer", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"QuitterAction", "Quitter", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"AllerAInfoAction", "Résumé", QKeySequence(Qt::Key_F1)},
        {"AllerAOptionsExecAction", "Options d'éxecution", QKeySequence(Qt::Key_F6)},
        {"AllerAInspecAction", "Inspection", QKeySequence(Qt::Key_F8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_NE(Act(c.action), nullptr);
        EXPECT_EQ(Act(c.action)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Act(c.action)->shortcut(), c.shortcut);
    }
    EXPECT_EQ(Act("AllerAInspecAction")->statusTip(), "Aller à Inspection");
}

TEST_F(PexaFormTest, NewEditSaveAsCloseThenTheRecentFileReopensIt) {
    ASSERT_TRUE(Form().New());
    SetName("Préhension");
    EXPECT_TRUE(SaveEnabledAfterTimer());

    // Save on a new document asks for a name; the template is never overwritten.
    const std::string templateBytes = ReadFileBytes(Form().Workspace().TemplatePath());
    dialogs_.saveNames.push_back(QString::fromStdString(Dir() + "prehension.dcm"));
    ASSERT_TRUE(Form().Save());
    EXPECT_EQ(dialogs_.saveDialogs, 1);
    EXPECT_EQ(dialogs_.lastFilter, "Fichiers Pexaro (*.dcm)");
    EXPECT_EQ(ReadFileBytes(Form().Workspace().TemplatePath()), templateBytes);
    EXPECT_EQ(Form().windowTitle(), QString::fromStdString("Pexaro - " + Dir() + "prehension.dcm"));
    // The save cleared the modified flag, so Save turns disabled once the timer has run.
    EXPECT_FALSE(SaveEnabledAfterTimer());

    ASSERT_TRUE(Form().CloseDocument());
    EXPECT_EQ(Form().windowTitle(), "Pexaro");
    // RecentFileAction1 holds the most recently closed document.
    QAction* recent = Act("RecentFileAction1");
    EXPECT_EQ(recent->text(), QString::fromStdString(Dir() + "prehension.dcm"));
    recent->trigger();
    ASSERT_TRUE(Form().Workspace().IsOpen());
    EXPECT_EQ(Name(), "Préhension");
    // No document is open when the recent file is triggered, so nothing is asked.
    EXPECT_TRUE(dialogs_.asked.isEmpty());
}

TEST_F(PexaFormTest, CancellingTheNameKeepsANewDocumentOpenAndModified) {
    ASSERT_TRUE(Form().New());
    SetName("x");
    // No save name is queued, so the save dialog acts as cancelled and Save returns false.
    EXPECT_FALSE(Form().Save());
    EXPECT_EQ(dialogs_.saveDialogs, 1);
    EXPECT_TRUE(Form().Workspace().Modified());
    // Closing asks for the name too; cancelling it keeps the document rather than losing it.
    EXPECT_FALSE(Form().CloseDocument());
    EXPECT_TRUE(Form().Workspace().IsOpen());
}

// A document that already has a file name is saved on close with no question and no save dialog.
TEST_F(PexaFormTest, CloseSavesAModifiedDocumentWithoutAQuestion) {
    ASSERT_TRUE(Form().OpenPath(Demo("a.dcm")));
    SetName("changé");
    ASSERT_TRUE(Form().CloseDocument());
    EXPECT_TRUE(dialogs_.asked.isEmpty());
    EXPECT_EQ(dialogs_.saveDialogs, 0);
    EXPECT_NE(ReadFileBytes(Dir() + "a.dcm").find("NOM=\"changé\""), std::string::npos);
}

// A recent file over a modified document asks first: "Oui" saves it, "Non" drops
// its changes, "Annuler" keeps it open with them.
TEST_F(PexaFormTest, RecentFileOverAModifiedDocumentAsksFirst) {
    struct TCase {
        QMessageBox::StandardButton Answer;
        bool Opened;  // b replaced a
        bool Saved;   // a's change reached its file
    };
    // Each case is traced through the same steps: Yes opens b and saves a, No opens b and drops
    // a's change, and Cancel stays on a with its change unsaved.
    for (const TCase& c : {TCase{QMessageBox::Yes, true, true}, TCase{QMessageBox::No, true, false},
                           TCase{QMessageBox::Cancel, false, false}}) {
        const QString a = Demo("a.dcm"), b = Demo("b.dcm");
        // Opening b before a makes b the second recent entry.
        ASSERT_TRUE(Form().OpenPath(b));
        ASSERT_TRUE(Form().CloseDocument());
        ASSERT_TRUE(Form().OpenPath(a));
        SetName("modifié");
        dialogs_.asked.clear();
        dialogs_.answers = {c.Answer};
        Act("RecentFileAction2")->trigger();  // b, opened before a
        EXPECT_EQ(dialogs_.asked, QStringList{"Souhaitez-vous enregistrer les modifications de \"a.dcm\" avant "
                                              "d'ouvrir \"b.dcm\" ?"});
        // Streaming c.Answer names the failing case in the failure message.
        EXPECT_EQ(Form().Workspace().Document().FileName(), (c.Opened ? b : a).toStdString()) << c.Answer;
        EXPECT_EQ(ReadFileBytes(a.toStdString()).find("modifié") != std::string::npos, c.Saved) << c.Answer;
        if (!c.Opened) {
            EXPECT_TRUE(Form().Workspace().Modified());
        }
        // Clears the change so the close below does not save it into a before the next case.
        Form().Workspace().Document().SetModified(false);
        ASSERT_TRUE(Form().CloseDocument());
    }
}

// Six documents are opened, but the list has only five slots.
TEST_F(PexaFormTest, SixthDocumentDropsTheOldestRecentEntryAndEntriesNeverMove) {
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        paths << Demo("d" + std::to_string(i) + ".dcm");
        ASSERT_TRUE(Form().OpenPath(paths.back()));
    }
    // Reopening paths[3], which is already listed, must not move it to the front.
    Form().OpenPath(paths[3]);  // already listed: stays where it is
    // The list runs newest first and stops at paths[1]; paths[0] was the oldest and has dropped
    // off.
    const QStringList expected = {paths[5], paths[4], paths[3], paths[2], paths[1]};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Act(QString("RecentFileAction%1").arg(i + 1).toLatin1())->data().toString(), expected[i]);
}

TEST_F(PexaFormTest, MissingRecentFileIsReported) {
    ASSERT_TRUE(Form().OpenPath(Demo("gone.dcm")));
    ASSERT_TRUE(Form().CloseDocument());
    DeleteFileIfExists(Dir() + "gone.dcm");
    Act("RecentFileAction1")->trigger();
    // The message quotes the full path, and no document is opened in its place.
    EXPECT_EQ(dialogs_.informed, QStringList{QString::fromStdString("Le fichier \"" + Dir() + "gone.dcm\" n'existe pas !")});
    EXPECT_FALSE(Form().Workspace().IsOpen());
}

TEST_F(PexaFormTest, CommandLineChoosesTheFirstPage) {
    struct TCase {
        QStringList arguments;
        bool opened;
        TPageId page;
        int testIndex;
    };
    const QString demo = Demo("cl.dcm");
    const TCase cases[] = {
        {{demo}, true, TPageId::Infos, -1},
        {{demo, "TEST", "1"}, true, TPageId::Execution, 1},
        {{demo, "TEST", "2"}, true, TPageId::Execution, 2},  // the demo has no third trial type
        {{demo, "EXEC"}, true, TPageId::Execution, -1},
        {{QString::fromStdString(Dir() + "absent.dcm")}, false, TPageId::Infos, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A new window for each case keeps the open document and page of one case out of the next.
        NewForm();
        Form().ApplyCommandLine(c.arguments);
        EXPECT_EQ(Form().Workspace().IsOpen(), c.opened);
        if (c.opened) {
            EXPECT_EQ(Form().CurrentPage(), c.page);
        }
        EXPECT_EQ(Form().CommandLineTestIndex(), c.testIndex);
        // The execution page marks the trial type of the test, and only it.
        if (auto* list = Form().findChild<QListWidget*>("ListeSTCB"); list && c.opened) {
            for (int i = 0; i < list->count(); ++i)
                EXPECT_EQ(list->item(i)->checkState() == Qt::Checked, i == c.testIndex) << i;
        }
    }
}

TEST_F(PexaFormTest, BrokenDocumentIsReportedAndNothingOpens) {
    // Truncated XML with unclosed elements.
    WriteFileAtomic(Dir() + "broken.dcm", "<ROOT><EXPERIENCE>");
    EXPECT_FALSE(Form().OpenPath(QString::fromStdString(Dir() + "broken.dcm")));
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].contains("n'est pas un document XML bien formé")) << dialogs_.errors[0].toStdString();
    EXPECT_FALSE(Form().Workspace().IsOpen());
}

TEST_F(PexaFormTest, QuitAsksAboutAModifiedDocument) {
    ASSERT_TRUE(Form().OpenPath(Demo("q.dcm")));
    SetName("modifié");
    // Cancel to the quit question makes close() return false and keeps the window visible.
    dialogs_.answers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(Form().close());
    EXPECT_EQ(dialogs_.asked, QStringList{"Souhaitez-vous enregistrer avant de quitter ?"});
    EXPECT_TRUE(Form().isVisible());

    // Yes saves the document, after which the window may close.
    dialogs_.answers.push_back(QMessageBox::Yes);
    EXPECT_TRUE(Form().close());
    EXPECT_NE(ReadFileBytes(Dir() + "q.dcm").find("modifié"), std::string::npos);
    // The window placement is kept for the next start.
    EXPECT_NE(ReadFileBytes(Dir() + "Pexaro2.ini").find("Maximized=0"), std::string::npos);
}

TEST_F(PexaFormTest, SummaryShowsTheDocumentAsItIsNow) {
    ASSERT_TRUE(Form().OpenPath(Demo("s.dcm")));
    SetName("Nom pas encore enregistré");
    // The summary is built from the in-memory document, so an unsaved name already shows on it.
    Form().GoToPage(TPageId::Infos);
    auto* browser = Form().Page(TPageId::Infos)->findChild<QTextBrowser*>("InfosWebBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains("Nom pas encore enregistré"));
    EXPECT_TRUE(browser->toPlainText().contains("Pour i allant de 1 à 10"));
}

TEST_F(PexaFormTest, HelpGoesToThePanelOrToTheWindow) {
    // Help opens first in the docked panel, on a page and anchor picked by the number.
    Form().ShowHelp(7);
    ASSERT_TRUE(Form().HelpPanel()->isVisible());
    EXPECT_EQ(Form().HelpPanel()->Url().fragment(), "fichiers");
    EXPECT_TRUE(Form().HelpPanel()->Url().path().endsWith("Aide/Docs/optionExecution.html"));

    // The toggle moves help from the panel to a separate window and hides the panel.
    Form().HelpPanel()->findChild<QAction*>("BasculerButton")->trigger();
    EXPECT_FALSE(Form().HelpPanel()->isVisible());
    ASSERT_TRUE(Form().HelpWindow()->isVisible());
    EXPECT_EQ(Form().HelpWindow()->windowTitle(), "Aide de Pexaro");
    // While the window shows, help goes there.
    Form().ShowHelp(3);
    EXPECT_TRUE(Form().HelpWindow()->View()->Url().path().endsWith("Aide/Docs/description.html"));
    EXPECT_FALSE(Form().HelpPanel()->isVisible());
}

TEST_F(PexaFormTest, DescriptionTabRebuildsTheLibraryMenus) {
    ASSERT_TRUE(Form().OpenPath(Demo("m.dcm")));
    // The settings are changed after the document is opened; the description page reads them when
    // it is shown.
    TSettings& s = Form().Workspace().Settings();
    ForceDirectories(Dir() + "actions");
    WriteFileAtomic(Dir() + "actions/FinEssai.so", "x");
    s.RepActions = Dir() + "actions/";
    s.RepTraitements = Dir() + "vide/";
    Form().GoToPage(TPageId::Description);
    TFunctionMenus* menus = Form().FunctionMenus();
    // The single library file in the actions folder gives a single action, named after the file
    // without its extension.
    ASSERT_EQ(menus->ActionMenu()->actions().size(), 1);
    EXPECT_EQ(menus->ActionMenu()->actions()[0]->text(), "Affecter \"FinEssai\"");
    // The processing folder does not exist, so the user is told that no processing file is
    // present.
    EXPECT_EQ(dialogs_.informed, QStringList{"Aucun fichier \"Traitement\" n'est présent !"});
    // The channels of the document, then "temps".
    const auto channels = menus->ChannelMenu()->actions();
    ASSERT_EQ(channels.size(), 17);
    EXPECT_EQ(channels.front()->text(), "Force");
    EXPECT_EQ(channels.back()->objectName(), "ESMenuItemTime");
}

}  // namespace
}  // namespace pexaro::gui

