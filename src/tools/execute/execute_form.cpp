/*
 * Main window of a run. It has a progress panel, a scrolling grid of live graphs, Pause and Stop
 * buttons, and a message log. Start creates the TRunThread with control_; Pause and Stop act on
 * control_'s Paused flag and Stop token. TrialStarted rebuilds the graphs, Samples only appends
 * points and marks graphs dirty, and a 33 ms timer redraws the dirty ones, trimmed to the last ten
 * seconds. RunFinished and RunFailed go through Ended, which releases the thread, shows a dialog
 * and then calls endOfRun_.
 */
#include "tools/execute/execute_form.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include <qcustomplot.h>

#include "gui/common/number_format.h"
#include "gui/common/user_dialogs.h"
#include "core/execution/run_report.h"
#include "tools/execute/run_thread.h"

namespace pexaro::execute {

using gui::Dialogs;

namespace {

// How much of a trial each graph keeps and shows: enough to see the signal move,
// little enough that sixteen channels at 10 kHz stay light.
const double kVisibleSeconds = 10;
// 33 ms is about 30 redraws a second, however fast samples arrive.
const int kReplotMs = 33;

// Graphs take these colours by their index modulo 8, so the ninth graph uses the first colour
// again.
const QColor kColours[] = {QColor(0, 90, 200), QColor(200, 40, 40),  QColor(0, 140, 60),  QColor(150, 60, 170),
                           QColor(220, 120, 0), QColor(0, 150, 160), QColor(120, 90, 40), QColor(90, 90, 90)};

QString Text(const std::string& s) { return QString::fromStdString(s); }

const TNumberFormat& UserFormat() { return gui::UserNumberFormat(); }

}  // namespace

TExecuteForm::TExecuteForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ExecuteForm"));
    setWindowTitle(QStringLiteral("Pexaro - Exécution"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* where = new QGroupBox(QStringLiteral(" Essai en cours "), central);
    auto* whereLayout = new QGridLayout(where);
    title_ = new QLabel(QStringLiteral("Préparation de l'exécution…"), where);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    QFont big = title_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    title_->setFont(big);
    count_ = new QLabel(where);
    count_->setObjectName(QStringLiteral("CountLabel"));
    trialType_ = new QLabel(where);
    trialType_->setObjectName(QStringLiteral("TrialTypeLabel"));
    elapsed_ = new QLabel(where);
    elapsed_->setObjectName(QStringLiteral("ElapsedLabel"));
    progress_ = new QProgressBar(where);
    progress_->setObjectName(QStringLiteral("RunProgress"));
    // A range of 0 to 1 at 0 shows an empty bar until ShowProgress sets the real total.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // Until the first trial nobody knows how many there are.
    progress_->setTextVisible(false);
    whereLayout->addWidget(title_, 0, 0, 1, 3);
    whereLayout->addWidget(count_, 1, 0);
    whereLayout->addWidget(trialType_, 1, 1);
    whereLayout->addWidget(elapsed_, 1, 2);
    whereLayout->addWidget(progress_, 2, 0, 1, 3);
    layout->addWidget(where);

    auto* plotsBox = new QGroupBox(QStringLiteral(" Canaux visualisés (abscisses : temps de l'essai en secondes) "), central);
    auto* plotsBoxLayout = new QVBoxLayout(plotsBox);
    auto* scroll = new QScrollArea(plotsBox);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    plotsArea_ = new QWidget(scroll);
    plotsLayout_ = new QGridLayout(plotsArea_);
    plotsLayout_->setContentsMargins(0, 0, 0, 0);
    noPlot_ = new QLabel(QStringLiteral("Aucun canal visualisé pour cette séquence type."), plotsArea_);
    noPlot_->setAlignment(Qt::AlignCenter);
    noPlot_->setEnabled(false);
    noPlot_->hide();
    plotsLayout_->addWidget(noPlot_, 0, 0);
    scroll->setWidget(plotsArea_);
    plotsBoxLayout->addWidget(scroll);
    layout->addWidget(plotsBox, 3);

    auto* buttons = new QHBoxLayout();
    pause_ = new QPushButton(QIcon::fromTheme(QStringLiteral("media-playback-pause")), QStringLiteral("Pause"), central);
    pause_->setObjectName(QStringLiteral("PauseButton"));
    stop_ = new QPushButton(QIcon::fromTheme(QStringLiteral("media-playback-stop")), QStringLiteral("Arrêter"), central);
    stop_->setObjectName(QStringLiteral("StopButton"));
    stop_->setToolTip(QStringLiteral("Termine l'essai en cours (il reste non effectué) et arrête l'exécution"));
    buttons->addStretch();
    buttons->addWidget(pause_);
    buttons->addWidget(stop_);
    layout->addLayout(buttons);

    auto* messagesBox = new QGroupBox(QStringLiteral(" Messages "), central);
    auto* messagesLayout = new QVBoxLayout(messagesBox);
    messages_ = new QTextEdit(messagesBox);
    messages_->setObjectName(QStringLiteral("Messages"));
    messages_->setReadOnly(true);
    messagesLayout->addWidget(messages_);
    messagesBox->setMaximumHeight(170);
    layout->addWidget(messagesBox, 1);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Exécution en préparation"));

    connect(pause_, &QPushButton::clicked, this, &TExecuteForm::PauseClicked);
    connect(stop_, &QPushButton::clicked, this, &TExecuteForm::StopClicked);
    replotTimer_ = new QTimer(this);
    replotTimer_->setInterval(kReplotMs);
    connect(replotTimer_, &QTimer::timeout, this, &TExecuteForm::Replot);
    // The timer runs for the window's whole life; Replot skips clean graphs, so idle ticks cost
    // little.
    replotTimer_->start();
    resize(1000, 750);
}

TExecuteForm::~TExecuteForm() {
    // The stop is cancelled and the pause released before thread_ is destroyed, because a paused
    // run would hold the stop back.
    control_.Stop.Cancel();
    control_.Paused = false;
    thread_.reset();
}

void TExecuteForm::Start(const TRunRequest& request, const TSettings& settings, const TRunOptions& options) {
    // running_ is set first so that Pause and Stop respond at once.
    running_ = true;
    statusBar()->showMessage(QStringLiteral("Exécution en cours"));
    thread_ = std::make_unique<TRunThread>(this, request, settings, options, control_);
}

QCustomPlot* TExecuteForm::Plot(const QString& channel) const {
    const auto it = plots_.find(channel);
    return it == plots_.end() ? nullptr : it->second.Plot;
}

void TExecuteForm::ClearPlots() {
    // Deleting each graph also takes it out of plotsLayout_, which leaves the grid empty for the
    // next trial.
    for (auto& [name, plot] : plots_) delete plot.Plot;
    plots_.clear();
}

void TExecuteForm::TrialStarted(const TTrialProgress& p, const QStringList& visualised) {
    running_ = true;
    if (!control_.Paused) statusBar()->showMessage(QStringLiteral("Exécution en cours"));
    // TrialsDone does not yet count the trial that is starting.
    ShowProgress(p, p.TrialsDone);
    ClearPlots();
    noPlot_->setVisible(visualised.isEmpty());
    // Up to sixteen channels fit without scrolling: more columns, lower graphs.
    const int n = static_cast<int>(visualised.size());
    // For example, 5 channels give 2 columns of 3 rows and 16 give 4 by 4; from 17 on, the area
    // scrolls.
    const int columns = n <= 4 ? 1 : n <= 8 ? 2 : n <= 12 ? 3 : 4;
    int i = 0;
    for (const QString& name : visualised) {
        auto* plot = new QCustomPlot(plotsArea_);
        plot->setObjectName(QStringLiteral("Plot_") + name);
        plot->setMinimumHeight(n <= 4 ? 130 : 90);
        plot->setNoAntialiasingOnDrag(true);
        // Antialiasing is off everywhere to keep frequent redraws cheap.
        plot->setNotAntialiasedElements(QCP::aeAll);
        QCPGraph* graph = plot->addGraph();
        graph->setName(name);
        graph->setPen(QPen(kColours[static_cast<size_t>(i) % std::size(kColours)]));
        graph->setAdaptiveSampling(true);
        plot->yAxis->setLabel(name);
        plot->xAxis->setRange(0, 1);
        plot->yAxis->setRange(-1, 1);
        // Row 0 holds noPlot_, so graphs start at row 1. With 6 channels in 2 columns, channel 5
        // goes to row 3, column 1.
        plotsLayout_->addWidget(plot, i / columns + 1, i % columns);
        plots_[name].Plot = plot;
        ++i;
    }
}

void TExecuteForm::Samples(const std::vector<TChannelBlock>& blocks) {
    for (const TChannelBlock& block : blocks) {
        auto it = plots_.find(Text(block.Channel));
        // Blocks are skipped for channels not shown, blocks with no values, and frequencies that
        // are not positive, including NaN.
        if (it == plots_.end() || block.Values.empty() || !(block.Frequency > 0)) continue;
        TChannelPlot& c = it->second;
        QVector<QCPGraphData> points(static_cast<int>(block.Values.size()));
        const double step = 1.0 / block.Frequency;
        for (size_t k = 0; k < block.Values.size(); ++k) {
            const double value = block.Values[k];
            // The key is the sample's time in the trial: sample 20005 at 10 kHz is at 2.0005 s.
            points[static_cast<int>(k)] = QCPGraphData(static_cast<double>(block.First + static_cast<long long>(k)) * step, value);
            // Min and Max cover every sample since the trial began, not only the visible ten
            // seconds, because Replot trims points without recomputing them.
            if (!c.HasData) {
                c.Min = c.Max = value;
                c.HasData = true;
            }
            c.Min = std::min(c.Min, value);
            c.Max = std::max(c.Max, value);
        }
        c.Last = std::max(c.Last, points.last().key);
        // Within a block the keys increase, so the points are added as already sorted.
        c.Plot->graph(0)->data()->add(points, true);
        c.Dirty = true;
    }
}

void TExecuteForm::Replot() {
    for (auto& [name, c] : plots_) {
        if (!c.Dirty) continue;
        c.Dirty = false;
        // At Last = 12.5 the window is 2.5 to 12.5 s. At Last = 0.3 it is 0 to 1, because the
        // range is never narrower than a second.
        const double from = std::max(0.0, c.Last - kVisibleSeconds);
        c.Plot->graph(0)->data()->removeBefore(from);
        c.Plot->xAxis->setRange(from, std::max(from + 1, c.Last));
        // The margin is 5% of the span, or 0.5 for a flat signal: a constant 2.0 shows from 1.5 to
        // 2.5.
        const double margin = c.Max > c.Min ? (c.Max - c.Min) * 0.05 : 0.5;
        c.Plot->yAxis->setRange(c.Min - margin, c.Max + margin);
        // A queued replot merges with any other redraw already pending for the widget.
        c.Plot->replot(QCustomPlot::rpQueuedReplot);
    }
}

void TExecuteForm::ShowProgress(const TTrialProgress& p, int done) {
    title_->setText(Text(TrialTitle(p)));
    count_->setText(QStringLiteral("Exécution : ") + Text(TrialCount(p)));
    trialType_->setText(QStringLiteral("Séquence type : ") + Text(p.TrialType));
    elapsed_->setText(QStringLiteral("Temps écoulé : ") + Text(Seconds(p.Elapsed, UserFormat())));
    progress_->setTextVisible(true);
    progress_->setRange(0, std::max(1, p.TrialsTotal));
    // The value is clamped to the range; a total of 0 gives a 0 to 1 bar. The text below uses that
    // clamped value.
    progress_->setValue(std::min(done, std::max(1, p.TrialsTotal)));
    progress_->setFormat(Text(TrialsDoneText(progress_->value(), p.TrialsTotal)));
}

void TExecuteForm::Progress(const TTrialProgress& p) {
    elapsed_->setText(QStringLiteral("Temps écoulé : ") + Text(Seconds(p.Elapsed, UserFormat())));
}

void TExecuteForm::TrialEnded(const TTrialProgress& p, bool completed) {
    // TrialsDone + 1 counts the trial just ended, whether or not it was completed.
    ShowProgress(p, p.TrialsDone + 1);
    if (completed) ++completed_;
    Message(Text(TrialTitle(p)) + (completed ? QStringLiteral(" : essai effectué.") : QStringLiteral(" : essai non effectué.")),
            !completed);
}

void TExecuteForm::Message(const QString& text, bool failure) {
    QTextCursor cursor(messages_->document());
    cursor.movePosition(QTextCursor::End);
    // Each message starts a new paragraph, except the first, so the log does not begin with a
    // blank line.
    if (!messages_->document()->isEmpty()) cursor.insertBlock();
    QTextCharFormat chars;
    if (failure) chars.setForeground(QColor(0xc0, 0, 0));
    cursor.insertText(text, chars);
    // Scrolls to the bottom so the newest message stays in view.
    messages_->verticalScrollBar()->setValue(messages_->verticalScrollBar()->maximum());
}

void TExecuteForm::PauseClicked() {
    if (!running_) return;
    const bool paused = !control_.Paused;
    control_.Paused = paused;
    pause_->setText(paused ? QStringLiteral("Reprendre") : QStringLiteral("Pause"));
    pause_->setIcon(QIcon::fromTheme(paused ? QStringLiteral("media-playback-start") : QStringLiteral("media-playback-pause")));
    statusBar()->showMessage(paused ? QStringLiteral("Exécution en pause") : QStringLiteral("Exécution en cours"));
}

void TExecuteForm::StopClicked() {
    // A second stop, or a stop after the run has ended, does nothing.
    if (!running_ || control_.Stop.Cancelled()) return;
    control_.Stop.Cancel();
    // A paused clock would hold the stop back.
    control_.Paused = false;
    // Both buttons stay disabled, so a requested stop cannot be taken back or paused.
    pause_->setEnabled(false);
    stop_->setEnabled(false);
    statusBar()->showMessage(QStringLiteral("Arrêt demandé : fin de l'essai en cours…"));
    Message(QStringLiteral("Arrêt demandé : l'essai en cours reste non effectué."));
}

void TExecuteForm::RunFinished(const TRunSummary& summary) {
    QStringList lines;
    for (const std::string& line : SummaryLines(summary)) lines << Text(line);
    progress_->setTextVisible(true);
    progress_->setRange(0, std::max(1, summary.TrialsPlanned));
    // Clamped like ShowProgress, but counting completed trials against the planned ones.
    progress_->setValue(std::min(summary.TrialsCompleted, std::max(1, summary.TrialsPlanned)));
    progress_->setFormat(Text(TrialsDoneText(summary.TrialsCompleted, summary.TrialsPlanned)));
    Ended(RunSucceeded(summary) ? QStringLiteral("Exécution terminée.") : QStringLiteral("Exécution incomplète."), lines,
          !RunSucceeded(summary));
}

void TExecuteForm::RunFailed(const QString& error) {
    Ended(QStringLiteral("Exécution impossible."), {error}, true);
}

void TExecuteForm::Ended(const QString& title, const QStringList& lines, bool failure) {
    running_ = false;
    // The thread is released before the final redraw and the dialog, so the last samples are drawn
    // and nothing more arrives.
    thread_.reset();
    Replot();
    pause_->setEnabled(false);
    stop_->setEnabled(false);
    statusBar()->showMessage(title);
    title_->setText(title);
    Message(title, failure);
    for (const QString& line : lines) Message(line, failure);
    const QString text = title + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')) +
                         QStringLiteral("\n\nPexaro va être relancé sur le protocole.");
    if (failure)
        Dialogs().Error(this, text);
    else
        Dialogs().Inform(this, text);
    // endOfRun_ is called only if set, after the dialog has been shown.
    if (endOfRun_) endOfRun_();
}

void TExecuteForm::closeEvent(QCloseEvent* event) {
    // Closing during a run stops it properly: the trial in progress stays not
    // done, what was recorded is kept, and the end goes through the summary.
    if (running_) {
        // The window stays open while the stop runs its course. Once running_ is false, closing
        // again goes through normally.
        StopClicked();
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace pexaro::execute
