// Faults of a running process stop it with a code and a French message, told
// through the error handler and the process's state; never a crash.

#include <limits>

#include "adwin_fixture.h"

namespace pexaro::test {
namespace {

// One fault scenario. Declarations go before the EVENT: label and Event holds the lines that
// should fault. Code is the expected error code, and Message is a fragment the reported message
// must contain.
struct TFaultCase {
    const char* Name;
    std::vector<std::string> Declarations;
    std::vector<std::string> Event;
    int Code;
    const char* Message;
};

// A row is named by its name in test output.
void PrintTo(const TFaultCase& row, std::ostream* out) { *out << row.Name; }

class FaultTest : public VirtualAdwinTest, public ::testing::WithParamInterface<TFaultCase> {
protected:
    // The fixture runs under fixed machine limits, which the recursion and endless-loop rows below
    // must exceed during the first event.
    FaultTest() : VirtualAdwinTest(adwin::TMachineLimits{100'000, 4096, 256, 65536}) {}
};

TEST_P(FaultTest, StopsTheProcessWithItsMessage) {
    const TFaultCase& c = GetParam();
    std::vector<std::string> lines = c.Declarations;
    lines.push_back("EVENT:");
    lines.insert(lines.end(), c.Event.begin(), c.Event.end());
    // After the faulting lines come an INC Par_79, which runs only if the event gets past them,
    // and a FINISH section that marks Par_80. Both staying 0 shows that the fault stopped the
    // event midway and that FINISH was skipped.
    lines.insert(lines.end(), {"  INC Par_79", "FINISH:", "  Par_80 = 1"});
    Start(lines);
    // Five events are asked for, yet only one runs: the first one faults, and the stopped process
    // (status 0) takes no further events.
    device.RunEvents(5);
    EXPECT_EQ(device.ProcessStatus(1), 0);
    EXPECT_EQ(device.EventCount(1), 1);
    EXPECT_EQ(device.GetPar(79), 0);  // stopped where it was
    EXPECT_EQ(device.GetPar(80), 0);  // FINISH does not run on half-done state
    // Exactly one error reaches the handler, and it is reported under the process's French name.
    ASSERT_EQ(errors.size(), 1u) << Errors();
    EXPECT_EQ(errors[0].Function, "Processus 1");
    EXPECT_EQ(errors[0].Code, c.Code);
    EXPECT_NE(errors[0].Message.find(c.Message), std::string::npos) << errors[0].Message;
    // Whatever the fault, the message must contain the word "ligne" besides the row's own
    // fragment.
    EXPECT_NE(errors[0].Message.find("ligne"), std::string::npos) << errors[0].Message;
    // The fault stays readable from the process after it stopped, and ErrorText has a text for
    // each code used here.
    EXPECT_EQ(device.ProcessFault(1).Code, c.Code);
    EXPECT_FALSE(device.ErrorText(c.Code).empty());
}

// IndexZero needs no assignment: i keeps its initial 0, which lies below the first index, so
// writing t[i] faults with index 0. FullFifoWrite faults on the third write into a two-element
// FIFO. FloatWithoutLong faults when 1e20 is stored into the LONG Par_1.
const TFaultCase kFaults[] = {
    {"LongDivisionByZero", {"DIM x AS LONG"}, {"  Par_1 = 5 / x"}, adwin::kErrDivisionByZero, "division par zéro"},
    {"FloatDivisionByZero", {"DIM f AS FLOAT"}, {"  FPar_1 = 1.5 / f"}, adwin::kErrDivisionByZero,
     "division par zéro"},
    {"ModByZero", {"DIM x AS LONG"}, {"  Par_1 = MOD(5, x)"}, adwin::kErrDivisionByZero, "division par zéro"},
    {"IndexAbove", {"DIM t[3] AS LONG", "DIM i AS LONG"}, {"  i = 4", "  Par_1 = t[i]"}, adwin::kErrIndexRange,
     "indice hors limites : 4 (taille 3)"},
    {"IndexZero", {"DIM t[3] AS LONG", "DIM i AS LONG"}, {"  t[i] = 1"}, adwin::kErrIndexRange,
     "indice hors limites : 0 (taille 3)"},
    {"StringTooLong", {"DIM s[3] AS STRING"}, {"  s = \"abc\""}, adwin::kErrIndexRange, "trop longue"},
    {"EmptyFifoRead", {"DIM DATA_1[3] AS LONG AS FIFO"}, {"  Par_1 = DATA_1"}, adwin::kErrFifoEmpty,
     "lecture d'un FIFO vide"},
    {"FullFifoWrite", {"DIM DATA_1[2] AS LONG AS FIFO"}, {"  DATA_1 = 1", "  DATA_1 = 2", "  DATA_1 = 3"},
     adwin::kErrFifoFull, "écriture dans un FIFO plein"},
    {"EndlessRecursion", {"SUB Again()", "  Again()", "ENDSUB"}, {"  Again()"}, adwin::kErrStackOverflow,
     "trop d'appels imbriqués"},
    {"EndlessLoop", {}, {"  DO", "    INC Par_1", "  UNTIL 0"}, adwin::kErrEndlessEvent, "section sans fin"},
    {"FloatWithoutLong", {"DIM f AS FLOAT"}, {"  f = 1e20", "  Par_1 = f"}, adwin::kErrConversion,
     "valeur sans équivalent entier"},
};

// Each instantiated test is named after its row's Name.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& row) { return std::string(row.param.Name); });

// The compiler never writes code that takes from an empty stack; a damaged or
// foreign file may.
TEST_F(VirtualAdwinTest, AnEmptyStackIsAFault) {
    adbasic::TProcessImage image = CompileProgram({"EVENT:", "  Par_1 = 1"});
    // The instruction at the offset held in Sections[2] is replaced with Pop, so the image pops
    // from an empty stack. Loading must still accept it, and the fault arrives only at run time.
    image.Code[static_cast<size_t>(image.Sections[2])].Op = adbasic::TOpCode::Pop;
    ASSERT_TRUE(device.LoadProcessImage(image, "P.TB1")) << device.LastError().Message;
    ASSERT_TRUE(device.StartProcess(1));
    device.RunEvents(1);
    EXPECT_EQ(device.ProcessStatus(1), 0);
    EXPECT_EQ(device.ProcessFault(1).Code, adwin::kErrStackUnderflow);
    EXPECT_NE(device.ProcessFault(1).Message.find("pile vide"), std::string::npos);
}

TEST_F(VirtualAdwinTest, ADelayBelowOneStopsTheProcess) {
    // Setting Processdelay to 0 inside the event stops the process once that event ends, so a
    // millisecond of running sees exactly one event.
    Start({"EVENT:", "  Processdelay = 0"});
    device.RunFor(0.001);
    EXPECT_EQ(device.EventCount(1), 1);
    EXPECT_EQ(device.ProcessStatus(1), 0);
    EXPECT_EQ(device.ProcessFault(1).Code, adwin::kErrProcessDelay);
}

TEST_F(VirtualAdwinTest, AStartAfterAFaultBeginsAfresh) {
    // Trace: Par_1 becomes 1 in event 1 and 2 in event 2, where 1 / x faults because x is 0. The
    // restart clears the fault but not Par_1, so three more events take it to 3, 4 and 5. The IF
    // never matches again, and the process keeps running (status 1).
    Start({"DIM x AS LONG", "EVENT:", "  INC Par_1", "  IF Par_1 = 2 THEN Par_2 = 1 / x"});
    device.RunEvents(5);
    ASSERT_EQ(device.ProcessFault(1).Code, adwin::kErrDivisionByZero);
    ASSERT_TRUE(device.StartProcess(1));
    EXPECT_EQ(device.ProcessFault(1).Code, adwin::kErrNone);
    device.RunEvents(3);
    EXPECT_EQ(device.GetPar(1), 5);
    EXPECT_EQ(device.ProcessStatus(1), 1);
}

// A real beyond the single's range, which only a foreign file holds, is an
// infinity rather than undefined behaviour.
TEST_F(VirtualAdwinTest, ARealBeyondTheSingleRangeIsInfinite) {
    adbasic::TProcessImage image = CompileProgram({"EVENT:", "  FPar_1 = 1.5", "  FPar_2 = -2.5"});
    // The image's first two real constants are overwritten with values far beyond float range. The
    // device must store them in FPar_1 and FPar_2 as signed infinities.
    image.Reals[0] = 1e300;
    image.Reals[1] = -1e300;
    ASSERT_TRUE(device.LoadProcessImage(image, "P.TB1")) << device.LastError().Message;
    ASSERT_TRUE(device.StartProcess(1));
    device.RunEvents(1);
    EXPECT_EQ(device.GetFPar(1), std::numeric_limits<float>::infinity());
    EXPECT_EQ(device.GetFPar(2), -std::numeric_limits<float>::infinity());
}

}  // namespace
}  // namespace pexaro::test
