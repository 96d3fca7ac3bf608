#include "tools/execute/execute_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <qcustomplot.h>

#include "core/settings/settings.h"
#include "gui/common/number_format.h"
#include "support/fake_dialogs.h"

namespace pexaro::execute {
namespace {

TTrialProgress SubjectTrial(int trial, int done, int total, double elapsed) {
    TTrialProgress p;
    p.Subject = "S01";
    p.Session = "Test";
    p.SessionNumber = 2;
    p.Trial = trial;
    p.TrialsDone = done;
    p.TrialsTotal = total;
    p.TrialType = "Perturbation";
    p.Elapsed = elapsed;
    return p;
}

// The window fed as the run's thread feeds it, without a run.
class ExecuteFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_.SetEndOfRun([this] { ++ended_; });
        form_.resize(1000, 750);
        form_.show();
    }
    QString Text() { return form_.Messages()->toPlainText(); }

    gui::test::TFakeDialogs dialogs_;
    TExecuteForm form_;
    int ended_ = 0;
};

TEST_F(ExecuteFormTest, ProgressAndLiveGraphsFollowTheRun) {
    QStringList channels;
    for (int i = 0; i < 16; ++i) channels << QStringLiteral("EAN%1").arg(i + 1);
    form_.TrialStarted(SubjectTrial(3, 4, 8, 0), channels);
    EXPECT_EQ(form_.TitleLabel()->text(), "Sujet S01 - session 2 (Test) - essai 3");
    EXPECT_EQ(form_.CountLabel()->text(), "Exécution : essai 5 sur 8");
    EXPECT_EQ(form_.ProgressBar()->value(), 4);
    EXPECT_EQ(form_.ProgressBar()->maximum(), 8);

    // Twelve seconds of sixteen channels at 10 kHz, in blocks of 100 ms.
    const double frequency = 10000;
    for (int b = 0; b < 120; ++b) {
        std::vector<TChannelBlock> blocks;
        for (const QString& name : channels) {
            TChannelBlock block;
            block.Channel = name.toStdString();
            block.Frequency = frequency;
            block.First = b * 1000LL;
            block.Values.assign(1000, static_cast<float>(b % 10) - 5.0f);
            blocks.push_back(std::move(block));
        }
        // A channel the trial does not show is left aside.
        blocks.push_back(TChannelBlock{"SAN1", frequency, b * 1000LL, {1, 2, 3}});
        form_.Samples(blocks);
        if (b % 3 == 0) form_.Replot();
    }
    form_.Progress(SubjectTrial(3, 4, 8, 11.96));
    const QChar separator = QLatin1Char(gui::UserNumberFormat().DecimalSeparator);
    EXPECT_EQ(form_.ElapsedLabel()->text(), QStringLiteral("Temps écoulé : 12") + separator + QStringLiteral("0 s"));
    form_.Replot();

    ASSERT_NE(form_.Plot("EAN16"), nullptr);
    EXPECT_EQ(form_.Plot("SAN1"), nullptr);
    QCustomPlot* plot = form_.Plot("EAN1");
    // What has scrolled out of sight is let go; the newest sample is the last point.
    const auto data = plot->graph(0)->data();
    EXPECT_NEAR(data->size(), 100000, 1000);
    EXPECT_DOUBLE_EQ((data->constEnd() - 1)->key, 119999 / frequency);
    EXPECT_NEAR(plot->xAxis->range().upper, 12.0, 0.01);
    EXPECT_NEAR(plot->xAxis->range().lower, 2.0, 0.01);
    EXPECT_LE(plot->yAxis->range().lower, -5);
    EXPECT_GE(plot->yAxis->range().upper, 4);

    form_.TrialEnded(SubjectTrial(3, 4, 8, 12), true);
    EXPECT_EQ(form_.ProgressBar()->value(), 5);
    EXPECT_TRUE(Text().contains("essai 3 : essai effectué.")) << Text().toStdString();

    // The next trial starts on clean graphs.
    form_.TrialStarted(SubjectTrial(4, 5, 8, 0), {"EAN1"});
    ASSERT_NE(form_.Plot("EAN1"), nullptr);
    EXPECT_EQ(form_.Plot("EAN1")->graph(0)->data()->size(), 0);
    EXPECT_EQ(form_.Plot("EAN2"), nullptr);
}

TEST_F(ExecuteFormTest, PauseAndStopReachTheRun) {
    form_.TrialStarted(SubjectTrial(1, 0, 2, 0), {});
    form_.PauseButton()->click();
    EXPECT_TRUE(form_.Control().Paused);
    EXPECT_EQ(form_.PauseButton()->text(), "Reprendre");
    form_.PauseButton()->click();
    EXPECT_FALSE(form_.Control().Paused);
    EXPECT_EQ(form_.PauseButton()->text(), "Pause");

    form_.PauseButton()->click();
    form_.StopButton()->click();
    EXPECT_TRUE(form_.Control().Stop.Cancelled());
    // A paused run would never reach the end of its trial.
    EXPECT_FALSE(form_.Control().Paused);
    EXPECT_FALSE(form_.StopButton()->isEnabled());
    // Closing the window during a run is a stop, not a kill.
    form_.close();
    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(ended_, 0);
}

TEST_F(ExecuteFormTest, TheEndShowsTheSummaryThenHandsBack) {
    TRunSummary summary;
    summary.TrialsPlanned = 4;
    summary.TrialsCompleted = 2;
    summary.Stopped = true;
    summary.Files = {"a.sau", "b.sau"};
    form_.RunFinished(summary);
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_EQ(dialogs_.errors[0],
              "Exécution incomplète.\n\nEssais effectués : 2 sur 4.\nExécution arrêtée par l'utilisateur.\n"
              "Fichiers enregistrés : 2.\n\nPexaro va être relancé sur le protocole.");
    EXPECT_TRUE(Text().contains("Essais effectués : 2 sur 4."));
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(form_.PauseButton()->isEnabled());
}

// Through the run's own thread: a run that cannot start (the document is not
// there) is said in French, and the workstation still gets the document back.
TEST_F(ExecuteFormTest, ARunThatCannotStartIsSaidAndHandsBack) {
    TRunRequest request;
    request.DocumentPath = "/nonexistent/pexaro/absent.dcm";
    TSettings settings = DefaultSettings({PEXARO_APP_DIR, "/tmp"});
    TRunOptions options;
    options.RealTime = false;
    form_.Start(request, settings, options);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended_ == 1; }, 10000));
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].startsWith("Exécution impossible.\n\n")) << dialogs_.errors[0].toStdString();
    EXPECT_GT(dialogs_.errors[0].size(), 60);
    EXPECT_TRUE(Text().contains("Exécution impossible."));
}

}  // namespace
}  // namespace pexaro::execute
