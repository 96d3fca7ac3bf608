#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/execution/executor.h"

class QCustomPlot;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

namespace pexaro::execute {

class TRunThread;

// The executor's window: where the run stands, the visualised channels live,
// "Pause" and "Arrêter", and what the run said. The run's observer calls reach
// the slots below on this window's thread; tests call them directly.
class TExecuteForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TExecuteForm(QWidget* parent = nullptr);
    // Asks a run still going to stop and waits for it.
    ~TExecuteForm() override;

    // Runs the request on a thread of its own; the window follows it.
    void Start(const TRunRequest& request, const TSettings& settings, const TRunOptions& options);
    // What happens once the run has ended and the user has read its summary (the
    // program restarts the workstation and ends).
    void SetEndOfRun(std::function<void()> end) { endOfRun_ = std::move(end); }

    // The run's news.
    void TrialStarted(const TTrialProgress& progress, const QStringList& visualised);
    void Samples(const std::vector<TChannelBlock>& blocks);
    void Progress(const TTrialProgress& progress);
    void TrialEnded(const TTrialProgress& progress, bool completed);
    void Message(const QString& text, bool failure = false);
    void RunFinished(const TRunSummary& summary);
    void RunFailed(const QString& error);

    // "Pause" / "Reprendre" and "Arrêter".
    void PauseClicked();
    void StopClicked();
    TRunControl& Control() { return control_; }

    // Draws what came since the last time; the timer calls it about 30 times a second.
    void Replot();

    QLabel* TitleLabel() const { return title_; }
    QLabel* CountLabel() const { return count_; }
    QLabel* ElapsedLabel() const { return elapsed_; }
    QProgressBar* ProgressBar() const { return progress_; }
    QPushButton* PauseButton() const { return pause_; }
    QPushButton* StopButton() const { return stop_; }
    QTextEdit* Messages() const { return messages_; }
    // The live graph of a channel, null when it is not visualised in this trial.
    QCustomPlot* Plot(const QString& channel) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TChannelPlot {
        QCustomPlot* Plot = nullptr;
        double Last = 0;  // time of the newest sample, seconds
        double Min = 0, Max = 0;
        bool HasData = false;
        bool Dirty = false;
    };
    void ShowProgress(const TTrialProgress& progress, int done);
    void ClearPlots();
    void Ended(const QString& title, const QStringList& lines, bool failure);

    TRunControl control_;
    std::unique_ptr<TRunThread> thread_;
    std::function<void()> endOfRun_;
    bool running_ = false;

    QLabel* title_;
    QLabel* count_;
    QLabel* trialType_;
    QLabel* elapsed_;
    QProgressBar* progress_;
    QWidget* plotsArea_;
    QGridLayout* plotsLayout_;
    QLabel* noPlot_;
    QPushButton* pause_;
    QPushButton* stop_;
    QTextEdit* messages_;
    QTimer* replotTimer_;
    std::map<QString, TChannelPlot> plots_;
    int completed_ = 0;
};

}  // namespace pexaro::execute
