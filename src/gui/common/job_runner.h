#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/job.h"

class QTimer;
class QWidget;

namespace pexaro::gui {

// Runs long core work on a worker thread and brings what it says back to the
// interface thread, in order: messages in batches (a text area that lays itself
// out once per batch stays fast), progress, and how it ended. While it runs a
// window-modal progress dialog offers "Annuler" and keeps the document out of the
// user's reach, since the work reads and writes it; the window itself goes on
// painting and answering.
class TJobRunner : public QObject {
    Q_OBJECT
public:
    // owner: the window the progress dialog belongs to.
    explicit TJobRunner(QWidget* owner);
    // A job still running is asked to stop and waited for.
    ~TJobRunner() override;

    bool Running() const { return worker_.joinable(); }

    // Starts the job; returns at once. Refused (false) while another runs.
    bool Start(const QString& title, TJobFunction job);
    // Starts the job and turns the event loop until it ends.
    TJobResult Run(const QString& title, TJobFunction job);
    // Asks the running job to stop at its next safe point.
    void Cancel();

    // How long the work may take before the dialog shows (tests set it to 0).
    void SetDialogDelay(int ms) { dialogDelayMs_ = ms; }
    QProgressDialog* Dialog() const { return dialog_; }

signals:
    void Messages(const std::vector<pexaro::TMessage>& messages);
    void Progress(int done, int total, const QString& what);
    void RunningChanged(bool running);
    void Finished(const pexaro::TJobResult& result);

private:
    // Interface thread: hands on what the worker left since the last time.
    void Deliver();
    void Done();

    QPointer<QWidget> owner_;
    QTimer* timer_;
    QPointer<QProgressDialog> dialog_;
    int dialogDelayMs_ = 400;
    std::thread worker_;
    // One per job: the worker keeps its own, whatever the next job does.
    std::shared_ptr<TCancelToken> cancel_;

    // Filled by the worker, emptied by Deliver.
    std::mutex mutex_;
    std::vector<TMessage> messages_;
    size_t done_ = 0;
    size_t total_ = 0;
    std::string what_;
    bool progressChanged_ = false;
    TJobResult result_;
};

}  // namespace pexaro::gui
