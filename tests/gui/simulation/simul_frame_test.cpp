#include "gui/analysis/graph_options.h"
#include "gui/simulation/simul_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <cmath>
#include <filesystem>

#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/samples/sau_file.h"
#include "core/simulation/pascal_source.h"
#include "core/simulation/simulation_channels.h"
#include "core/simulation/simulation_run.h"
#include "core/workspace/workspace.h"
#include "gui/common/job_runner.h"
#include "gui/common/qt_text.h"
#include "gui/simulation/generator_form.h"
#include "gui/simulation/graphe_simul_frame.h"
#include "gui/simulation/graphe_tab_simul_form.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

namespace fs = std::filesystem;

// The demo experiment (FEG 1000 Hz; Force an analog input at 1000 Hz, ForceLissee
// its smoothing in "Perturbation", Seuil a real parameter, Bouton an integer
// input); "Perturbation" ends after three seconds.
class SimulFrameTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        fs::copy(std::string(PEXARO_SOURCE_DIR) + "/examples/demo", Dir(), fs::copy_options::recursive);
        OpenWorkspace(FreshSettings(), Dir() + "demo.dcm");
        frame_ = std::make_unique<TSimulFrame>(*workspace_, events_);
        frame_->Runner()->SetDialogDelay(0);
        frame_->resize(1200, 800);
        frame_->show();
        frame_->LoadPage();
    }
    void TearDown() override {
        frame_.reset();
        WorkspaceTest::TearDown();
    }
    void Reinitialise() {
        frame_->TrialTypes()->setCurrentIndex(frame_->TrialTypes()->findText("Perturbation"));
        frame_->Reinitialise();
        ASSERT_TRUE(frame_->Messages()->toPlainText().contains("Simulateur prêt")) << S(frame_->Messages()->toPlainText());
    }
    void Select(const QString& channel) {
        const auto found = frame_->Channels()->findItems(channel, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        frame_->Channels()->setCurrentItem(found[0]);
    }
    QString Value(const QString& channel) {
        for (int r = 0; r < frame_->Values()->rowCount(); ++r)
            if (frame_->Values()->item(r, 0)->text() == channel) {
                if (auto* combo = qobject_cast<QComboBox*>(frame_->Values()->cellWidget(r, 1))) return combo->currentText();
                return frame_->Values()->item(r, 1)->text();
            }
        return QStringLiteral("?");
    }
    // Force fed by a generator with a sine.
    std::vector<double> FeedForceWithASine() {
        Select("Force");
        frame_->OpenGenerator();
        TGenerator* g = frame_->Generator("Force");
        EXPECT_NE(g, nullptr);
        g->Values.resize(2000);
        for (size_t k = 0; k < g->Values.size(); ++k) g->Values[k] = 3 * std::sin(2 * M_PI * 5 * static_cast<double>(k) / 1000.0);
        frame_->GeneratorForm()->close();
        return g->Values;
    }
    TSettings Settings() { return workspace_->Settings(); }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TSimulFrame> frame_;
};

