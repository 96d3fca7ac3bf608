#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace pexaro {

struct TCurvePoint {
    double Time;   // s
    double Value;
};

// The points of one channel's simulation graph. The run offers every step; the
// graph keeps the steps at which its channel is sampled (1, 1 + step, 1 + 2 step…),
// gathers them, and appends them to its curve a batch at a time, so that the chart
// is redrawn at the chosen update period and not at every step; the curve keeps
// the last points of the chosen window only.
class TGraphSampler {
public:
    // `step`: the channel's divisor (1 or more).
    explicit TGraphSampler(long long step);

    // The batch and the window, in points: Trunc(period × f + 0.5) and
    // Trunc(window × f + 0.5). A batch of 0 points appends each point as it comes
    // (a batch cannot be empty); a window of 0 keeps the last point.
    void SetSizes(size_t batch, size_t window);
    size_t Batch() const { return batch_; }
    size_t Window() const { return window_; }

    long long NextIndex() const { return next_; }
    // Takes the point when `index` is the next sampling index, which then
    // advances by the step. Returns true when the curve changed (a batch was
    // appended) and the chart should be redrawn.
    bool Offer(long long index, double value, double time);
    // Appends what the batch holds (at a pause, and at the end of the run).
    bool Flush();
    // Empties the curve and starts sampling again at index 1.
    void Reset();
    // A graph made while the run goes on: sampling starts at the first of its
    // channel's steps (1, 1 + step…) from `index` on.
    void StartAt(long long index);

    const std::deque<TCurvePoint>& Curve() const { return curve_; }
    std::vector<float> CurveValues() const;

private:
    long long step_;
    long long next_ = 1;
    size_t batch_ = 1;
    size_t window_ = 0;
    std::vector<TCurvePoint> pending_;
    std::deque<TCurvePoint> curve_;
};

// Trunc(seconds × frequency + 0.5): the points of a period at a channel's rate.
size_t PointsIn(double seconds, double frequency);

}  // namespace pexaro
