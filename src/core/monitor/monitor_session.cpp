/*
 * Runs the monitor's exchange loop on a worker thread. In network mode Run opens the server link,
 * then repeats lock, one step and release; a step is SetUp the first time and Exchange after that.
 * The window thread touches pending_ only through SetOutput, under pendingMutex_, and Exchange
 * takes the whole vector at once. Device errors and EPexaro both end in Fail, whose failed_ flag
 * stops the loop. On the way out, Run stops a still-running process, closes the server link unless
 * it was lost, and calls Ended.
 */
#include "core/monitor/monitor_session.h"

#include <chrono>
#include <memory>
#include <thread>

#include "core/base/error.h"
#include "core/monitor/permission_client.h"

namespace pexaro::monitor {

namespace {

// Between two requests to a server that keeps the lock for another client.
constexpr auto kLockRetry = std::chrono::milliseconds(100);

}  // namespace

TMonitorSession::TMonitorSession(TAdwinDevice& device, TMonitorClock& clock, TMonitorRequest request,
                                 TMonitorObserver& observer)
    : device_(device), clock_(clock), request_(std::move(request)), observer_(observer),
      pending_(request_.Layout.Outputs.size()) {
    device_.SetErrorHandler([this](const adwin::TAdwinError& e) { Fail(AdwinErrorMessage(device_, e)); });
}

void TMonitorSession::SetOutput(size_t output, int32_t value) {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    if (output < pending_.size()) pending_[output] = value;
}

void TMonitorSession::Fail(const std::string& message) {
    // Only the first failure: the ones after it are its consequences.
    if (!failed_.exchange(true)) observer_.Failed(message);
}

void TMonitorSession::SetUp(TCalibrationLink& link) {
    // A failed load or start returns without Started; the checks that follow SetUp in Run then
    // decide whether the loop goes on.
    if (!device_.LoadProcess(request_.ProcessFile)) return;
    WriteSetUp(device_, request_.DigitalSetup, request_.Layout.Differential, DigitalOutputNumbers(request_.Layout));
    if (!device_.StartProcess(request_.Process)) return;
    std::vector<int> states;
    for (const TMonitorChannel& c : request_.Layout.Outputs)
        states.push_back(c.Kind == TChannelKind::DigitalOut ? link.DigitalOutputState(c.Numero) : 0);
    observer_.Started(states);
}

void TMonitorSession::Exchange(TCalibrationLink& link, double seconds) {
    std::vector<int32_t> readings;
    for (const TMonitorChannel& c : request_.Layout.Inputs)
        readings.push_back(c.Kind == TChannelKind::AnalogIn ? link.ReadAnalog(c.Numero, c.Gain)
                                                            : link.ReadDigital(c.Numero));
    std::vector<std::optional<int32_t>> pending(pending_.size());
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        // Swapping with a vector of empty slots takes every pending value and clears pending_ in
        // one step. The lock is therefore not held during the device calls, and a value set
        // meanwhile waits for the next step.
        pending.swap(pending_);
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        if (!pending[i]) continue;
        const TMonitorChannel& c = request_.Layout.Outputs[i];
        if (c.Kind == TChannelKind::AnalogOut) link.WriteAnalog(c.Numero, *pending[i]);
        else link.WriteDigital(c.Numero, *pending[i]);
    }
    if (!failed_.load()) observer_.Step(seconds, readings);
}

void TMonitorSession::Run(const TCancelToken& stop) {
    std::unique_ptr<TPermissionClient> server;
    // A server that failed to answer is not asked again to let go: the socket is just closed.
    bool serverLost = false;
    const auto ask = [&](char command) {
        try {
            // Marks the server lost before rethrowing, so the end of Run does not ask it to let
            // go.
            return server->Ask(command);
        } catch (const EPexaro&) {
            serverLost = true;
            throw;
        }
    };
    TCalibrationLink link(device_, clock_, request_.Process);
    try {
        TState state = TState::Active;
        if (request_.Network) {
            observer_.Status("Connexion au serveur de monitoring " + request_.Server + ":" + request_.Port + "...");
            server = std::make_unique<TPermissionClient>(request_.Server, request_.Port);
            try {
                server->Open();
            } catch (const EPexaro&) {
                serverLost = true;
                throw;
            }
            // In network mode every step must first be granted the lock.
            state = TState::Waiting;
        }
        bool setUp = false;
        long long step = 0;
        while (!stop.Cancelled() && !failed_.load()) {
            if (state == TState::Waiting) {
                if (ask(kCommandLock)) {
                    state = TState::Active;
                } else {
                    observer_.Status("En attente de l'autorisation du serveur de monitoring " + server->Where() + "...");
                    std::this_thread::sleep_for(kLockRetry);
                }
                continue;
            }
            if (state == TState::Releasing) {
                // A refused release is asked again at once, with no pause.
                if (ask(kCommandRelease)) state = TState::Waiting;
                continue;
            }
            if (!setUp) {
                SetUp(link);
                setUp = true;
            } else {
                // Step 0 is the set-up; with StepSeconds 0.01 the third exchange waits until 0.03
                // s.
                const double seconds = static_cast<double>(++step) * request_.StepSeconds;
                clock_.WaitUntil(seconds);
                Exchange(link, seconds);
            }
            if (!failed_.load() && device_.ProcessStatus(request_.Process) == 0) {
                observer_.Status("Le processus de calibration s'est arrêté : les voies ne sont plus échangées.");
                break;
            }
            // Releases after every step, the set-up included, so another client can take its turn.
            if (server) state = TState::Releasing;
        }
    } catch (const EPexaro& e) {
        Fail(e.what());
    }
    // Reached on every path, thrown or not: a process still running (status 1) is stopped.
    if (device_.ProcessStatus(request_.Process) == 1) device_.StopProcess(request_.Process);
    if (server && !serverLost) {
        try {
            server->Close();
        } catch (const EPexaro& e) {
            Fail(e.what());
        }
    }
    observer_.Ended();
}

}  // namespace pexaro::monitor
