#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/samples/sample_store.h"

namespace pexaro {

// The channels of one recording or one run, on a common time base: the run's start
// time, and per channel its sampling period. The channels of a run do not share one
// rate: each is sampled at FEG / its Divisor, and the inspection takes
// that frequency truncated to an integer, so the period is the
// channel's own and sample k of a channel lies at StartTime() + k × Period(channel)
// seconds (a product, never a running sum, so that late samples do not drift).
//
// Threads. The channel list and the time base are set up before the run starts and
// left alone while it runs: then one writer appends to the channels' stores and any
// thread reads them, as TSampleStore allows. Adding or removing channels, ClearSamples
// and Clear need the set to themselves.
class TSampleSet {
public:
    explicit TSampleSet(double startTime = 0.0) : startTime_(startTime) {}

    double StartTime() const { return startTime_; }
    void SetStartTime(double seconds) { startTime_ = seconds; }

    // Adds a channel with its sampling period in seconds (> 0, finite) and returns
    // its position. Throws EPexaro for an invalid period or a name already in the set.
    size_t AddChannel(const std::string& name, double period);
    // Removes the channel at that position; the later ones move down by one.
    void RemoveChannel(size_t channel);

    size_t ChannelCount() const { return channels_.size(); }
    const std::string& Name(size_t channel) const { return Get(channel).Name; }
    double Period(size_t channel) const { return Get(channel).Period; }
    TSampleStore& Store(size_t channel) { return *Get(channel).Store; }
    const TSampleStore& Store(size_t channel) const { return *Get(channel).Store; }

    // The position of the channel of that name (exact comparison), or -1.
    int IndexOf(const std::string& name) const;
    // The store of that channel; throws EPexaro when the set has no such channel.
    TSampleStore& Store(const std::string& name);
    const TSampleStore& Store(const std::string& name) const;

    // Time of sample index of a channel, in seconds.
    double TimeOf(size_t channel, size_t index) const {
        return startTime_ + static_cast<double>(index) * Get(channel).Period;
    }
    // The samples of a channel that a plot of the times [from, to] needs, as a range
    // of indices [First, First + Count) clamped to the channel's published samples:
    // from the last sample at or before from to the first at or after to, so that the
    // lines reaching the plot's edges are drawn. Empty when to < from, when either is
    // NaN, or when the channel has no sample in or around the interval.
    struct TIndexRange {
        size_t First = 0;
        size_t Count = 0;
    };
    TIndexRange IndicesFor(size_t channel, double from, double to) const;

    // The smallest sample count among the channels (0 without channel): the samples
    // every channel already has, e.g. for a cursor shared by all plots.
    size_t CommonCount() const;

    // Forgets every channel's samples, keeps the channels.
    void ClearSamples();
    // Forgets the channels.
    void Clear() { channels_.clear(); }

private:
    struct TChannel {
        std::string Name;
        double Period;
        std::unique_ptr<TSampleStore> Store;
    };
    const TChannel& Get(size_t channel) const;

    double startTime_;
    std::vector<TChannel> channels_;
};

}  // namespace pexaro
