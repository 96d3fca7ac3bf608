/*
 * Keeps TSampleSet's channels in a vector where each channel pairs a name and a sampling period
 * with its own heap-allocated TSampleStore. A channel's position in the vector is the number
 * callers use. Get is the bounds check behind every access by position. IndicesFor turns a time
 * interval into an index range from startTime_ and the channel's period.
 */
#include "core/samples/sample_set.h"

#include <cmath>

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro {

size_t TSampleSet::AddChannel(const std::string& name, double period) {
    // `!(period > 0.0)` also refuses NaN, and isfinite refuses infinity: 0.001 passes, while 0,
    // -1, NaN and inf throw.
    if (!(period > 0.0) || !std::isfinite(period))
        throw EPexaro("La période d'échantillonnage du canal \"" + name + "\" doit être un nombre positif (" +
                      FloatToStr(period) + ").");
    // Names stay unique, so IndexOf and Store(name) always find the one channel meant.
    if (IndexOf(name) >= 0) throw EPexaro("Le canal \"" + name + "\" est déjà dans l'enregistrement.");
    // The store sits behind a unique_ptr, so a reference returned by Store stays valid when a
    // later AddChannel reallocates the vector.
    channels_.push_back(TChannel{name, period, std::make_unique<TSampleStore>()});
    return channels_.size() - 1;
}

void TSampleSet::RemoveChannel(size_t channel) {
    // Called only to throw on a bad position before erase.
    Get(channel);
    channels_.erase(channels_.begin() + static_cast<std::ptrdiff_t>(channel));
}

const TSampleSet::TChannel& TSampleSet::Get(size_t channel) const {
    if (channel >= channels_.size())
        throw EPexaro("Le canal n° " + IntToStr(static_cast<long long>(channel)) +
                      " n'existe pas : l'enregistrement compte " +
                      IntToStr(static_cast<long long>(channels_.size())) +
                      (channels_.size() > 1 ? " canaux." : " canal."));
    return channels_[channel];
}

int TSampleSet::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].Name == name) return static_cast<int>(i);
    return -1;
}

TSampleStore& TSampleSet::Store(const std::string& name) {
    const int i = IndexOf(name);
    if (i < 0) throw EPexaro("Le canal \"" + name + "\" n'est pas dans l'enregistrement.");
    return *channels_[static_cast<size_t>(i)].Store;
}

const TSampleStore& TSampleSet::Store(const std::string& name) const {
    return const_cast<TSampleSet*>(this)->Store(name);
}

TSampleSet::TIndexRange TSampleSet::IndicesFor(size_t channel, double from, double to) const {
    const TChannel& c = Get(channel);
    const size_t count = c.Store->Count();
    if (count == 0 || !(from <= to)) return {};  // NaN fails the comparison too
    const double last = static_cast<double>(count - 1);
    // With startTime 0, period 0.01 and 100 samples (last 99), from 0.155 to 0.203 gives x0 15.5
    // and x1 20.3. floor and ceil then give indices 15 to 21, so the range is {15, 7}.
    const double x0 = (from - startTime_) / c.Period;
    const double x1 = (to - startTime_) / c.Period;
    if (!(x1 >= 0.0) || !(x0 <= last)) return {};  // wholly before the first sample or after the last
    const size_t first = x0 <= 0.0 ? 0 : static_cast<size_t>(std::floor(x0));
    const size_t lastIndex = x1 >= last ? count - 1 : static_cast<size_t>(std::ceil(x1));
    return TIndexRange{first, lastIndex - first + 1};
}

size_t TSampleSet::CommonCount() const {
    if (channels_.empty()) return 0;
    size_t common = channels_.front().Store->Count();
    // Comparing with the front channel again is harmless; the result is the minimum over every
    // channel.
    for (const TChannel& c : channels_) common = std::min(common, c.Store->Count());
    return common;
}

void TSampleSet::ClearSamples() {
    for (TChannel& c : channels_) c.Store->Clear();
}

}  // namespace pexaro
