/*
 * Tests the execution page's generation and compilation of ADbasic sources for each marked trial
 * type. The fixture copies exp.dcm, writes an executable shell script as the ADbasic compiler,
 * points the settings at its directory, then builds, shows and activates a TExecFrame on the
 * opened workspace. Each test drives the page through its methods, its buttons or its keys. It
 * reads the outcome from the message pane, the BinSources list and the texts recorded by the fake
 * dialogs.
 */
#include "gui/execution/exec_frame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "core/base/files.h"
#include "core/workspace/workspace.h"
#include "gui/common/job_runner.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

// The execution page on a copy of the fixed experiment, with a compiler of the
// test's own that fails on the trial type "Perturbation".
class ExecFrameTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        const std::string document = CopyExperience("exp.dcm");
        ForceDirectories(Dir() + "adbasic");
        const std::string compiler = Dir() + "adbasic/ADbasicCompiler";
        // The script takes the source path as its second argument. A source containing ATTENTE
        // makes it sleep 60 s, which keeps a compilation running for the cancellation test. A path
        // containing Perturbation gets a tab-separated .ERR file beside it and exit status 1. Any
        // other source gets an empty .T91 beside it.
        WriteFileAtomic(compiler,
                        "#!/bin/sh\nsrc=\"$2\"; base=\"${src%.BAS}\"\n"
                        "grep -q ATTENTE \"$src\" && sleep 60\n"
                        "case \"$src\" in *Perturbation*) printf 'f\\t12\\tIF ()\\tCondition vide\\r\\n' > \"$base.ERR\"; "
                        "exit 1;; esac\n: > \"$base.T91\"\n");
        ::chmod(compiler.c_str(), 0755);
        TSettings settings = FreshSettings();
        // The directory that holds ADbasicCompiler, kept with the trailing slash that Dir() +
        // "adbasic/" has.
        settings.RepADBasic = Dir() + "adbasic/";
        settings.adBasicVersion = 5;
        OpenWorkspace(settings, document);
        // frame_ is declared after dialogs_ and events_, so it is destroyed first while both are
        // still alive.
        frame_ = std::make_unique<TExecFrame>(*workspace_, events_);
        frame_->show();
        // After activation the trial type list is expected to hold the document's two trial types.
        frame_->ActivatePage();
    }
    QString Messages() { return frame_->Messages()->toPlainText(); }
    // Item texts are taken in list order; the tests sort them before comparing, so they never rely
    // on that order.
    QStringList Files() {
        QStringList names;
        for (int i = 0; i < frame_->BinSources()->count(); ++i) names << frame_->BinSources()->item(i)->text();
        return names;
    }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TExecFrame> frame_;
};

// The two messages differ only in the final "e" of "sélectionné". The expected order therefore
// pins which text Generate gives and which Compile gives.
TEST_F(ExecFrameTest, NothingMarkedIsSaidForBothActions) {
    EXPECT_EQ(frame_->TrialTypeList()->count(), 2);
    frame_->Generate();
    frame_->Compile();
    EXPECT_EQ(dialogs_.informed, (QStringList{"Aucune séquence type de sélectionné !",
                                              "Aucune séquence type de sélectionnée !"}));
}

