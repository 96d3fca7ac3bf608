/*
 * Runs an experiment on a std::thread and relays each observer callback to the form by queuing a
 * lambda on the form's event loop. Each lambda carries its own copy of the callback's data. The
 * final summary, or the text of any std::exception, reaches the form the same way, through
 * RunFinished or RunFailed. The destructor only joins the thread, so stopping the run is left to
 * the owner's TRunControl.
 */
#include "tools/execute/run_thread.h"

#include <QMetaObject>
#include <QPointer>

#include "tools/execute/execute_form.h"

namespace pexaro::execute {

namespace {

QStringList Names(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& n : names) list << QString::fromStdString(n);
    return list;
}

class TQueuedObserver : public TRunObserver {
public:
    explicit TQueuedObserver(TExecuteForm* form) : form_(form) {}

    void TrialStarted(const TTrialProgress& p, const std::vector<std::string>& visualised) override {
        // The names are converted to QString on the worker thread, before the call is queued.
        Post([p, v = Names(visualised)](TExecuteForm* f) { f->TrialStarted(p, v); });
    }
    void Samples(const std::vector<TChannelBlock>& blocks) override {
        Post([blocks](TExecuteForm* f) { f->Samples(blocks); });
    }
    void Progress(const TTrialProgress& p) override {
        Post([p](TExecuteForm* f) { f->Progress(p); });
    }
    void TrialEnded(const TTrialProgress& p, bool completed) override {
        Post([p, completed](TExecuteForm* f) { f->TrialEnded(p, completed); });
    }
    void Message(const std::string& text) override {
        Post([t = QString::fromStdString(text)](TExecuteForm* f) { f->Message(t); });
    }

    template <class F>
    void Post(F&& call) {
        TExecuteForm* form = form_;
        // The form is the context object, so the call runs later in the form's event loop, after
        // the observer method has returned.
        QMetaObject::invokeMethod(form, [form, call = std::forward<F>(call)] { call(form); }, Qt::QueuedConnection);
    }

private:
    TExecuteForm* form_;
};

}  // namespace

TRunThread::TRunThread(TExecuteForm* form, TRunRequest request, TSettings settings, TRunOptions options,
                       TRunControl& control) {
    // Request and settings are moved into the thread, but control is captured by reference, so the
    // caller's TRunControl must outlive the thread until it is joined.
    thread_ = std::thread([form, request = std::move(request), settings = std::move(settings), options, &control] {
        TQueuedObserver observer(form);
        try {
            TRunSummary summary = RunExperiment(request, settings, options, observer, control);
            observer.Post([summary = std::move(summary)](TExecuteForm* f) { f->RunFinished(summary); });
        } catch (const std::exception& e) {
            observer.Post([error = QString::fromUtf8(e.what())](TExecuteForm* f) { f->RunFailed(error); });
        }
    });
}

TRunThread::~TRunThread() {
    // Blocks until RunExperiment returns; it does not stop the run itself.
    if (thread_.joinable()) thread_.join();
}

}  // namespace pexaro::execute
