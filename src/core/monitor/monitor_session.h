#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/job.h"
#include "core/monitor/monitor_channels.h"
#include "core/monitor/protocol.h"

namespace pexaro::monitor {

// What the exchange loop works with.
struct TMonitorRequest {
    TMonitorLayout Layout;
    TDigitalSetup DigitalSetup = TDigitalSetup::TwoBanksOf16;
    std::string ProcessFile;  // the calibration process of the system type
    int Process = 1;          // NumProcess
    double StepSeconds = 0.01;
    // Network mode: the monitor server to ask before each exchange.
    bool Network = false;
    std::string Server;
    std::string Port;
};

// What the loop tells its window. Called from the loop's thread: a window hands
// each call over to its own.
class TMonitorObserver {
public:
    virtual ~TMonitorObserver() = default;
    // The process runs; the digital outputs' state as it holds them (0 for the
    // analog ones), in the layout's output order.
    virtual void Started(const std::vector<int>& /*outputs*/) {}
    // One exchange step: seconds since the first, and each input's reading (16-bit
    // raw value for an analog input, 0 or 1 for a digital one) in layout order.
    virtual void Step(double /*seconds*/, const std::vector<int32_t>& /*inputs*/) {}
    // A line for the status bar.
    virtual void Status(const std::string& /*text*/) {}
    // A failure the user must read; the loop ends after it.
    virtual void Failed(const std::string& /*message*/) {}
    // The loop has ended: the process is stopped and the server released.
    virtual void Ended() {}
};

// The monitor's exchange loop: set-up of the calibration process, then every
// step the inputs read and the pending outputs written, the server asked first in
// network mode. Run is the body of the worker thread; SetOutput is called from
// the window's.
class TMonitorSession {
public:
    TMonitorSession(TAdwinDevice& device, TMonitorClock& clock, TMonitorRequest request, TMonitorObserver& observer);

    // The value is written at the next step, once (a newer one replaces it).
    void SetOutput(size_t output, int32_t value);
    // Until `stop` is set, the process stops, or something fails.
    void Run(const TCancelToken& stop);
    // An error of the device or of the server was reported.
    bool Failed() const { return failed_.load(); }

private:
    enum class TState { Waiting, Active, Releasing };

    void SetUp(TCalibrationLink& link);
    void Exchange(TCalibrationLink& link, double seconds);
    void Fail(const std::string& message);

    TAdwinDevice& device_;
    TMonitorClock& clock_;
    TMonitorRequest request_;
    TMonitorObserver& observer_;
    std::mutex pendingMutex_;
    std::vector<std::optional<int32_t>> pending_;
    std::atomic<bool> failed_{false};
};

}  // namespace pexaro::monitor
