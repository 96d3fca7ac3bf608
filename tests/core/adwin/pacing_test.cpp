// Real-time pacing against a simulated wall clock: deadlines from one origin, so
// a wait's oversleep never accumulates, and a slow machine never waits.

#include "core/adwin/pacing.h"

#include "adwin_fixture.h"

namespace pexaro::test {
namespace {

class PacingTest : public VirtualAdwinTest {
protected:
    int64_t wall = 5'000'000'000;  // the simulated clock does not start at 0
    int64_t oversleep = 80'000;    // every wait ends 80 µs late
    int64_t workPerStep = 0;       // wall time one step of the machine takes
    int sleeps = 0;

    adwin::TPacer Pacer(bool realTime) {
        return adwin::TPacer(
            realTime, [this] { return wall; },
            [this](int64_t until) {
                ++sleeps;
                wall = std::max(wall, until) + oversleep;
            });
    }
};

TEST_F(PacingTest, AMinuteInTenMillisecondStepsDriftsLessThanOneEventPeriod) {
    // 10 kHz on T11: an event every 100 µs.
    Start({"INIT:", "  Processdelay = 30000", "EVENT:", "  INC Par_1"});
    adwin::TPacer pacer = Pacer(true);
    const int64_t start = wall;
    const int64_t step = device.TicksPerSecond() / 100;
    for (int i = 1; i <= 6000; ++i) {
        pacer.Advance(device, device.Now() + step);
        wall += 10'000;  // the caller's own work between steps
    }
    EXPECT_EQ(device.GetPar(1), 600'000);
    const int64_t virtualNs = adwin::TicksToNanoseconds(device.Now(), device.TicksPerSecond());
    const int64_t drift = (wall - start) - virtualNs;
    EXPECT_GE(drift, 0);
    EXPECT_LT(drift, 100'000);
    EXPECT_EQ(pacer.LagNs(), oversleep);
    EXPECT_EQ(sleeps, 6000);
}

TEST_F(PacingTest, AMachineSlowerThanRealTimeNeverWaitsAndReportsItsLag) {
    Start({"EVENT:", "  INC Par_1"});
    adwin::TPacer pacer = Pacer(true);
    const int64_t step = device.TicksPerSecond() / 100;  // 10 ms
    for (int i = 0; i < 10; ++i) {
        pacer.Advance(device, device.Now() + step);
        wall += 15'000'000;  // each step costs 15 ms
    }
    EXPECT_EQ(sleeps, 1);  // only the first, whose work came after it
    EXPECT_EQ(pacer.LagNs(), 9 * 5'000'000 + 80'000);  // 5 ms more each step after the first
}

TEST_F(PacingTest, AsFastAsPossibleNeverReadsTheClock) {
    Start({"EVENT:", "  INC Par_1"});
    adwin::TPacer pacer(false, [] {
        ADD_FAILURE() << "clock read";
        return int64_t{0};
    }, [](int64_t) { ADD_FAILURE() << "sleep"; });
    pacer.Advance(device, device.TicksPerSecond());
    EXPECT_EQ(device.GetPar(1), 300'000);  // the default delay of 1000 units on T11
    EXPECT_EQ(pacer.LagNs(), 0);
}

TEST(TicksToNanoseconds, ExactForLongRunsOnBothProcessors) {
    struct {
        int64_t Ticks, PerSecond, Ns;
    } cases[] = {
        {40'000'000, 40'000'000, 1'000'000'000},
        {1, 40'000'000, 25},
        {3, 300'000'000, 10},
        {300'000'000LL * 3600 * 24 * 30 + 3, 300'000'000, 1'000'000'000LL * 3600 * 24 * 30 + 10},
    };
    for (const auto& c : cases) EXPECT_EQ(adwin::TicksToNanoseconds(c.Ticks, c.PerSecond), c.Ns) << c.Ticks;
}

}  // namespace
}  // namespace pexaro::test
