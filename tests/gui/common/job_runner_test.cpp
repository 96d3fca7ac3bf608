/*
 * Checks TJobRunner, which runs a function as a job while the interface keeps handling events and
 * reports how the job ended. The tests cover messages reaching the interface thread in batches, in
 * order and before Finished, stopping from the progress dialog, an exception coming back as a
 * failure with its text, one job at a time, and a runner stopping its job when destroyed.
 */
#include "gui/common/job_runner.h"

#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <thread>

namespace pexaro::gui {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class JobRunnerTest : public ::testing::Test {
protected:
    QWidget window_;
    // window_ is declared first, so it is built before the runner that takes it and destroyed
    // after it.
    TJobRunner runner_{&window_};
};

// Thousands of messages from the worker reach the interface thread whole and in
// their order, before the end is announced.
TEST_F(JobRunnerTest, MessagesArriveInOrderBeforeTheEnd) {
    std::vector<std::string> seen;
    bool finishedBeforeLast = false;
    // Messages arrive in batches, and each batch is appended in order.
    QObject::connect(&runner_, &TJobRunner::Messages, [&](const std::vector<TMessage>& batch) {
        for (const TMessage& m : batch) seen.push_back(m.Text);
    });
    // Records whether Finished fired before all 5000 messages had been seen.
    QObject::connect(&runner_, &TJobRunner::Finished, [&] { finishedBeforeLast = seen.size() != 5000; });
    const TJobResult r = runner_.Run("Essai", [](const TJobContext& job) {
        for (int i = 0; i < 5000; ++i) {
            job.Message(std::to_string(i));
            // Pauses at i = 0, 1000, 2000 and so on, so the messages are spread over time rather
            // than sent in one burst.
            if (i % 1000 == 0) Sleep(60);
        }
    });
    EXPECT_EQ(r.Outcome, TJobOutcome::Succeeded);
    ASSERT_EQ(seen.size(), 5000u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], std::to_string(i));
    EXPECT_FALSE(finishedBeforeLast);
    EXPECT_FALSE(runner_.Running());
}

// The interface keeps answering while the job works, and "Annuler" in the
// progress dialog stops it at its next check.
TEST_F(JobRunnerTest, TheDialogCancelsWhileTheWindowAnswers) {
    // With no delay, the progress dialog appears at once, so the ticker can find it.
    runner_.SetDialogDelay(0);
    int ticks = 0;
    QString label;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        // On the tenth tick, about 100 ms in, the test reads the label and clicks the dialog's
        // push button.
        if (ticks == 10 && runner_.Dialog()) {
            label = runner_.Dialog()->labelText();
            runner_.Dialog()->findChild<QPushButton*>()->click();
        }
    });
    ticker.start(10);
    int steps = 0;
    const TJobResult r = runner_.Run("Essai", [&](const TJobContext& job) {
        // The loop never ends by itself; only CheckCancel can leave it.
        for (size_t k = 0;; ++k) {
            job.Control.CheckCancel();
            job.Control.Step(k, 1000, "Étape " + std::to_string(k));
            ++steps;
            Sleep(5);
        }
    });
    EXPECT_EQ(r.Outcome, TJobOutcome::Cancelled);
    EXPECT_GE(ticks, 10);
    EXPECT_TRUE(label.startsWith("Étape ")) << label.toStdString();
    // Fewer than 1000 steps shows the job stopped before reaching its stated total.
    EXPECT_LT(steps, 1000);
}

TEST_F(JobRunnerTest, AFailureComesBackAsItsFrenchText) {
    bool running = true;
    QObject::connect(&runner_, &TJobRunner::RunningChanged, [&](bool r) { running = r; });
    // The exception's text becomes r.Error.
    const TJobResult r = runner_.Run("Essai", [](const TJobContext&) { throw EPexaro("Le disque est plein."); });
    EXPECT_EQ(r.Outcome, TJobOutcome::Failed);
    EXPECT_EQ(r.Error, "Le disque est plein.");
    EXPECT_FALSE(running);
}

// One job at a time; a runner that goes while its job runs stops it first.
TEST_F(JobRunnerTest, OneJobAtATimeAndNoneOutlivesItsRunner) {
    // Atomic because the job writes it on another thread while the test reads it.
    std::atomic<bool> stopped{false};
    auto runner = std::make_unique<TJobRunner>(&window_);
    // Start returns while the job is still running, unlike Run, which returns its outcome.
    ASSERT_TRUE(runner->Start("Long", [&](const TJobContext& job) {
        while (!job.Control.CancelRequested()) Sleep(5);
        stopped = true;
    }));
    EXPECT_TRUE(runner->Running());
    EXPECT_FALSE(runner->Start("Autre", [](const TJobContext&) {}));
    // A second job is refused by both calls while one is running.
    EXPECT_EQ(runner->Run("Autre", [](const TJobContext&) {}).Outcome, TJobOutcome::Failed);
    // Destroying the runner must cancel the job and wait for it, since stopped is already true on
    // the next line.
    runner.reset();
    EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace pexaro::gui
