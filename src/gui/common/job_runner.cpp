/*
 * Runs a job on a std::thread. The worker writes messages, progress and its result into fields
 * guarded by mutex_. A 50 ms timer on the interface thread drains those fields in Deliver, updates
 * the progress dialog and emits the signals. When the job returns, the worker stores the result
 * and queues Done onto this object's thread; Done joins, delivers once more, removes the dialog,
 * then emits RunningChanged(false) and Finished. Only one job runs at a time, because worker_
 * stays joinable until Done joins it.
 */
#include "gui/common/job_runner.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <climits>

#include "gui/common/qt_text.h"

namespace pexaro::gui {

namespace {

// Often enough to look live, rarely enough that a flood of messages costs one
// layout of the text area per step.
const int kDeliveryMs = 50;

// QProgressDialog takes int, so a count above INT_MAX is shown as INT_MAX.
int Clamped(size_t n) { return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

}  // namespace

TJobRunner::TJobRunner(QWidget* owner) : QObject(owner), owner_(owner), timer_(new QTimer(this)) {
    timer_->setInterval(kDeliveryMs);
    connect(timer_, &QTimer::timeout, this, &TJobRunner::Deliver);
}

// The destructor waits for the worker, so it returns only once the job has honoured the cancel.
TJobRunner::~TJobRunner() {
    if (worker_.joinable()) {
        cancel_->Cancel();
        worker_.join();
    }
}

bool TJobRunner::Start(const QString& title, TJobFunction job) {
    // Because Done joins before emitting Finished, a slot on Finished may start the next job.
    if (worker_.joinable()) return false;
    // Each job gets a new token. The worker's lambda also holds a copy through keep, so replacing
    // cancel_ cannot free the token the worker is using.
    cancel_ = std::make_shared<TCancelToken>();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.clear();
        done_ = total_ = 0;
        what_.clear();
        progressChanged_ = false;
        result_ = TJobResult();
    }

    // A range of 0 to 0 shows a busy indicator until the first progress report sets a maximum.
    auto* dialog = new QProgressDialog(title, QStringLiteral("Annuler"), 0, 0, owner_);
    dialog->setObjectName(QStringLiteral("JobProgress"));
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    // With these off, reaching the maximum neither hides nor resets the dialog; only Done hides
    // it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(dialogDelayMs_);
    dialog->setMinimumWidth(420);
    connect(dialog, &QProgressDialog::canceled, this, &TJobRunner::Cancel);
    dialog->setValue(0);
    dialog_ = dialog;

    TJobContext context;
    context.Messages = [this](const TMessage& m) {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(m);
    };
    context.Control = TJobControl(cancel_.get(), [this](size_t done, size_t total, const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = done;
        total_ = total;
        // An empty description keeps the previous label.
        if (!what.empty()) what_ = what;
        progressChanged_ = true;
    });
    worker_ = std::thread([this, job = std::move(job), context = std::move(context), keep = cancel_] {
        TJobResult result = RunJob(job, context);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = std::move(result);
        }
        // This call is queued so that Done runs on this object's thread, since the worker thread
        // cannot join itself.
        QMetaObject::invokeMethod(this, &TJobRunner::Done, Qt::QueuedConnection);
    });
    timer_->start();
    emit RunningChanged(true);
    return true;
}

TJobResult TJobRunner::Run(const QString& title, TJobFunction job) {
    // When a job is already running, a Failed result is returned at once instead of waiting.
    if (!Start(title, std::move(job))) {
        TJobResult busy;
        busy.Outcome = TJobOutcome::Failed;
        busy.Error = "Une opération est déjà en cours : attendez qu'elle se termine.";
        return busy;
    }
    QEventLoop loop;
    TJobResult result;
    const QMetaObject::Connection c = connect(this, &TJobRunner::Finished, &loop, [&](const TJobResult& r) {
        result = r;
        loop.quit();
    });
    loop.exec();
    // Disconnecting stops later Finished signals from writing into this call's local variables
    // once it has returned.
    disconnect(c);
    return result;
}

void TJobRunner::Cancel() {
    if (!worker_.joinable()) return;
    cancel_->Cancel();
    // The label changes and the cancel button is disabled, so further presses do nothing while the
    // job stops.
    if (dialog_) {
        dialog_->setLabelText(QStringLiteral("Arrêt en cours..."));
        if (QPushButton* b = dialog_->findChild<QPushButton*>()) b->setEnabled(false);
    }
}

void TJobRunner::Deliver() {
    std::vector<TMessage> messages;
    bool progressChanged;
    size_t done, total;
    std::string what;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The batch is swapped out under the lock and emitted after it is released, so slightly
        // slow slots do not hold up the worker.
        messages.swap(messages_);
        progressChanged = progressChanged_;
        progressChanged_ = false;
        done = done_;
        total = total_;
        what = what_;
    }
    if (!messages.empty()) emit Messages(messages);
    if (!progressChanged) return;
    // Once a job is cancelled, the dialog keeps its stopping label, but Progress is still emitted.
    if (dialog_ && !cancel_->Cancelled()) {
        dialog_->setMaximum(Clamped(total));
        dialog_->setValue(Clamped(done));
        if (!what.empty()) dialog_->setLabelText(Q(what));
    }
    emit Progress(Clamped(done), Clamped(total), Q(what));
}

void TJobRunner::Done() {
    // Joining first guarantees the worker has written everything. The final Deliver then passes on
    // messages left after the last timer tick.
    worker_.join();
    timer_->stop();
    Deliver();
    if (dialog_) {
        dialog_->hide();
        dialog_->deleteLater();
    }
    TJobResult result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result = result_;
    }
    emit RunningChanged(false);
    emit Finished(result);
}

}  // namespace pexaro::gui
