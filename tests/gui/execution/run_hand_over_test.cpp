// The execution page hands a test or a subject's sessions over to the executor:
// "Run.sh" written, the document saved and closed, the script started and the
// workstation ended — here with the start and the end replaced by the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "core/description/trial_types.h"
#include "core/model/root.h"
#include "gui/app/pexa_form.h"
#include "gui/common/qt_text.h"
#include "gui/execution/exec_frame.h"
#include "gui/execution/run_sujet_form.h"
#include "gui/monitor/calib_monitor_form.h"
#include "support/fake_dialogs.h"
#include "support/temp_dir.h"

namespace pexaro::gui {
namespace {

// The fixture builds an application directory holding Prototype.dcm and an executable Execute. It
// copies experience.dcm under a name with an apostrophe and an accented letter. It then creates a
// TPexaForm whose TRunLaunch records the script and directory, answers startSucceeds_, and counts
// each end of the workstation.
class RunHandOverTest : public pexaro::test::TempDirTest {
public:
    void SetUp() override {
        TempDirTest::SetUp();
        // The application directory of the test: the real one's template, and an executor.
        app_ = Dir() + "app dir/";
        ForceDirectories(app_);
        WriteFileAtomic(app_ + "Prototype.dcm", ReadFileBytes(std::string(PEXARO_APP_DIR) + "Prototype.dcm"));
        // Execute only has to exist and be executable: the tests check that its path is written
        // into Run.sh, and the recorded launch never runs it.
        WriteFileAtomic(app_ + "Execute", "#!/bin/sh\n");
        ::chmod((app_ + "Execute").c_str(), 0755);
        ForceDirectories(Dir() + "manip");
        // The apostrophe in the file name forces the '\'' quoting that Expected builds.
        document_ = Dir() + "manip/l'expé.dcm";
        WriteFileAtomic(document_, ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm"));

        // Pexaro2.ini sits in the temporary directory so the test can read back the window
        // placement written before the end.
        TSettings settings = ReadSettings(Dir() + "Pexaro2.ini", {PEXARO_APP_DIR, Dir() + "home"}).Settings;
        settings.RepRacine = app_;
        settings.RepManips = Dir() + "manip/";
        form_ = std::make_unique<TPexaForm>(settings);
        // The first callable receives the script and its working directory and reports whether the
        // start succeeded. The second counts the ends.
        form_->SetRunLaunch(TRunLaunch{[this](const QString& script, const QString& directory) {
                                           started_ << script << directory;
                                           return startSucceeds_;
                                       },
                                       [this] { ++quits_; }});
        form_->showNormal();
        // A fixed normal geometry gives known values for width, top and Maximized in the settings.
        form_->setGeometry(40, 50, 900, 650);
    }
    void TearDown() override {
        // Clearing the modified flag means destroying the form finds no unsaved change to deal
        // with.
        if (form_->Workspace().IsOpen()) form_->Workspace().Document().SetModified(false);
        form_.reset();
        TempDirTest::TearDown();
    }
    TExecFrame* OpenOnExecution() {
        EXPECT_TRUE(form_->OpenPath(QPath(document_), TPageId::Execution));
        form_->GoToPage(TPageId::Execution);
        return Frame();
    }
    // The first TExecFrame under the form; the page holds one.
    TExecFrame* Frame() { return form_->findChild<TExecFrame*>(); }
    void Click(const char* button) { Frame()->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
    // An empty string when Run.sh was never written, which the refusal tests compare against.
    std::string Script() { return FileExists(Dir() + "manip/Run.sh") ? ReadFileBytes(Dir() + "manip/Run.sh") : ""; }
    std::string Expected(const std::string& tail) {
        // Each argument is wrapped in single quotes, and the apostrophe in the document name is
        // written as '\''. tail carries the mode and its own quoted arguments.
        return "#!/bin/sh\n'" + app_ + "Execute' '" + Dir() + "manip/l'\\''expé.dcm' " + tail + "\n";
    }
    // Answers the run dialog once it is on the screen, then closes it with OK.
    void AnswerRunDialog(std::function<void(TRunSujetForm*)> answer) {
        // A zero-delay shot runs in the modal dialog's event loop, after the dialog is on screen,
        // because Click blocks until the dialog closes. The answer is applied before accept().
        QTimer::singleShot(0, form_.get(), [this, answer] {
            TRunSujetForm* dialog = Frame()->RunSujetForm();
            answer(dialog);
            dialog->accept();
        });
    }
    // Handed over means the launch received the script and the end ran exactly once.
    bool HandedOver() const { return !started_.isEmpty() && quits_ == 1; }

    test::TFakeDialogs dialogs_;
    std::unique_ptr<TPexaForm> form_;
    std::string app_, document_;
    QStringList started_;
    bool startSucceeds_ = true;
    int quits_ = 0;
};

TEST_F(RunHandOverTest, TestSavesTheDocumentWritesRunShClosesAndEnds) {
    TExecFrame* frame = OpenOnExecution();
    // Renaming the experience marks the document modified and leaves a text to look for in the
    // saved file.
    form_->Workspace().Root().EXPERIENCE().SetNOM("Avant le test");
    ASSERT_TRUE(form_->Workspace().Modified());
    // Trial type index 1 is marked, which appears as '1' after 'TEST' in the script.
    frame->CheckTrialType(1);
    Click("TestSpeedButton");

    EXPECT_EQ(Script(), Expected("'TEST' '1'"));
    // The document on disk holds the new name, so it was saved before being handed over.
    EXPECT_NE(ReadFileBytes(document_).find("Avant le test"), std::string::npos);
    EXPECT_FALSE(form_->Workspace().IsOpen());
    // The launch gets the script path and the document's directory as strings built by QPath.
    EXPECT_EQ(started_, (QStringList{QPath(Dir() + "manip/Run.sh"), QPath(Dir() + "manip/")}));
    EXPECT_EQ(quits_, 1);
    // The window's placement is in the settings before the program ends.
    TIniFile ini(Dir() + "Pexaro2.ini");
    EXPECT_EQ(ini.ReadString("PEXA2", "Maximized", ""), "0");
    EXPECT_EQ(ini.ReadString("PEXA2", "width", ""), std::to_string(form_->width()));
    EXPECT_EQ(ini.ReadString("PEXA2", "Top_Position", ""), std::to_string(form_->geometry().top()));
    EXPECT_TRUE(dialogs_.informed.isEmpty() && dialogs_.errors.isEmpty()) << dialogs_.errors.join("|").toStdString();
}

// Each refusal leaves the document open as it was and hands nothing over.
TEST_F(RunHandOverTest, TestsThatCannotBeHandedOverChangeNothing) {
    // Each case is a label, a preparation run after opening, and the informed and error texts
    // expected.
    struct TCase {
        const char* What;
        std::function<void(RunHandOverTest&)> Prepare;
        QStringList Informed, Errors;
    };
    const TCase cases[] = {
        {"nothing marked", [](RunHandOverTest&) {}, {"Aucune séquence type de sélectionnée !"}, {}},
        {"no executor",
         [](RunHandOverTest& t) {
             // The executor is deleted before a trial type is marked, so the refusal comes from
             // the missing executor and not from an empty selection.
             DeleteFileIfExists(t.app_ + "Execute");
             t.Frame()->CheckTrialType(0);
         },
         {},
         {QString::fromStdString("Le programme d'exécution \"" + app_ + "Execute\" est introuvable : vérifiez le "
                                 "répertoire de l'application dans Options > Configuration.")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        dialogs_.informed.clear();
        dialogs_.errors.clear();
        // The document is reopened each round; the previous refusal left it open and unchanged.
        OpenOnExecution();
        c.Prepare(*this);
        Click("TestSpeedButton");
        EXPECT_EQ(dialogs_.informed, c.Informed);
        EXPECT_EQ(dialogs_.errors, c.Errors);
        EXPECT_TRUE(form_->Workspace().IsOpen());
        EXPECT_EQ(Script(), "");
        EXPECT_TRUE(started_.isEmpty());
    }
}

// A new document has no file the executor could read: without a name, no run.
TEST_F(RunHandOverTest, ANewDocumentWhoseNameIsRefusedIsNotRun) {
    // A new document has no file name. One trial type is created so that index 0 can be marked.
    ASSERT_TRUE(form_->New());
    CreateTrialType(form_->Workspace().Root());
    form_->GoToPage(TPageId::Execution);
    Frame()->CheckTrialType(0);
    Click("TestSpeedButton");
    // The save dialog was shown once and, with no name queued, gave none, so the run was refused.
    EXPECT_EQ(dialogs_.saveDialogs, 1);
    EXPECT_TRUE(form_->Workspace().IsOpen());
    EXPECT_FALSE(FileExists(app_ + "Run.sh"));
    EXPECT_TRUE(started_.isEmpty());

    // Given a name, it is saved there and run from there.
    dialogs_.saveNames.push_back(QPath(Dir() + "manip/nouveau.dcm"));
    Click("TestSpeedButton");
    EXPECT_TRUE(FileExists(Dir() + "manip/nouveau.dcm"));
    // The document name has no apostrophe, so no '\'' quoting appears. The only trial type is
    // index 0.
    EXPECT_EQ(Script(), "#!/bin/sh\n'" + app_ + "Execute' '" + Dir() + "manip/nouveau.dcm' 'TEST' '0'\n");
    EXPECT_TRUE(HandedOver());
}

TEST_F(RunHandOverTest, AScriptThatCannotStartIsSaidAndTheDocumentComesBack) {
    // The recorded launch now reports failure to start.
    startSucceeds_ = false;
    OpenOnExecution()->CheckTrialType(0);
    Click("TestSpeedButton");
    EXPECT_EQ(dialogs_.errors,
              QStringList{QString::fromStdString("Le script d'exécution \"" + Dir() + "manip/Run.sh\" n'a pas pu être lancé.")});
    EXPECT_EQ(quits_, 0);
    EXPECT_TRUE(form_->Workspace().IsOpen());
    // After the failed start the document is back on the execution page and the end never ran.
    EXPECT_EQ(form_->CurrentPage(), TPageId::Execution);
}

TEST_F(RunHandOverTest, SeveralSessionsGoInTheChosenOrder) {
    OpenOnExecution();
    // Subject index 1 is chosen in several-sessions mode. The second session row is added first
    // and then every remaining one, giving the order '(1-0)' of zero-based session indices.
    AnswerRunDialog([](TRunSujetForm* d) {
        d->SujetsCB()->setCurrentIndex(1);
        d->RunSessionMode()->button(1)->click();
        d->SessionsLB()->item(1)->setSelected(true);
        d->addSPClick();
        d->addAllSPClick();
    });
    Click("ExecSpeedButton");
    // 'EXEC' is followed by the subject's index and, in parentheses, the chosen sessions joined by
    // '-'.
    EXPECT_EQ(Script(), Expected("'EXEC' '1' '(1-0)'"));
    EXPECT_TRUE(HandedOver());
    EXPECT_FALSE(form_->Workspace().IsOpen());
}

TEST_F(RunHandOverTest, SubjectRunsThatAreNotValidDoNothing) {
    struct TCase {
        const char* What;
        std::function<void(TRunSujetForm*)> Answer;
        QStringList Informed;
    };
    const TCase cases[] = {
        // S01's first session has all its trials done.
        {"all done",
         [](TRunSujetForm* d) {
             d->SujetsCB()->setCurrentIndex(0);
             d->SessionsCB()->setCurrentIndex(0);
         },
         {"La session est totalement effectuée !"}},
        {"no session", [](TRunSujetForm* d) { d->SujetsCB()->setCurrentIndex(0); }, {}},
        {"no subject", [](TRunSujetForm*) {}, {}},
        {"several, none chosen",
         [](TRunSujetForm* d) {
             d->SujetsCB()->setCurrentIndex(0);
             d->SessionsCB()->setCurrentIndex(0);
             d->RunSessionMode()->button(1)->click();
         },
         {}},
    };
    // Opened once for all cases, since each refusal leaves the document open.
    OpenOnExecution();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        dialogs_.informed.clear();
        AnswerRunDialog(c.Answer);
        Click("ExecSpeedButton");
        EXPECT_EQ(dialogs_.informed, c.Informed);
        EXPECT_EQ(Script(), "");
        EXPECT_TRUE(form_->Workspace().IsOpen());
    }
    // Cancel never runs anything, whatever was chosen.
    QTimer::singleShot(0, form_.get(), [this] {
        Frame()->RunSujetForm()->SujetsCB()->setCurrentIndex(1);
        Frame()->RunSujetForm()->SessionsCB()->setCurrentIndex(0);
        Frame()->RunSujetForm()->reject();
    });
    Click("ExecSpeedButton");
    EXPECT_EQ(Script(), "");
    EXPECT_TRUE(started_.isEmpty());
}

TEST_F(RunHandOverTest, ASingleSessionRunsAlone) {
    OpenOnExecution();
    AnswerRunDialog([](TRunSujetForm* d) {
        d->SujetsCB()->setCurrentIndex(0);
        d->SessionsCB()->setCurrentIndex(1);
    });
    Click("ExecSpeedButton");
    // A single session is passed as its bare zero-based index, with no parentheses.
    EXPECT_EQ(Script(), Expected("'EXEC' '0' '1'"));
    EXPECT_TRUE(HandedOver());
}

// The monitor opens modally over the page; this application directory has no
// calibration process, which the monitor says instead of exchanging.
TEST_F(RunHandOverTest, CalibrationAndMonitoringOpensTheMonitor) {
    // Click blocks while the monitor is modal, so the zero-delay shot runs inside its event loop
    // and can reach it through activeModalWidget.
    OpenOnExecution();
    QString title;
    QTimer::singleShot(0, [&] {
        auto* monitor = qobject_cast<TCalibMonitorForm*>(QApplication::activeModalWidget());
        ASSERT_NE(monitor, nullptr);
        title = monitor->windowTitle();
        // qWaitFor keeps events flowing for up to 5 s, first until the monitor's error arrives and
        // then until its exchange has stopped, before rejecting it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs_.errors.isEmpty(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor->Exchanging(); }, 5000));
        monitor->reject();
    });
    Click("CalibMonSpeedButton");
    EXPECT_EQ(title, "Calibration et Monitoring");
    ASSERT_EQ(dialogs_.errors.size(), 1);
    // The expected text has two spaces before the quoted function name.
    EXPECT_TRUE(dialogs_.errors[0].startsWith("Erreur ADWinPro - Erreur dans la fonction  \"LoadProcess\""))
        << dialogs_.errors[0].toStdString();
    EXPECT_TRUE(form_->Workspace().IsOpen());
}

}  // namespace
}  // namespace pexaro::gui