TEST_F(ExecFrameTest, GenerationThenCompilationShowTheirMessagesAndTheFiles) {
    // Nothing is marked at the start, so inverting the marks marks both trial types.
    frame_->InvertMarks();
    frame_->findChild<QPushButton*>("GeneSpeedButton")->click();
    EXPECT_TRUE(Messages().startsWith("GENERATION DU CODE ADBASIC"));
    EXPECT_TRUE(Messages().contains("Traitement de la séquence type : \"Repos\""));
    QStringList files = Files();
    files.sort();
    // After generation the list holds the two .BAS sources and two "?" entries.
    EXPECT_EQ(files, (QStringList{"?", "?", "Perturbation.BAS", "Repos.BAS"}));

    frame_->findChild<QPushButton*>("CompSpeedButton")->click();
    const QString text = Messages();
    EXPECT_TRUE(text.contains("COMPILATION DU CODE ADBASIC"));
    // The error file's fields each on a line, the line number said as such, then the verdicts.
    EXPECT_TRUE(text.contains("f\nligne 12\nIF ()\nCondition vide\n\n   ***   Compilation KO")) << text.toStdString();
    EXPECT_TRUE(text.contains("   ***   Compilation OK"));
    files = Files();
    files.sort();
    // Repos gains its .T91 and one "?" goes. Perturbation gets none because the compiler exited
    // with status 1.
    EXPECT_EQ(files, (QStringList{"?", "Perturbation.BAS", "Repos.BAS", "Repos.T91"}));

    // Delete key on a source: after confirmation, its process file goes too.
    const auto items = frame_->BinSources()->findItems("Repos.BAS", Qt::MatchExactly);
    frame_->BinSources()->setCurrentItem(items.first());
    // The answer is queued before the key press so that the confirmation asked by Delete finds it.
    dialogs_.answers.push_back(QMessageBox::Yes);
    QTest::keyClick(frame_->BinSources(), Qt::Key_Delete);
    EXPECT_EQ(dialogs_.asked, QStringList{"Etes-vous certain de vouloir supprimer ce fichier ?"});
    EXPECT_FALSE(FileExists(Dir() + "BinSources/Repos.T91"));
    EXPECT_FALSE(Files().contains("Repos.BAS"));
}

TEST_F(ExecFrameTest, MissingCompilerIsReported) {
    // Without the script, compiling must stop at the check for the compiler. The message still
    // names ADBasic.exe.
    DeleteFileIfExists(Dir() + "adbasic/ADbasicCompiler");
    // One trial type is marked so that Compile gets past the "nothing selected" check.
    frame_->CheckTrialType(0);
    frame_->Compile();
    EXPECT_EQ(dialogs_.errors, QStringList{"le fichier \"ADBasic.exe\" à exécuter n'existe pas"});
}

// Compilation runs beside the page: while it runs the page answers, its buttons
// and lists are out of reach, and "Annuler" in the progress dialog stops the
// compiler and says so; the page is usable again after.
TEST_F(ExecFrameTest, ACompilationRunsBesideThePageAndCanBeCancelled) {
    frame_->InvertMarks();
    frame_->Generate();
    // Overwriting Repos.BAS with ATTENTE makes the script sleep, so the compilation is still
    // running when the ticker fires.
    WriteFileAtomic(Dir() + "BinSources/Repos.BAS", "ATTENTE\r\n");
    // With no delay, the ticker can find the progress dialog from its first ticks.
    frame_->Runner()->SetDialogDelay(0);
    auto* compile = frame_->findChild<QPushButton*>("CompSpeedButton");
    int ticks = 0;
    bool disabledWhileRunning = true;
    int ticksWhileRunning = 0;
    QTimer ticker;
    // The ticker fires every 20 ms while click() blocks. That it fires at all shows the page keeps
    // handling events during the compilation. Only ticks while Runner() reports Running count
    // toward the checks.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (!frame_->Runner()->Running()) return;
        ++ticksWhileRunning;
        disabledWhileRunning = disabledWhileRunning && !compile->isEnabled() && !frame_->TrialTypeList()->isEnabled();
        QProgressDialog* dialog = frame_->Runner()->Dialog();
        // On the fifth tick the dialog's push button is clicked, which is taken to be "Annuler".
        if (ticks == 5 && dialog) dialog->findChild<QPushButton*>()->click();
    });
    ticker.start(20);
    // click() returns only once the compilation has ended or been cancelled.
    compile->click();
    ticker.stop();

    // The first five ticks all fell inside the run, so the cancel click happened while the
    // compiler was sleeping.
    EXPECT_GE(ticksWhileRunning, 5);
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(compile->isEnabled());
    EXPECT_TRUE(Messages().endsWith(
        "Opération annulée : les séquences types déjà traitées le restent, les suivantes ne sont pas traitées."))
        << Messages().toStdString();
    EXPECT_FALSE(Messages().contains("Compilation OK"));
    EXPECT_TRUE(dialogs_.errors.isEmpty());
}

}  // namespace
}  // namespace pexaro::gui