// The plotted curves of a thousand steps are those of the same library run
// headless with the same feed.
TEST_F(SimulFrameTest, PlotsWhatTheHeadlessRunComputes) {
    Reinitialise();
    EXPECT_EQ(frame_->StateText()->text(), " Etat : prêt");
    EXPECT_EQ(frame_->TimeText()->text(), "Temps : 0.0");
    const std::vector<double> sine = FeedForceWithASine();
    for (const char* channel : {"Force", "ForceLissee"}) frame_->SetTicked(channel, true);
    frame_->SetStepLimit(1000);
    frame_->RealTimeBox()->setChecked(false);
    frame_->RunOrPause();
    ASSERT_TRUE(frame_->WaitForEnd(30000));
    EXPECT_EQ(frame_->StateText()->text(), " Etat : arrêt");
    EXPECT_EQ(frame_->TimeText()->text(), "Temps : ");

    TXMLROOTType root = Root();
    const TGenerationSettings settings = TGenerationSettings::From(Settings());
    const TInfoCanaux info = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    std::vector<TSimulationChannel> channels = SimulationChannels(root, info);
    std::vector<std::vector<double>> recorded(channels.size());
    for (TSimulationChannel& c : channels)
        if (c.Name == "Force") c.Feed = SignalFeed(sine, c.Step, false);
    TSimulationHooks hooks;
    hooks.Samples = [&recorded](const std::vector<TSimulationBlock>& blocks) {
        for (const TSimulationBlock& b : blocks)
            recorded[static_cast<size_t>(b.Channel)].insert(recorded[static_cast<size_t>(b.Channel)].end(),
                                                            b.Values.begin(), b.Values.end());
    };
    TSimulationOptions options;
    options.MaxSteps = 1000;
    options.WorkingDirectory = settings.ExperimentDir;
    TSimulationRun run(SimulationLibraryPath(settings, 2), root.EXPERIENCE().FEG(), channels, hooks, options);
    ASSERT_EQ(run.Load(), "Simulateur prêt");
    run.Start();
    ASSERT_TRUE(run.Wait(30000));

    for (const char* name : {"Force", "ForceLissee"}) {
        size_t c = 0;
        while (channels[c].Name != name) ++c;
        const std::vector<float> plotted = frame_->Graph(name)->Sampler().CurveValues();
        ASSERT_EQ(plotted.size(), recorded[c].size()) << name;
        ASSERT_EQ(plotted.size(), 1000u) << name;
        for (size_t k = 0; k < plotted.size(); ++k)
            ASSERT_FLOAT_EQ(plotted[k], static_cast<float>(recorded[c][k])) << name << " at step " << k + 1;
    }
    EXPECT_FLOAT_EQ(frame_->Graph("Force")->Sampler().CurveValues()[50], static_cast<float>(sine[50]));
    EXPECT_GT(std::abs(frame_->Graph("ForceLissee")->Sampler().CurveValues()[500]), 0.01f);  // it moves

    // Saved where the inspection lists the trial type's tests.
    dialogs_.saveNames.push_back(Q(Dir() + "Test_Perturbation/ForceLissee.sau"));
    QTest::mouseClick(frame_->Graph("ForceLissee")->findChild<QPushButton*>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(ReadSauFile(Dir() + "Test_Perturbation/ForceLissee.sau").size(), 1000u);

    // "Afficher les valeurs" writes the values of the points shown, a few hundred at most.
    TGraphOptionsPanel* graphOptions = frame_->GraphOptions();
    graphOptions->Points()->setChecked(true);
    ASSERT_NE(graphOptions->Values(), nullptr);
    graphOptions->Values()->setChecked(true);
    EXPECT_GT(frame_->Graph("Force")->ValueLabels(), 0);
    EXPECT_LE(frame_->Graph("Force")->ValueLabels(), 400);
    graphOptions->Values()->setChecked(false);
    EXPECT_EQ(frame_->Graph("Force")->ValueLabels(), 0);
}

// Pause writes the outputs back and shows it; a parameter typed during the pause
// reaches the run, which goes on at the same step; unticking a channel removes its
// graph and the run goes on.
TEST_F(SimulFrameTest, PauseEditResumeAndUntick) {
    // A hundred thousand times faster: seconds of a run to act in.
    Root().EXPERIENCE().SetFEG(100000000);
    emit events_.FegChanged(QString());
    Reinitialise();
    FeedForceWithASine();
    frame_->SetTicked("ForceLissee", true);
    frame_->SetTicked("Force", true);
    frame_->RunOrPause();
    QTest::qWait(150);
    EXPECT_TRUE(frame_->Running());
    frame_->RunOrPause();  // pause
    EXPECT_TRUE(frame_->StateText()->text().endsWith(" / PAUSE")) << S(frame_->StateText()->text());
    EXPECT_EQ(frame_->Action("RunAction")->toolTip(), "Lancer la simulation");
    const long long paused = frame_->RunIndex();
    EXPECT_GT(paused, 1);
    QTest::qWait(50);
    EXPECT_EQ(frame_->RunIndex(), paused);
    EXPECT_NE(Value("Force"), "0.0");  // the sine, written back
    frame_->EnterValue("Seuil", "7.5");
    EXPECT_EQ(Value("Seuil"), "7.5");
    frame_->RunOrPause();  // resume
    EXPECT_EQ(frame_->Action("RunAction")->toolTip(), "Suspendre la simulation");
    QTest::qWait(100);
    EXPECT_GT(frame_->RunIndex(), paused);
    frame_->SetTicked("Force", false);
    EXPECT_EQ(frame_->Graph("Force"), nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(frame_->Running());
    EXPECT_FALSE(frame_->Graph("ForceLissee")->Sampler().Curve().empty());
    frame_->StopRun();
    EXPECT_FALSE(frame_->Running());
    EXPECT_EQ(frame_->StateText()->text(), " Etat : arrêt");
    EXPECT_FALSE(frame_->Action("RunAction")->isEnabled());
}

// The value editor: Enter turns zero or nothing into the channel's zero; integer
// inputs are chosen among 0 and 1; outputs are read-only.
TEST_F(SimulFrameTest, ValueEditor) {
    struct TCase {
        const char* Channel;
        const char* Typed;
        const char* Kept;
    };
    const TCase cases[] = {{"Force", "0", "0.0"}, {"Force", "", "0.0"}, {"Force", "-1.25", "-1.25"},
                           {"Seuil", "0", "0.0"}, {"Bouton", "1", "1"},  {"Moteur", "3", "0.0"}};
    for (const TCase& c : cases) {
        frame_->EnterValue(c.Channel, c.Typed);
        EXPECT_EQ(Value(c.Channel), c.Kept) << c.Channel << " <- " << c.Typed;
    }
    EXPECT_EQ(Value("Compteur"), "0");
    // Parameters start from the document.
    frame_->RefreshView();
    EXPECT_EQ(Value("NumEssai"), "0");
}

// Typed in the cell: only what a number holds gets in, and Enter validates.
TEST_F(SimulFrameTest, ValueCellKeepsOnlyANumber) {
    QTableWidget* table = frame_->Values();
    int row = 0;
    while (table->item(row, 0)->text() != "Force") ++row;
    table->setCurrentCell(row, 1);
    table->editItem(table->item(row, 1));
    auto* editor = table->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, "1-a2.5.x");
    EXPECT_EQ(editor->text(), "12.5");
    editor->setCursorPosition(0);
    QTest::keyClicks(editor, "-");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(0);  // the view commits the editor's text from its event loop
    EXPECT_EQ(Value("Force"), "-12.5");

    // The option boxes take no sign.
    frame_->UpdateBox()->clear();
    QTest::keyClicks(frame_->UpdateBox(), "-0.5");
    EXPECT_EQ(frame_->UpdateBox()->text(), "0.5");
}

// A whole internal array is plotted in a window of its own, one point per element.
TEST_F(SimulFrameTest, WholeArrayInItsOwnWindow) {
    frame_->SetTicked("Moyennes", true);
    ASSERT_NE(frame_->TableGraph("Moyennes"), nullptr);
    EXPECT_EQ(frame_->TableGraph("Moyennes")->Elements().size(), 3u);
    EXPECT_EQ(frame_->TableGraph("Moyennes")->windowTitle(), "Moyennes");
    EXPECT_EQ(frame_->Graph("Moyennes"), nullptr);
    frame_->SetTicked("Moyennes", false);
    EXPECT_EQ(frame_->TableGraph("Moyennes"), nullptr);
}

TEST_F(SimulFrameTest, GeneratorActionsOnlyForInputs) {
    Select("Moteur");
    EXPECT_FALSE(frame_->Action("GeneratorAction")->isEnabled());
    Select("Force");
    EXPECT_TRUE(frame_->Action("GeneratorAction")->isEnabled());
    frame_->UseGenerator(true);
    ASSERT_NE(frame_->Generator("Force"), nullptr);
    EXPECT_DOUBLE_EQ(frame_->Generator("Force")->Frequency, 1000);
    EXPECT_TRUE(frame_->Action("UseGeneratorAction")->isChecked());
    frame_->UseGenerator(false);
    EXPECT_FALSE(frame_->Generator("Force")->Active);
}

// Refused input: a French message, and the page as it was.
TEST_F(SimulFrameTest, RefusedRunsLeaveThePageAsItWas) {
    Reinitialise();
    FeedForceWithASine();
    frame_->Generator("Force")->Frequency = 5000;  // faster than the trial type: no step
    dialogs_.errors.clear();
    try {
        frame_->RunOrPause();
        ADD_FAILURE() << "refused";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("période nulle"), std::string::npos) << e.what();
    }
    EXPECT_EQ(frame_->StateText()->text(), " Etat : prêt");
    EXPECT_TRUE(frame_->Action("RunAction")->isEnabled());

    // A library gone between the build and the start.
    frame_->Generator("Force")->Frequency = 1000;
    fs::remove(SimulationLibraryPath(TGenerationSettings::From(Settings()), 2));
    frame_->RunOrPause();
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].startsWith("Impossible de Charger : ")) << S(dialogs_.errors[0]);
    EXPECT_EQ(frame_->StateText()->text(), " Etat : arrêt");
    EXPECT_FALSE(frame_->Running());

    frame_->SetTicked("Force", true);
    QTest::mouseClick(frame_->Graph("Force")->findChild<QPushButton*>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(dialogs_.informed.back(), "Aucun point dans le canal...");
}

