#include "core/simulation/graph_sampler.h"

#include <gtest/gtest.h>

namespace pexaro {
namespace {

TEST(GraphSampler, GrowsABatchAtATimeWithinItsWindow) {
    // Update every 0.5 s, a 2 s window, a channel at 100 Hz read at every step.
    TGraphSampler graph(1);
    graph.SetSizes(PointsIn(0.5, 100), PointsIn(2.0, 100));
    EXPECT_EQ(graph.Batch(), 50u);
    EXPECT_EQ(graph.Window(), 200u);
    size_t largest = 0;
    for (long long index = 1; index <= 1000; ++index) {
        const size_t before = graph.Curve().size();
        const bool changed = graph.Offer(index, double(index), double(index - 1) / 100);
        EXPECT_EQ(changed, index % 50 == 0) << index;
        if (changed && before < 201) {
            EXPECT_EQ(graph.Curve().size(), std::min<size_t>(before + 50, 201)) << index;
        }
        largest = std::max(largest, graph.Curve().size());
    }
    EXPECT_EQ(largest, 201u);
    EXPECT_EQ(graph.Curve().back().Value, 1000);
    EXPECT_EQ(graph.Curve().front().Value, 800);
}

TEST(GraphSampler, TakesOnlyTheStepsOfItsChannel) {
    TGraphSampler graph(10);
    graph.SetSizes(1, 100);
    std::vector<long long> taken;
    for (long long index = 1; index <= 35; ++index)
        if (graph.Offer(index, double(index), 0)) taken.push_back(index);
    EXPECT_EQ(taken, (std::vector<long long>{1, 11, 21, 31}));
    EXPECT_EQ(graph.NextIndex(), 41);
    // An index offered twice (a step that did not advance) is taken once.
    TGraphSampler again(1);
    again.SetSizes(1, 10);
    EXPECT_TRUE(again.Offer(1, 5, 0));
    EXPECT_FALSE(again.Offer(1, 5, 0));
}

TEST(GraphSampler, FlushResetAndEmptySizes) {
    TGraphSampler graph(1);
    graph.SetSizes(PointsIn(0, 100), PointsIn(0, 100));  // both 0: each point shown, the last one kept
    EXPECT_EQ(graph.Batch(), 1u);
    EXPECT_TRUE(graph.Offer(1, 1, 0));
    EXPECT_TRUE(graph.Offer(2, 2, 0.01));
    ASSERT_EQ(graph.Curve().size(), 1u);
    EXPECT_EQ(graph.Curve().front().Value, 2);

    graph.SetSizes(10, 100);
    graph.Offer(3, 3, 0.02);
    graph.Offer(4, 4, 0.03);
    EXPECT_EQ(graph.Curve().size(), 1u);  // still in the batch
    EXPECT_TRUE(graph.Flush());
    EXPECT_EQ(graph.CurveValues(), (std::vector<float>{2, 3, 4}));
    EXPECT_FALSE(graph.Flush());
    graph.Reset();
    EXPECT_TRUE(graph.Curve().empty());
    EXPECT_EQ(graph.NextIndex(), 1);
    EXPECT_EQ(PointsIn(-1, 100), 0u);
    EXPECT_EQ(PointsIn(0.004, 100), 0u);
    EXPECT_EQ(PointsIn(0.005, 100), 1u);
}

// A graph ticked during a run starts at its channel's next sampling step.
TEST(GraphSampler, StartsAtTheNextStepOfItsChannel) {
    struct TCase {
        long long Step, From, First;
    };
    for (const TCase& c : {TCase{10, 1, 1}, TCase{10, 2, 11}, TCase{10, 11, 11}, TCase{10, 12, 21}, TCase{1, 57, 57},
                           TCase{4, 0, 1}}) {
        TGraphSampler g(c.Step);
        g.StartAt(c.From);
        EXPECT_EQ(g.NextIndex(), c.First) << c.Step << " " << c.From;
    }
}

}  // namespace
}  // namespace pexaro
