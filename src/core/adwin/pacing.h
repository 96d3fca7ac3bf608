#pragma once

#include <cstdint>
#include <functional>

namespace pexaro::adwin {

class TVirtualAdwin;

// Nanoseconds of a monotonic clock, and a wait until such a time: the wall clock
// of a paced run, replaceable so that tests pace without waiting.
using TWallClock = std::function<int64_t()>;
using TWallSleep = std::function<void(int64_t untilNs)>;
int64_t SteadyNanoseconds();
void SleepUntilNanoseconds(int64_t untilNs);

// Advances a virtual machine either as fast as it can (headless runs, tests) or
// paced to real time (live views). Paced, each step runs the events due up to a
// tick, then waits until the wall clock reaches that tick's time counted from the
// first step. Every deadline is counted from that one origin, never from the last
// wait, so the time a wait oversleeps is not carried into the next step: over a
// minute the virtual clock stays within one step's oversleep of the wall clock.
// A machine slower than real time never waits and falls behind; Lag says by how much.
class TPacer {
public:
    explicit TPacer(bool realTime, TWallClock clock = SteadyNanoseconds, TWallSleep sleep = SleepUntilNanoseconds);

    bool RealTime() const { return realTime_; }
    // Runs the machine to `tick` (processor units from its boot) and, in real time, waits for it.
    void Advance(TVirtualAdwin& machine, int64_t tick);
    // Wall time minus virtual time at the end of the last step, in nanoseconds:
    // how late the virtual clock is (0 as fast as possible).
    int64_t LagNs() const { return lagNs_; }

private:
    bool realTime_;
    TWallClock clock_;
    TWallSleep sleep_;
    bool started_ = false;
    int64_t wallOrigin_ = 0;
    int64_t tickOrigin_ = 0;
    int64_t lagNs_ = 0;
};

// Nanoseconds of that many processor ticks, without overflow for any run length.
int64_t TicksToNanoseconds(int64_t ticks, int64_t ticksPerSecond);

}  // namespace pexaro::adwin
