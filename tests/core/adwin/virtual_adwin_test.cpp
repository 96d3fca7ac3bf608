// Sections, pacing by PROCESSDELAY, processes sharing one clock, and what the
// PC side and the processes exchange.

#include "adwin_fixture.h"

namespace pexaro::test {
namespace {

using adwin::kErrNone;

TEST_F(VirtualAdwinTest, SectionsRunOnceAndEventsOncePerProcessDelay) {
    // T11: 3000 units are 10 µs, so one millisecond holds 100 events.
    Start({"LOWINIT:", "  INC Par_1", "INIT:", "  INC Par_2", "  Processdelay = 3000", "EVENT:", "  INC Par_3",
           "  Par_5 = READ_TIMER()", "FINISH:", "  INC Par_4"});
    EXPECT_EQ(device.GetPar(1), 1);
    EXPECT_EQ(device.GetPar(2), 1);
    device.RunFor(0.001);
    EXPECT_EQ(device.GetPar(3), 100);
    EXPECT_EQ(device.GetPar(5), 300'000);  // the last event, at 1 ms
    EXPECT_EQ(device.ProcessStatus(1), 1);
    EXPECT_EQ(device.GetPar(4), 0);
    ASSERT_TRUE(device.StopProcess(1));
    EXPECT_EQ(device.ProcessStatus(1), 0);
    EXPECT_EQ(device.GetPar(4), 1);
    device.RunFor(0.001);
    EXPECT_EQ(device.GetPar(3), 100);
    EXPECT_EQ(device.GetPar(1), 1);
    EXPECT_TRUE(errors.empty()) << Errors();
}

TEST_F(VirtualAdwinTest, TheDelayMayChangeBetweenEvents) {
    Start({"INIT:", "  Processdelay = 3000", "EVENT:", "  INC Par_1", "  Processdelay = 6000"});
    device.RunFor(0.0001);  // events at 10, 30, 50, 70, 90 µs
    EXPECT_EQ(device.GetPar(1), 5);
}

TEST_F(VirtualAdwinTest, EndStopsAtOnceAndFinishRunsOnce) {
    Start({"EVENT:", "  INC Par_1", "  IF Par_1 = 3 THEN END", "  Par_2 = Par_1", "FINISH:",
           "  Par_3 = Par_1 * 10 + Par_2"});
    device.RunEvents(10);
    EXPECT_EQ(device.EventCount(1), 3);
    EXPECT_EQ(device.ProcessStatus(1), 0);
    EXPECT_EQ(device.GetPar(2), 2);
    EXPECT_EQ(device.GetPar(3), 32);
    ASSERT_TRUE(device.StopProcess(1));  // already stopped: FINISH does not run again
    EXPECT_EQ(device.GetPar(3), 32);
    EXPECT_EQ(device.LastError().Code, kErrNone);
}

TEST_F(VirtualAdwinTest, EndInInitSkipsTheEvents) {
    Start({"INIT:", "  Par_1 = 1", "  END", "  Par_1 = 2", "EVENT:", "  INC Par_2", "FINISH:", "  Par_3 = 3"});
    device.RunFor(0.01);
    EXPECT_EQ(device.ProcessStatus(1), 0);
    EXPECT_EQ(device.GetPar(1), 1);
    EXPECT_EQ(device.GetPar(2), 0);
    EXPECT_EQ(device.GetPar(3), 3);
}

TEST_F(VirtualAdwinTest, TwoProcessesInterleaveByTheirDelays) {
    // Both write their number into the shared FIFO DATA_1 at each event.
    Start({"DIM DATA_1[100] AS LONG AS FIFO", "INIT:", "  Processdelay = 3000", "EVENT:", "  DATA_1 = 1"}, 1);
    Start({"DIM DATA_1[100] AS LONG AS FIFO", "INIT:", "  Processdelay = 6000", "EVENT:", "  DATA_1 = 2"}, 2);
    device.RunFor(0.00006);
    std::vector<int32_t> order;
    ASSERT_TRUE(device.ReadFifoLong(1, device.FifoCount(1), order));
    // At the same time the lower process number goes first.
    EXPECT_EQ(order, (std::vector<int32_t>{1, 1, 2, 1, 1, 2, 1, 1, 2}));
    EXPECT_EQ(device.FifoCount(1), 0);
    EXPECT_EQ(device.FifoFree(1), 100);
}

TEST_F(VirtualAdwinTest, ParametersAndArraysAreSharedWithThePc) {
    Start({"DIM DATA_2[5] AS FLOAT", "DIM DATA_3[4] AS LONG AS FIFO", "EVENT:", "  Par_11 = Par_10 * 2",
           "  FPar_11 = FPar_10 + 0.5", "  DATA_2[3] = DATA_2[1] + DATA_2[2]",
           "  IF FIFO_FULL(3) > 0 THEN Par_12 = DATA_3"});
    ASSERT_TRUE(device.SetPar(10, 21));
    ASSERT_TRUE(device.SetFPar(10, 1.25f));
    ASSERT_TRUE(device.SetDataFloat(2, 1, {1.5f, 2.5f}));
    ASSERT_TRUE(device.WriteFifoLong(3, {40, 41}));
    device.RunEvents(1);
    EXPECT_EQ(device.GetPar(11), 42);
    EXPECT_FLOAT_EQ(device.GetFPar(11), 1.75f);
    std::vector<float> values;
    ASSERT_TRUE(device.GetDataFloat(2, 1, 5, values));
    EXPECT_EQ(values, (std::vector<float>{1.5f, 2.5f, 4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(device.GetPar(12), 40);
    EXPECT_EQ(device.FifoCount(3), 1);
    EXPECT_EQ(device.DataLength(2), 5);
    EXPECT_TRUE(errors.empty()) << Errors();
}

TEST_F(VirtualAdwinTest, ARunningProcessCannotBeReplaced) {
    Start({"EVENT:", "  INC Par_1"});
    EXPECT_FALSE(device.LoadProcessImage(CompileProgram({"EVENT:", "  INC Par_2"}), "P.TB1"));
    EXPECT_EQ(device.LastError().Code, adwin::kErrProcessRunning);
    ASSERT_TRUE(device.StopProcess(1));
    EXPECT_TRUE(device.LoadProcessImage(CompileProgram({"EVENT:", "  INC Par_2"}), "P.TB1"));
    ASSERT_TRUE(device.StartProcess(1));
    device.RunEvents(2);
    EXPECT_EQ(device.GetPar(2), 2);
}

}  // namespace
}  // namespace pexaro::test

namespace pexaro::test {
namespace {

// A wait inside an event takes its time: the timer sees it, and the next event
// comes after the wait when the wait is longer than the delay.
TEST_F(VirtualAdwinTest, AWaitInsideAnEventTakesItsTime) {
    // T11: CPU_SLEEP counts 10 ns, 3 units each; 1000 steps are 10 µs = 3000 units.
    Start({"INIT:", "  Processdelay = 1500", "EVENT:", "  INC Par_3", "  IF (Par_3 = 1) THEN", "    Par_1 = READ_TIMER()",
           "    CPU_SLEEP(1000)", "    Par_2 = READ_TIMER()", "  ENDIF", "  IF (Par_3 = 2) THEN Par_4 = READ_TIMER()"});
    device.RunFor(0.0001);
    EXPECT_EQ(device.GetPar(1), 1500);
    EXPECT_EQ(device.GetPar(2), 4500);
    EXPECT_EQ(device.GetPar(4), 4500);  // not 3000: the first event ran until 4500
    EXPECT_TRUE(errors.empty()) << Errors();
}

}  // namespace
}  // namespace pexaro::test
