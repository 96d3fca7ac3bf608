// From the inspection page: the spectrum of a recorded channel, and the exports of
// a subject to text and to its analysis file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <cmath>
#include <filesystem>
#include <qcustomplot.h>

#include "core/analysis/analysis_reader.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"
#include "core/workspace/workspace.h"
#include "gui/analysis/spectrum_chart.h"
#include "gui/analysis/spectrum_form.h"
#include "gui/common/job_runner.h"
#include "gui/common/qt_text.h"
#include "gui/inspection/graphe_inspect_frame.h"
#include "gui/inspection/inspect_frame.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

namespace fs = std::filesystem;

// The demo (FEG 1000 Hz, Force at every event) with the first session of S01
// recorded: Force is a 50 Hz sine of amplitude 4 over 1000 samples.
class SpectrumExportTest : public pexaro::test::WorkspaceTest {
protected:
    // Copies the demo document into the test directory and writes ten events of Force and Position
    // for session 1 of S01. It then opens the workspace and shows the inspection page with S01
    // chosen, so every test starts on that folder's list of files.
    void SetUp() override {
        WorkspaceTest::SetUp();
        WriteFileAtomic(Dir() + "demo.dcm", ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm"));
        ForceDirectories(Dir() + "S01");
        std::vector<float> sine(1000);
        // Sample k is 4·sin(2π·50·k/1000). At 1000 Hz, the 1000 samples hold exactly 50 periods,
        // so the transform puts all of the signal in the ±50 Hz bins with no leakage into the
        // others.
        for (size_t k = 0; k < sine.size(); ++k) sine[k] = static_cast<float>(4 * std::sin(2 * M_PI * 50 * double(k) / 1000));
        for (int e = 1; e <= 10; ++e) {
            WriteSauFile(Dir() + "S01/Force_S1_E" + std::to_string(e) + ".sau", sine);
            // Position gets 500 samples of 1.5, half of Force's 1000, which the analysis test
            // later checks as a 500 Hz channel.
            WriteSauFile(Dir() + "S01/Position_S1_E" + std::to_string(e) + ".sau", std::vector<float>(500, 1.5f));
        }
        OpenWorkspace(FreshSettings(), Dir() + "demo.dcm");
        // The frame is built on the workspace opened just above and on events_, so it must come
        // after OpenWorkspace.
        frame_ = std::make_unique<TInspectFrame>(*workspace_, events_);
        frame_->resize(1100, 800);
        frame_->show();
        frame_->LoadPage();
        // ChooseFolder takes an index of the folder combo, which findText gives for S01.
        frame_->ChooseFolder(frame_->Folders()->findText("S01"));
    }

    // Errors, questions and information shown are collected here, and each question takes the next
    // entry of answers.
    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    // Declared last, the frame is destroyed before events_ and dialogs_, which it was given or may
    // still use.
    std::unique_ptr<TInspectFrame> frame_;
};

TEST_F(SpectrumExportTest, SpectrumOfARecordedChannel) {
    // Ticking one file adds exactly one graph, whose threshold combo starts at 0.0001 and is
    // changed to 0.001 before the spectrum is opened.
    frame_->SetTicked("Force_S1_E1.sau", true);
    ASSERT_EQ(frame_->Graphs().size(), 1u);
    TGrapheInspectFrame* graph = frame_->Graphs()[0];
    EXPECT_EQ(graph->ThresholdChoice()->currentText(), "0.0001");
    EXPECT_TRUE(graph->SpectrumButton()->isEnabled());
    graph->ThresholdChoice()->setCurrentText("0.001");
    std::unique_ptr<TSpectrumForm> form(graph->OpenSpectrum());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << S(dialogs_.errors.join("\n"));
    // df is FEG divided by the number of points: 1000 / 1000 = 1 Hz, as the title shows.
    EXPECT_EQ(form->windowTitle(), "TFD de Force_S1_E1 - 1000 points - df = 1");
    form->show();

    // Two peaks of half the amplitude at ±50 Hz, with the sine's phase (−π/2 at +50).
    QCPGraph* module = form->ModuleChart()->Graph();
    QCPGraph* phase = form->PhaseChart()->Graph();
    // 1000 keys in steps of df = 1 run from −499 to 500 (−499 + 999·1), with the top frequency of
    // 500 Hz at the upper end.
    ASSERT_EQ(module->dataCount(), 1000);
    EXPECT_DOUBLE_EQ(module->data()->at(0)->key, -499);
    EXPECT_DOUBLE_EQ(module->data()->at(999)->key, 500);
    for (int i = 0; i < 1000; ++i) {
        const double f = module->data()->at(i)->key;
        // Keys are whole multiples of df, so a peak is found by |f| being 50 within 1e-9, and the
        // module of every other bin must be 0 within 1e-4.
        const bool peak = std::fabs(std::fabs(f) - 50) < 1e-9;
        EXPECT_NEAR(module->data()->at(i)->value, peak ? 2.0 : 0.0, 1e-4) << f;
        const double expected = peak ? (f > 0 ? -M_PI / 2 : M_PI / 2) : 0.0;
        EXPECT_NEAR(phase->data()->at(i)->value, expected, 1e-3) << f;
    }

    // Cacher / Montrer the phase chart.
    EXPECT_EQ(form->HidePhaseButton()->text(), "Cacher");
    // Hiding takes only the chart: the button stays visible with its text switched to Montrer, and
    // a second click shows the chart again.
    form->HidePhaseButton()->click();
    EXPECT_TRUE(form->PhaseChart()->Chart()->isHidden());
    EXPECT_FALSE(form->HidePhaseButton()->isHidden());
    EXPECT_EQ(form->HidePhaseButton()->text(), "Montrer");
    form->HidePhaseButton()->click();
    EXPECT_FALSE(form->PhaseChart()->Chart()->isHidden());

    // The graph options apply at once to their chart only.
    {
        // Changes made through the panel apply at once, so they are checked while the options form
        // still exists within this block.
        TSpectrumOptionsForm options(form->ModuleChart());
        options.Panel()->Grids()->setChecked(false);
        options.Panel()->Points()->setChecked(true);
        options.Panel()->Width()->setValue(3);
        EXPECT_FALSE(form->ModuleChart()->Chart()->xAxis->grid()->visible());
        // Ticking Points means a scatter shape other than ssNone on the module graph.
        EXPECT_NE(module->scatterStyle().shape(), QCPScatterStyle::ssNone);
        EXPECT_EQ(module->pen().width(), 3);
        EXPECT_TRUE(form->PhaseChart()->Chart()->xAxis->grid()->visible());
    }
    // Zooming the module's frequencies takes the phase's along.
    form->ModuleChart()->Chart()->xAxis->setRange(40, 60);
    EXPECT_EQ(form->PhaseChart()->Chart()->xAxis->range(), QCPRange(40, 60));
    // Only when PEXARO_SPECTRUM_PNG is set, this saves pictures of the form, of the form with the
    // phase hidden and of the whole page, named from that path. processEvents lets the hidden
    // chart's layout take effect before the second grab.
    if (const char* shot = std::getenv("PEXARO_SPECTRUM_PNG")) {
        form->ModuleChart()->ShowAll();
        form->grab().save(QString::fromLocal8Bit(shot));
        form->HidePhaseButton()->click();
        QApplication::processEvents();
        form->grab().save(QString::fromLocal8Bit(shot) + ".hidden.png");
        frame_->grab().save(QString::fromLocal8Bit(shot) + ".page.png");
    }
}

TEST_F(SpectrumExportTest, RefusedLengthIsSaidAndOpensNoWindow) {
    // 7·1031 = 7217 samples. 1031 is prime, which triggers the FFT's prime factor error, so
    // OpenSpectrum returns null and the error goes through the dialogs.
    WriteSauFile(Dir() + "S01/Force_S9_E9.sau", std::vector<float>(7 * 1031, 1.0f));
    // The folder is chosen again so that the list holds the file just written.
    frame_->ChooseFolder(frame_->Folders()->findText("S01"));
    frame_->SetTicked("Force_S9_E9.sau", true);
    ASSERT_EQ(frame_->Graphs().size(), 1u);
    EXPECT_EQ(frame_->Graphs()[0]->OpenSpectrum(), nullptr);
    EXPECT_EQ(dialogs_.errors,
              QStringList{"Prime factor trop grand pour la FFT. Changez la valeur de cMaxPrimeFactor dans l'unité FFTs"});
}

TEST_F(SpectrumExportTest, ASubjectToItsAnalysisFileAndToText) {
    // This is the analysis file the export is expected to write in the subject's folder.
    const std::string adw = Dir() + "S01/Démo - Réflexe de préhensionS01.adw";
    // The menu: analysis entries for a subject only.
    frame_->UpdateExportMenu();
    // With a subject folder chosen, every entry that is not a separator is enabled.
    for (QAction* a : frame_->ExportMenu()->actions()) EXPECT_TRUE(a->isSeparator() || a->isEnabled()) << S(a->objectName());

    // Session 2 is not done: warned, then asked; No leaves nothing.
    dialogs_.answers = {QMessageBox::Yes, QMessageBox::No};
    frame_->ExportButton()->click();
    EXPECT_EQ(dialogs_.asked, (QStringList{"Souhaitez créer le fichier pour Analyse ?",
                                           "Créer quand même le fichier pour analyse ?"}));
    EXPECT_EQ(dialogs_.informed, QStringList{"Toutes les sessions de ce Sujet n'ont pas été effectuées !"});
    EXPECT_FALSE(FileExists(adw));

    // Both answers Yes: the same warning is shown, then the file is written.
    dialogs_.answers = {QMessageBox::Yes, QMessageBox::Yes};
    dialogs_.informed.clear();
    frame_->ExportButton()->click();
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << S(dialogs_.errors.join("\n"));
    EXPECT_EQ(dialogs_.informed.back(), "Fichier pour analyse créé");
    const pexaro::test::TAnalysisFile f = pexaro::test::TAnalysisReader(ReadFileBytes(adw)).Read();
    EXPECT_EQ(f.Channels, (std::vector<std::string>{"Force", "Position"}));
    ASSERT_EQ(f.Trials.size(), 20u);
    EXPECT_EQ(f.Trials[0].Files.size(), 2u);
    // Files[1] is Position, in the order of Channels, and holds its 500 samples of 1.5 unchanged.
    EXPECT_EQ(f.Trials[0].Files[1].Samples, std::vector<float>(500, 1.5f));
    EXPECT_FLOAT_EQ(f.Trials[0].Files[1].Frequency, 500.0f);  // Position: every second event

    // Text: the ticked files, then all of them.
    frame_->SetTicked("Position_S1_E2.sau", true);
    dialogs_.informed.clear();
    EXPECT_TRUE(frame_->ExportSelectedFilesToText());
    EXPECT_EQ(dialogs_.informed, QStringList{"Exportation terminée"});
    EXPECT_TRUE(FileExists(Dir() + "S01/Position_S1_E2.txt"));
    EXPECT_FALSE(FileExists(Dir() + "S01/Force_S1_E1.txt"));
    // Each line is value;time with CRLF: at 500 Hz the second sample is at 0.002 s. The 16 bytes
    // cover "1.5;0\r\n" (7) and "1.5;0.002" (9).
    EXPECT_EQ(ReadFileBytes(Dir() + "S01/Position_S1_E2.txt").substr(0, 16), "1.5;0\r\n1.5;0.002");
    EXPECT_TRUE(frame_->ExportAllFilesToText());
    size_t texts = 0;
    for (const auto& e : fs::directory_iterator(Dir() + "S01")) texts += e.path().extension() == ".txt" ? 1 : 0;
    // One text per .sau file: 10 Force and 10 Position.
    EXPECT_EQ(texts, 20u);

    // A test folder: no analysis entry.
    frame_->ChooseFolder(frame_->Folders()->findText("Test_Repos"));
    frame_->UpdateExportMenu();
    for (QAction* a : frame_->ExportMenu()->actions()) {
        // For a test folder, each entry whose object name contains Analyse must be disabled and
        // every other entry enabled.
        const bool analysis = a->objectName().contains("Analyse");
        if (a->isSeparator()) continue;
        EXPECT_EQ(a->isEnabled(), !analysis || a->objectName() == "ExportAllSubjectsToTextFile") << S(a->objectName());
    }
}

TEST_F(SpectrumExportTest, EverySubjectForAnalysisPassesOverASubjectNotRecordedYet) {
    // Both answered "Créer quand même" (neither has done every session); S02 has no folder.
    dialogs_.answers = {QMessageBox::Yes, QMessageBox::Yes};
    // The two answers are used up one per subject; S02 is asked as well although it has no folder.
    frame_->ExportAllSubjectToAnalyse();
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << S(dialogs_.errors.join("\n"));
    EXPECT_TRUE(FileExists(Dir() + "S01/Démo - Réflexe de préhensionS01.adw"));
    // For each subject, a warning comes first and its outcome second: index 1 is S01's created
    // file, and index 3 is S02's missing data.
    ASSERT_EQ(dialogs_.informed.size(), 4);
    EXPECT_EQ(dialogs_.informed[1], "Fichier pour analyse créé");
    EXPECT_TRUE(dialogs_.informed[3].startsWith("Aucun fichier de sauvegarde de données n'est présent !"));
    EXPECT_EQ(frame_->Folders()->currentText(), "S02");  // the last folder stays chosen
    // The left panel is enabled again once the run over every subject has ended.
    EXPECT_TRUE(frame_->LeftPanel()->isEnabled());
}

TEST_F(SpectrumExportTest, EveryFolderToTextStopsAtAFailureAndGivesThePanelBack) {
    // A file whose channel the document does not have: its folder's export fails.
    WriteSauFile(Dir() + "S01/Inconnu_S1_E1.sau", {1});
    dialogs_.answers = {};
    frame_->ExportAllSubjectsToTextFile();
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].contains("le canal \"Inconnu\" est inconnu")) << S(dialogs_.errors[0]);
    EXPECT_TRUE(frame_->LeftPanel()->isEnabled());
    EXPECT_FALSE(FileExists(Dir() + "S01/Inconnu_S1_E1.txt"));
}

