/*
 * Validates channel descriptions and drives a loaded library one step at a time over a shared
 * exchange. The constructor packs each input's target and feed and each published channel's
 * source, then Step fills the inputs, calls the segments State selects and reports due samples
 * before Index advances.
 */
#include "core/simulation/stepper.h"

#include <algorithm>
#include <cstdint>

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro {

// Written as a negation so that a NaN frequency is refused too.
void CheckSimulationChannels(const std::vector<TSimulationChannel>& channels, double feg) {
    if (!(feg > 0)) throw EPexaro("La fréquence d'échantillonnage globale doit être positive.");
    for (const TSimulationChannel& ch : channels) {
        if (ch.DataIndex < 1 || ch.DataIndex > kSimulationArraySize)
            throw EPexaro("Le canal \"" + ch.Name + "\" a l'indice de données " + IntToStr(ch.DataIndex) +
                          ", hors de 1 à " + IntToStr(kSimulationArraySize) + ".");
        if (ch.Step < 1) throw EPexaro("Le canal \"" + ch.Name + "\" a un pas d'échantillonnage inférieur à 1.");
    }
}

TSimulationStepper::TSimulationStepper(TSimulationLibrary& library, double feg, std::vector<TSimulationChannel> channels,
                                       TExchange& exchange, TStepSinks sinks)
    : library_(library), feg_(feg), channels_(std::move(channels)), exchange_(exchange), sinks_(std::move(sinks)) {
    CheckSimulationChannels(channels_, feg_);
    for (size_t c = 0; c < channels_.size(); ++c) {
        const TSimulationChannel& ch = channels_[c];
        const auto slot = static_cast<size_t>(ch.DataIndex - 1);
        // A parameter's slot is in Params and every other role's is in Data, at the 1-based index
        // less one.
        double* target = (ch.Role == TSimulationChannel::TRole::Parameter ? exchange_.Params : exchange_.Data).data() + slot;
        if (ch.Role != TSimulationChannel::TRole::Output) {
            const TInputFeed* feed = ch.Feed ? &ch.Feed : nullptr;
            // With UseFeed false the feed is still kept as Own, so SetInput can switch back to it.
            inputs_.push_back({target, ch.UseFeed ? feed : nullptr, ch.Value, feed});
        }
        if (ch.Published) published_.push_back({target, 1, ch.Step, static_cast<int>(c)});
    }
}

// Every published channel is read from its slot once the library has run, at the
// index the step started with: an input as it was given, an output as computed.
void TSimulationStepper::PublishDue(int32_t index) {
    // nextDue_ lets most steps skip the loop: with Steps 4 and 10 it holds 5 after step 1, so
    // steps 2 to 4 return at once.
    if (index < nextDue_) return;
    nextDue_ = INT32_MAX;
    for (TPublished& p : published_) {
        if (p.Next == index) {
            p.Next += p.Step;
            if (sinks_.Sample) sinks_.Sample(p.Channel, index, *p.Source);
        }
        nextDue_ = std::min(nextDue_, p.Next);
    }
}

void TSimulationStepper::Call(TSimulationSegment segment) {
    TExchange& x = exchange_;
    if (library_.Call(segment, &x.Index, x.Data.data(), x.Params.data(), &x.State, error_)) return;
    const std::string message = std::string("Erreur dans le segment ") + SegmentName(segment) + " : " + error_;
    const bool abort = sinks_.Error ? sinks_.Error(segment, message) : true;
    // An abort sets FINISH so that it runs later in the same Step, while a retry leaves State as
    // it was.
    if (segment != TSimulationSegment::Finish && abort) x.State = kStateFinish;
}

void TSimulationStepper::SetInput(size_t n, double value, bool useFeed) {
    if (n >= inputs_.size()) return;
    TInput& in = inputs_[n];
    in.Value = value;
    // A channel with no feed has Own null, so asking for its feed leaves Value in use.
    in.Feed = useFeed ? in.Own : nullptr;
}

void TSimulationStepper::Step(bool last) {
    TExchange& x = exchange_;
    const double seconds = Time();
    for (const TInput& in : inputs_) *in.Target = in.Feed ? (*in.Feed)(x.Index, seconds) : in.Value;
    const int32_t index = x.Index;
    if (x.State == kStateInit) Call(TSimulationSegment::Init);
    if (x.State == kStateEvent) Call(TSimulationSegment::Event);
    if (last && x.State >= kStateInit) x.State = kStateFinish;
    if (x.State == kStateFinish) {
        Call(TSimulationSegment::Finish);
        x.State = kStateStopped;
    }
    PublishDue(index);
    // Index stays put when State is Stopped (-1) or still Init (0), so a retried INIT runs again
    // at the same index.
    if (x.State > 0) ++x.Index;
}
}  // namespace pexaro
