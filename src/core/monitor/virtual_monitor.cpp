/*
 * Adapts a virtual ADwin to the monitor's clock. AwaitAnswer runs the machine one event per
 * attempt and gives up once more than a second of virtual ticks has passed since attempt 0.
 * WaitUntil turns seconds, counted from its first call, into an absolute tick for the pacer.
 */
#include "core/monitor/virtual_monitor.h"

#include <cmath>

#include "core/adwin/hardware_routines.h"
#include "core/adwin/system_device.h"

namespace pexaro::monitor {

TVirtualMonitorClock::TVirtualMonitorClock(adwin::TVirtualAdwin& machine, bool realTime)
    : machine_(machine), pacer_(realTime) {}

bool TVirtualMonitorClock::AwaitAnswer(long long attempt) {
    if (attempt == 0) waitStart_ = machine_.Now();
    if (machine_.Now() - waitStart_ > machine_.TicksPerSecond()) return false;
    machine_.RunEvents(1);
    return true;
}

void TVirtualMonitorClock::WaitUntil(double seconds) {
    if (!started_) {
        started_ = true;
        origin_ = machine_.Now();
    }
    // At 1000 ticks per second, 1.5 s becomes origin_ + 1500, rounded to the nearest tick.
    pacer_.Advance(machine_, origin_ + std::llround(seconds * static_cast<double>(machine_.TicksPerSecond())));
}

std::unique_ptr<adwin::TVirtualAdwin> MakeVirtualDevice(const TSystemTraits& system, const std::string& experimentDir) {
    const adbasic::TTarget target = adwin::DeviceTarget(system);
    return std::make_unique<adwin::TVirtualAdwin>(
        target, adwin::SystemRoutines(target.System, adwin::LoadRig("", experimentDir)));
}

}  // namespace pexaro::monitor
