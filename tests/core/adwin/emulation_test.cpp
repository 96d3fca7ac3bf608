// Headless runs: how long they last, what they drain from the FIFOs into the
// record files, what they report each second and at the end.

#include "core/adwin/emulation.h"

#include "adwin_fixture.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/job.h"
#include "core/samples/sau_file.h"

namespace pexaro::test {
namespace {

using adwin::RunEmulation;
using adwin::TEmulationOptions;
using adwin::TEmulationSecond;

// 1 kHz on T11; each event puts its number into the FLOAT FIFO DATA_1 and, every
// other event, into the LONG FIFO DATA_2; FINISH leaves a mark.
const std::vector<std::string> kRecorder = {
    "DIM DATA_1[100] AS FLOAT AS FIFO", "DIM DATA_2[50] AS LONG AS FIFO", "INIT:", "  Processdelay = 300000",
    "EVENT:", "  INC Par_1", "  DATA_1 = Par_1 / 2", "  IF MOD(Par_1, 2) = 0 THEN DATA_2 = Par_1", "FINISH:",
    "  Par_10 = 1"};

// Same booted device and error list as the virtual ADwin tests.
class EmulationTest : public VirtualAdwinTest {};

// A value of 0 leaves that limit unset, as in the END and default-time cases below.
TEmulationOptions For(long long events, double seconds) {
    TEmulationOptions options;
    options.Events = events;
    options.Duration = seconds;
    return options;
}

TEST_F(EmulationTest, RecordsEveryFifoValueInOrderWithSmallFifos) {
    // 2 s at 1 kHz through a 100-place FIFO: only draining as the run goes keeps everything.
    Start(kRecorder);
    TEmulationOptions options;
    options.Duration = 2;
    options.RecordDir = Path("rec");
    std::vector<TEmulationSecond> seconds;
    // The callback collects one report per second of run time.
    const auto result = RunEmulation(device, options, [&](const TEmulationSecond& s) { seconds.push_back(s); });
    // Stopped by the duration, not by END.
    EXPECT_FALSE(result.Ended);
    EXPECT_DOUBLE_EQ(result.Seconds, 2.0);
    EXPECT_EQ(result.Events, 2000);
    EXPECT_TRUE(result.Faults.empty());
    // One file for each FIFO.
    ASSERT_EQ(result.Written.size(), 2u);

    const std::vector<float> floats = ReadSauFile(Path("rec/Data_1.raw"));
    ASSERT_EQ(floats.size(), 2000u);
    // Event n sets Par_1 to n and writes Par_1 / 2, so value i is (i + 1) / 2: 0.5, 1, 1.5, and so
    // on.
    for (size_t i = 0; i < floats.size(); ++i) ASSERT_EQ(floats[i], static_cast<float>(i + 1) / 2) << i;
    const std::vector<float> longs = ReadSauFile(Path("rec/Data_2.raw"));
    // Only even events write DATA_2, giving 1000 values from 2 to 2000.
    ASSERT_EQ(longs.size(), 1000u);
    EXPECT_EQ(longs.front(), 2.0f);
    EXPECT_EQ(longs.back(), 2000.0f);

    ASSERT_EQ(seconds.size(), 2u);
    EXPECT_EQ(seconds[1].Second, 2);
    ASSERT_FALSE(seconds[1].Pars.empty());
    // After the second second, Par_1 reads 2000, and FIFO DATA_1 has given up all 2000 of its
    // values through its 100 places.
    EXPECT_EQ(seconds[1].Pars.front(), std::make_pair(1, 2000));
    ASSERT_EQ(seconds[1].Fifos.size(), 2u);
    EXPECT_EQ(seconds[1].Fifos[0].Taken, 2000);
    EXPECT_EQ(seconds[1].Fifos[0].Size, 100);

    // The run stopped the process, so FINISH ran.
    EXPECT_EQ(device.ProcessStatus(1), 0);
    // Only parameters that are not zero are listed.
    EXPECT_EQ(adwin::NonZeroParameterLines(device), (std::vector<std::string>{"Par_1=2000", "Par_10=1"}));
}

// Four ways a run stops: END, the default time, a number of events, or a duration; the event count
// and Par_1 must agree in each case.
TEST_F(EmulationTest, HowLongARunLasts) {
    struct {
        const char* Name;
        std::vector<std::string> Program;
        TEmulationOptions Options;
        long long Events;
        bool Ended;
    } cases[] = {
        {"until END", {"INIT:", "  Processdelay = 300000", "EVENT:", "  INC Par_1", "  IF Par_1 = 1500 THEN END"},
         For(0, 0), 1500, true},
        {"a program that never ends stops after the default time",
         {"INIT:", "  Processdelay = 3000000", "EVENT:", "  INC Par_1"}, For(0, 0), 1000, false},
        {"a number of events", {"INIT:", "  Processdelay = 300", "EVENT:", "  INC Par_1"}, For(2345, 0), 2345, false},
        {"a duration", {"INIT:", "  Processdelay = 300000", "EVENT:", "  INC Par_1"}, For(0, 0.25), 250, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case boots again, so Par_1 and the process start afresh.
        device.Boot("ADwin11.btl");
        Start(c.Program);
        const auto result = RunEmulation(device, c.Options, nullptr);
        EXPECT_EQ(result.Events, c.Events);
        // Each event adds 1 to Par_1 once, so it equals the event count.
        EXPECT_EQ(device.GetPar(1), c.Events);
        EXPECT_EQ(result.Ended, c.Ended);
        // These programs have no FIFO and no record directory is given, so nothing is written.
        EXPECT_TRUE(result.Written.empty());
    }
}

TEST_F(EmulationTest, AFaultEndsTheRunAndIsReported) {
    // On event 5, Par_1 is 5 and the divisor 5 - Par_1 is 0.
    Start({"INIT:", "  Processdelay = 300000", "EVENT:", "  INC Par_1", "  Par_2 = 10 / (5 - Par_1)"});
    const auto result = RunEmulation(device, For(0, 1.0), nullptr);
    EXPECT_TRUE(result.Ended);
    // The faulting event counts, so the run ends after 5 events.
    EXPECT_EQ(result.Events, 5);
    ASSERT_EQ(result.Faults.size(), 1u);
    EXPECT_EQ(result.Faults[0].Code, adwin::kErrDivisionByZero);
    EXPECT_EQ(result.Faults[0].Function, "Processus 1");
}

// Cancelled before the run begins: no event runs, yet FINISH still sets Par_10.
TEST_F(EmulationTest, ACancelStopsAtOnceAndStillRunsFinish) {
    Start(kRecorder);
    TCancelToken cancel;
    cancel.Cancel();
    const auto result = RunEmulation(device, For(0, 5.0), nullptr, &cancel);
    EXPECT_EQ(result.Events, 0);
    EXPECT_EQ(device.GetPar(10), 1);
}

// The parent of the record directory is an ordinary file, so the directory cannot be created and
// the run throws.
TEST_F(EmulationTest, ARecordDirectoryThatCannotBeMadeIsAFrenchError) {
    Start(kRecorder);
    WriteFileAtomic(Path("file"), "x");
    TEmulationOptions options;
    options.Duration = 0.1;
    options.RecordDir = Path("file/rec");
    EXPECT_THROW(RunEmulation(device, options, nullptr), EPexaro);
}

// 16777217 has no exact single-precision value and is stored as 16777216; the single nearest 1/3
// needs eight digits, 0.33333334, to read back the same.
TEST(SingleText, ShortestTextThatReadsBackTheSameSingle) {
    struct {
        float Value;
        const char* Text;
    } cases[] = {{0.1f, "0.1"}, {3.0f, "3"}, {-2.5f, "-2.5"}, {1e10f, "1e+10"}, {16777217.0f, "16777216"},
                 {0.3333333432674408f, "0.33333334"}};
    for (const auto& c : cases) EXPECT_EQ(adwin::SingleText(c.Value), c.Text) << c.Text;
}

}  // namespace
}  // namespace pexaro::test