TEST_F(SimulFrameTest, SourcePanelKeepsItsCaret) {
    frame_->ToggleSource();
    EXPECT_EQ(dialogs_.informed.back(), "Aucune séquence type n'est sélectionnée ou il n'y a pas de fichier source "
                                        "pour cette séquence type !");
    Reinitialise();
    frame_->ToggleSource();
    ASSERT_TRUE(frame_->Source()->isVisible());
    EXPECT_TRUE(frame_->Source()->toPlainText().startsWith("Library ST2;"));
    QTextCursor cursor = frame_->Source()->textCursor();
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 4);
    frame_->Source()->setTextCursor(cursor);
    EXPECT_EQ(frame_->SourceLine()->text(), " Ligne n°5");
    EXPECT_EQ(frame_->Action("SourceAction")->text(), "Cacher code source Séquence type");
    frame_->ToggleSource();
    frame_->ToggleSource();
    EXPECT_EQ(frame_->SourceLine()->text(), " Ligne n°5");
}

// A channel that left the table takes its graph and generator along; the trial
// type chosen stays chosen.
TEST_F(SimulFrameTest, RefreshFollowsTheChannelTable) {
    frame_->TrialTypes()->setCurrentIndex(frame_->TrialTypes()->findText("Perturbation"));
    frame_->SetTicked("EMG", true);
    Select("EMG");
    frame_->UseGenerator(true);
    TXMLEANTypeList inputs = Root().EAN();
    for (int i = 0; i < inputs.Count(); ++i)
        if (inputs.Items(i).NOM() == "EMG") inputs.Items(i).SetNOM("EMG2");
    emit events_.ChannelsChanged();
    EXPECT_EQ(frame_->Graph("EMG"), nullptr);
    EXPECT_EQ(frame_->Generator("EMG"), nullptr);
    EXPECT_EQ(frame_->Channels()->findItems("EMG2", Qt::MatchExactly).size(), 1);
    EXPECT_EQ(frame_->TrialTypes()->currentText(), "Perturbation");
}

}  // namespace
}  // namespace pexaro::gui
