#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "core/base/error.h"
#include "core/base/messages.h"

namespace pexaro {

// Asked for by the user, obeyed by the work at its next safe point. Shared between
// the thread that asks and the thread that works, hence atomic.
class TCancelToken {
public:
    void Cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> cancelled_{false};
};

// Thrown by work that stopped because it was asked to. Not a failure, so not an
// EPexaro: the handlers that report failures and go on must let it through.
class ECancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Opération annulée."; }
};

// How far long work has gone: done out of total steps, and what it is on.
using TProgressSink = std::function<void(size_t done, size_t total, const std::string& what)>;

// What long work obeys and reports besides its messages. A default one is never
// cancelled and reports nothing, so the command line calls the same functions.
class TJobControl {
public:
    TJobControl() = default;
    TJobControl(const TCancelToken* cancel, TProgressSink progress)
        : cancel_(cancel), progress_(std::move(progress)) {}

    bool CancelRequested() const { return cancel_ != nullptr && cancel_->Cancelled(); }
    // Throws ECancelled when the user asked to stop: called between steps, where
    // stopping leaves nothing half done.
    void CheckCancel() const {
        if (CancelRequested()) throw ECancelled();
    }
    void Step(size_t done, size_t total, const std::string& what = std::string()) const {
        if (progress_) progress_(done, total, what);
    }

private:
    const TCancelToken* cancel_ = nullptr;
    TProgressSink progress_;
};

enum class TJobOutcome { Succeeded, Failed, Cancelled };

struct TJobResult {
    TJobOutcome Outcome = TJobOutcome::Succeeded;
    std::string Error;  // French, when failed
};

// What a job is given: where its messages go and what it obeys.
struct TJobContext {
    TMessageSink Messages;
    TJobControl Control;

    void Message(const std::string& text, TMessageStyle style = TMessageStyle::Plain) const {
        if (Messages) Messages(TMessage{text, style});
    }
};

// Long work: throws EPexaro to fail, ECancelled (through CheckCancel) to stop.
using TJobFunction = std::function<void(const TJobContext&)>;

// Runs a job where it is called and turns how it ended into an outcome: the one
// place where a job's exceptions become what front ends show.
TJobResult RunJob(const TJobFunction& job, const TJobContext& context);

}  // namespace pexaro