TEST_F(SpectrumExportTest, CancelledTextExportLeavesCompleteFilesOnly) {
    // Files long enough for the progress to reach the interface before the end.
    for (const auto& e : fs::directory_iterator(Dir() + "S01")) fs::remove(e.path());
    for (int e = 1; e <= 4; ++e)
        WriteSauFile(Dir() + "S01/Force_S1_E" + std::to_string(e) + ".sau", std::vector<float>(2000000, 0.125f));
    frame_->ChooseFolder(frame_->Folders()->findText("S01"));
    // "Annuler" once the first file is done: that one stays, no other is begun.
    QObject::connect(frame_->Runner(), &TJobRunner::Progress, frame_.get(), [this](int done, int, const QString&) {
        // Progress gives the number of files done, so the first report with at least one file done
        // cancels the runner.
        if (done >= 1) frame_->Runner()->Cancel();
    });
    // A cancelled export returns false and shows neither an error nor any information.
    EXPECT_FALSE(frame_->ExportAllFilesToText());
    EXPECT_TRUE(dialogs_.errors.isEmpty());
    EXPECT_TRUE(dialogs_.informed.isEmpty());
    size_t texts = 0;
    size_t others = 0;
    for (const auto& e : fs::directory_iterator(Dir() + "S01")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".txt") {
            ++texts;
            const std::string text = ReadFileBytes(e.path().string());
            // Each text kept must be whole: one line per sample, 2,000,000 newlines.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2000000) << name;
        } else if (e.path().extension() != ".sau") {
            ++others;
            // Any file that is neither .sau nor .txt fails the test.
            ADD_FAILURE() << "left behind: " << name;
        }
    }
    // At least the first text is kept, and fewer than all four: the cancel stopped the run before
    // its end.
    EXPECT_GE(texts, 1u);
    EXPECT_LT(texts, 4u);
    EXPECT_EQ(others, 0u);
}

}  // namespace
}  // namespace pexaro::gui
