/*
 * Supplies the default steady clock and sleep, the tick-to-nanosecond conversion, and
 * TPacer::Advance, which runs the machine and then waits in real time.
 */
#include "core/adwin/pacing.h"

#include <chrono>
#include <thread>

#include "core/adwin/virtual_adwin.h"

namespace pexaro::adwin {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntilNanoseconds(int64_t untilNs) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(untilNs)));
}

// Splits the ticks into whole seconds and a remainder, so the multiplication by 10^9 only applies
// to a value below ticksPerSecond. For example, 2500 ticks at 1000 per second gives 2·10^9 +
// 500·10^9 / 1000 = 2.5·10^9 ns.
int64_t TicksToNanoseconds(int64_t ticks, int64_t ticksPerSecond) {
    const int64_t seconds = ticks / ticksPerSecond;
    const int64_t rest = ticks % ticksPerSecond;
    return seconds * 1'000'000'000 + rest * 1'000'000'000 / ticksPerSecond;
}

TPacer::TPacer(bool realTime, TWallClock clock, TWallSleep sleep)
    : realTime_(realTime), clock_(std::move(clock)), sleep_(std::move(sleep)) {}

void TPacer::Advance(TVirtualAdwin& machine, int64_t tick) {
    // The origins are taken on the first real-time call, before running, so the first deadline
    // covers only the ticks that call runs.
    if (realTime_ && !started_) {
        started_ = true;
        wallOrigin_ = clock_();
        tickOrigin_ = machine.Now();
    }
    machine.RunUntil(tick);
    if (!realTime_) return;
    const int64_t deadline = wallOrigin_ + TicksToNanoseconds(machine.Now() - tickOrigin_, machine.TicksPerSecond());
    if (clock_() < deadline) sleep_(deadline);
    // Measured after the wait, so the lag includes any oversleep. It stays 0 when not in real
    // time.
    lagNs_ = clock_() - deadline;
}

}  // namespace pexaro::adwin
