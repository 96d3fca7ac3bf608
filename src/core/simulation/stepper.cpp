#include "core/simulation/stepper.h"

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro {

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
    for (size_t c = 0; c < channels_.size(); ++c)
        (channels_[c].Role == TSimulationChannel::TRole::Output ? outputs_ : inputs_).push_back(c);
    next_.assign(channels_.size(), 1);
}

void TSimulationStepper::Publish(size_t c, double value) {
    if (!channels_[c].Published || exchange_.Index != next_[c]) return;
    next_[c] += channels_[c].Step;
    if (sinks_.Sample) sinks_.Sample(static_cast<int>(c), exchange_.Index, value);
}

void TSimulationStepper::Call(TSimulationSegment segment) {
    TExchange& x = exchange_;
    if (library_.Call(segment, &x.Index, x.Data.data(), x.Params.data(), &x.State, error_)) return;
    const std::string message = std::string("Erreur dans le segment ") + SegmentName(segment) + " : " + error_;
    const bool abort = sinks_.Error ? sinks_.Error(segment, message) : true;
    if (segment != TSimulationSegment::Finish && abort) x.State = kStateFinish;
}

void TSimulationStepper::Step() {
    TExchange& x = exchange_;
    const double seconds = Time();
    for (size_t c : inputs_) {
        const TSimulationChannel& ch = channels_[c];
        const double value = ch.Feed ? ch.Feed(x.Index, seconds) : ch.Value;
        (ch.Role == TSimulationChannel::TRole::Parameter ? x.Params : x.Data)[static_cast<size_t>(ch.DataIndex - 1)] = value;
        Publish(c, value);
    }
    if (x.State == kStateInit) Call(TSimulationSegment::Init);
    if (x.State == kStateEvent) Call(TSimulationSegment::Event);
    if (x.State == kStateFinish) {
        Call(TSimulationSegment::Finish);
        x.State = kStateStopped;
    }
    for (size_t c : outputs_) Publish(c, x.Data[static_cast<size_t>(channels_[c].DataIndex - 1)]);
    if (x.State > 0) ++x.Index;
}

void TSimulationStepper::Finish() {
    if (Ended()) return;
    Call(TSimulationSegment::Finish);
    exchange_.State = kStateStopped;
}

}  // namespace pexaro
