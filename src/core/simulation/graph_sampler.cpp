/*
 * Collects one channel's sampled points and moves them into a bounded curve. Offer accepts only
 * the index equal to next_, which then advances by the step; it collects the point in pending_ and
 * flushes once a batch is full. Flush appends the batch while trimming the curve to window_ + 1
 * points. Reset and StartAt set where sampling resumes, and PointsIn turns seconds at a rate into
 * the point counts SetSizes takes.
 */
#include "core/simulation/graph_sampler.h"

#include <algorithm>
#include <cmath>

namespace pexaro {

// A step below 1 becomes 1, so next_ always advances.
TGraphSampler::TGraphSampler(long long step) : step_(std::max(step, 1LL)) {}

void TGraphSampler::SetSizes(size_t batch, size_t window) {
    batch_ = std::max<size_t>(batch, 1);
    window_ = window;
    pending_.reserve(batch_);
}

bool TGraphSampler::Offer(long long index, double value, double time) {
    // Any other index, earlier or later, is ignored and next_ does not move.
    if (index != next_) return false;
    next_ += step_;
    pending_.push_back({time, value});
    // The && means Flush runs only once the batch is full.
    return pending_.size() >= batch_ && Flush();
}

bool TGraphSampler::Flush() {
    if (pending_.empty()) return false;
    // As if each point were appended and the oldest dropped beyond the window, in
    // one move: a batch can hold a million points.
    const size_t keep = window_ + 1;
    // When the batch alone fills the window, it replaces the curve: with a window of 3 and a batch
    // of 10, the curve becomes the batch's last 4 points.
    if (pending_.size() >= keep) {
        curve_.assign(pending_.end() - static_cast<std::ptrdiff_t>(keep), pending_.end());
    } else {
        const size_t total = curve_.size() + pending_.size();
        // For example, a curve of 4 points plus 2 pending, with keep 4, drops the curve's first 2
        // points.
        if (total > keep) curve_.erase(curve_.begin(), curve_.begin() + static_cast<std::ptrdiff_t>(total - keep));
        curve_.insert(curve_.end(), pending_.begin(), pending_.end());
    }
    pending_.clear();
    return true;
}

void TGraphSampler::Reset() {
    next_ = 1;
    pending_.clear();
    curve_.clear();
}

void TGraphSampler::StartAt(long long index) {
    // Rounds up to the next index of the form 1 + m × step: with step 4 and index 6, this gives 1
    // + (5 + 3) / 4 × 4 = 9.
    next_ = index <= 1 ? 1 : 1 + (index - 1 + step_ - 1) / step_ * step_;
}

std::vector<float> TGraphSampler::CurveValues() const {
    std::vector<float> values;
    values.reserve(curve_.size());
    for (const TCurvePoint& p : curve_) values.push_back(static_cast<float>(p.Value));
    return values;
}

size_t PointsIn(double seconds, double frequency) {
    // Rounds half up: 0.25 s × 10 Hz = 2.5 gives 3.
    const double points = std::trunc(seconds * frequency + 0.5);
    // A negative, NaN or infinite count gives 0; a NaN fails the > 0 test.
    return points > 0 && std::isfinite(points) ? static_cast<size_t>(points) : 0;
}

}  // namespace pexaro
