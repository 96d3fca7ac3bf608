#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/simulation/simulation_library.h"

namespace pexaro {

inline constexpr int kSimulationArraySize = 1024;  // NMAX of the simulation source

// REALTIME_LOOP_STATE.
enum : int32_t { kStateStopped = -1, kStateInit = 0, kStateEvent = 1, kStateFinish = 2 };

// A value given to an input or a parameter at each step: its step number (from 1)
// and time in seconds.
using TInputFeed = std::function<double(long long index, double seconds)>;

// A channel the run exchanges with the library: an input or a parameter is
// written into TAB_DATA or TAB_PARAM before each step, an output read from TAB_DATA
// after it. A published channel gives its value at steps 1, 1 + Step, 1 + 2 Step...
struct TSimulationChannel {
    enum class TRole { Input, Parameter, Output };
    std::string Name;
    TRole Role = TRole::Output;
    int DataIndex = 1;  // 1 to 1024
    int Step = 1;       // the channel's Divisor
    bool Published = true;
    double Value = 0;   // an input's or parameter's value when it has no feed
    TInputFeed Feed;
    bool UseFeed = true;  // false: Value, the feed kept for later
};

// Throws EPexaro (French) for a channel the arrays cannot hold (data index outside
// 1 to 1024), a step below 1, or a frequency that is not positive.
void CheckSimulationChannels(const std::vector<TSimulationChannel>& channels, double feg);

// The two arrays and the two integers the library works on.
struct TExchange {
    int32_t Index = 1;
    int32_t State = kStateInit;
    std::array<double, kSimulationArraySize> Data{};
    std::array<double, kSimulationArraySize> Params{};
};

// What the stepping tells: the samples of published channels, and the errors of the
// library. An error of INIT or EVENT is answered: true aborts (FINISH runs in the
// same step), false retries (INIT again at the next step, or EVENT goes on).
struct TStepSinks {
    std::function<void(int channel, int32_t index, double value)> Sample;
    std::function<bool(TSimulationSegment segment, const std::string& message)> Error;
};

// One step after another of a loaded library, as the run's thread does them.
class TSimulationStepper {
public:
    // Refuses what CheckSimulationChannels refuses.
    TSimulationStepper(TSimulationLibrary& library, double feg, std::vector<TSimulationChannel> channels,
                       TExchange& exchange, TStepSinks sinks);

    // One step: inputs written, INIT and/or EVENT or FINISH called as the state
    // says, outputs read; Index advances when the state is above 0 afterwards.
    // With `last`, a run still going ends in this step as if the library had asked
    // for it: FINISH runs after INIT or EVENT.
    void Step(bool last = false);
    // The run is over: FINISH has run (State -1).
    bool Ended() const { return exchange_.State == kStateStopped; }
    double Time() const { return (exchange_.Index - 1) / feg_; }

    // The n-th input or parameter (in the channels' order, outputs left out) takes
    // this value from the next step on, or its feed again when `useFeed` (a channel
    // without a feed keeps the value).
    void SetInput(size_t n, double value, bool useFeed);
    size_t InputCount() const { return inputs_.size(); }

private:
    void Call(TSimulationSegment segment);
    void PublishDue(int32_t index);

    // What a step touches of a channel, packed: a step costs a few tens of
    // nanoseconds, and the channels' full descriptions would not stay in the cache.
    struct TInput {
        double* Target;
        const TInputFeed* Feed;  // null: Value
        double Value;
        const TInputFeed* Own;   // the channel's feed, null when it has none
    };
    struct TPublished {
        const double* Source;
        int32_t Next;  // the next step it is sampled at
        int32_t Step;
        int Channel;
    };

    TSimulationLibrary& library_;
    double feg_;
    std::vector<TSimulationChannel> channels_;
    std::vector<TInput> inputs_;
    std::vector<TPublished> published_;
    int32_t nextDue_ = 1;  // the smallest Next of the published channels
    TExchange& exchange_;
    TStepSinks sinks_;
    std::string error_;
};

}  // namespace pexaro
