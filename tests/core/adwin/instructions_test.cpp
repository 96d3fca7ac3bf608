// The instruction set through small programs compiled by our compiler and run
// by the virtual machine: each row runs its EVENT once and checks the results.

#include <cmath>

#include "adwin_fixture.h"

namespace pexaro::test {
namespace {

// One program to run: its declarations go before the EVENT: label and its event lines after it.
// Pars and FPars pair a global parameter number with the value it must hold after one event.
// Numbers that are not listed are not checked.
struct TProgramCase {
    const char* Name;
    std::vector<std::string> Declarations;  // before EVENT:
    std::vector<std::string> Event;
    // These are compared exactly, so a wrapped or truncated result must match bit for bit.
    std::vector<std::pair<int, int32_t>> Pars;
    // These are compared with EXPECT_FLOAT_EQ, which allows a few units in the last place, so
    // single-precision results can match the float literals.
    std::vector<std::pair<int, float>> FPars;
};

// A row is named by its name in test output.
void PrintTo(const TProgramCase& row, std::ostream* out) { *out << row.Name; }

// The fixture supplies device, errors and Start, and the parameter is one program row.
class InstructionTest : public VirtualAdwinTest, public ::testing::WithParamInterface<TProgramCase> {};

TEST_P(InstructionTest, OneEventGivesTheExpectedParameters) {
    const TProgramCase& c = GetParam();
    // Assembles the source as declarations, then "EVENT:", then the event body, in that order. A
    // row with no declarations still gets its EVENT: label first.
    std::vector<std::string> lines = c.Declarations;
    lines.push_back("EVENT:");
    lines.insert(lines.end(), c.Event.begin(), c.Event.end());
    // Start hands the assembled lines to the fixture. After RunEvents(1), EventCount(1) must read
    // 1 before any value is trusted.
    Start(lines);
    device.RunEvents(1);
    EXPECT_EQ(device.EventCount(1), 1);
    // Any error collected while running fails the row even if every value matches, and Errors()
    // formats them for the failure message.
    EXPECT_TRUE(errors.empty()) << Errors();
    // Each listed Par_n gets its own assertion, so one wrong value does not hide the others.
    for (const auto& [n, v] : c.Pars) EXPECT_EQ(device.GetPar(n), v) << "Par_" << n;
    for (const auto& [n, v] : c.FPars) EXPECT_FLOAT_EQ(device.GetFPar(n), v) << "FPar_" << n;
}

// Worked values: 2147483647 + 1 wraps to INT32_MIN, and 65536 * 65536 = 2^32 wraps to 0. 7 / 2 is
// 3.5, and storing -3.5 in a Par gives -3. 12 AND 10 = 8, OR gives 14, XOR gives 6, and NOT 12 =
// -13. A SHORT given 70000 keeps 70000 - 65536 = 4464. 16777216 + 1 stays 16777216 in a FLOAT. The
// FOR limit n = 3 is read once, so the loop runs 3 times and leaves i at 4. After "abc", s[4]
// reads 0. MOD(-7, 3) = -1, SHIFT_RIGHT(-7, 28) = 15 and ROUND(-2.5) = -3.
const TProgramCase kPrograms[] = {
    {"LongWrapsAround",
     {"DIM x AS LONG"},
     {"x = 2147483647", "Par_1 = x + 1", "x = -2147483647", "Par_2 = x - 2", "x = 65536", "Par_3 = x * x",
      "Par_4 = -Par_1"},
     {{1, INT32_MIN}, {2, INT32_MAX}, {3, 0}, {4, INT32_MIN}},
     {}},
    {"DivisionIsRealAndStoringTruncatesTowardZero",
     {"DIM x AS LONG"},
     {"x = 7", "Par_1 = x / 2", "FPar_1 = x / 2", "Par_2 = -x / 2", "Par_3 = -2.7", "Par_4 = 2.7"},
     {{1, 3}, {2, -3}, {3, -2}, {4, 2}},
     {{1, 3.5f}}},
    {"ComparisonsGiveMinusOneWhenTrue",
     {"DIM x AS LONG"},
     {"x = 3", "Par_1 = 0", "IF x > 2 THEN Par_1 = 1", "IF x >= 4 THEN Par_1 = 2", "IF x <> 3 THEN Par_1 = 3",
      "Par_2 = 0", "IF (x = 3) AND (x < 4) THEN Par_2 = NOT 0"},
     {{1, 1}, {2, -1}},
     {}},
    {"BitwiseOperators",
     {"DIM x AS LONG"},
     {"x = 12", "Par_1 = x AND 10", "Par_2 = x OR 10", "Par_3 = x XOR 10", "Par_4 = NOT x"},
     {{1, 8}, {2, 14}, {3, 6}, {4, -13}},
     {}},
    {"ShortWrapsAt16Bits",
     {"DIM s AS SHORT"},
     {"s = 32767", "INC s", "Par_1 = s", "s = 70000", "Par_2 = s", "s = -32768", "DEC s", "Par_3 = s"},
     {{1, -32768}, {2, 70000 - 65536}, {3, 32767}},
     {}},
    {"FloatIsSinglePrecision",
     {"DIM f AS FLOAT"},
     {"f = 16777216.0", "f = f + 1", "FPar_1 = f", "Par_1 = f - 16777216", "FPar_2 = 2 ^ 10", "INC f",
      "FPar_3 = 0.1"},
     {{1, 0}},
     {{1, 16777216.0f}, {2, 1024.0f}, {3, 0.1f}}},
    {"ForEvaluatesItsLimitOnceAndMayNeverRun",
     {"DIM i, n AS LONG"},
     {"n = 3", "FOR i = 1 TO n", "  INC Par_1", "  n = 10", "NEXT i", "Par_2 = i", "FOR i = 5 TO 3",
      "  Par_3 = 99", "NEXT i", "Par_4 = i"},
     {{1, 3}, {2, 4}, {3, 0}, {4, 5}},
     {}},
    {"DoUntilAndSelectCase",
     {"DIM i AS LONG"},
     {"i = 0", "DO", "  INC i", "UNTIL i >= 5", "Par_1 = i", "SELECTCASE i", "  CASE 1, 2", "    Par_2 = 1",
      "  CASE 5", "    Par_2 = 5", "  CASEELSE", "    Par_2 = -1", "ENDSELECT"},
     {{1, 5}, {2, 5}},
     {}},
    {"RoutinesTakeParametersByValueAndReturnTheirResult",
     {"DIM g AS LONG", "FUNCTION Mul(a, b) AS LONG", "  a = a * b", "  Mul = a", "ENDFUNCTION",
      "FUNCTION Half(a) AS FLOAT", "  Half = a / 2", "ENDFUNCTION", "FUNCTION Trunc(a) AS LONG", "  Trunc = a",
      "ENDFUNCTION", "SUB Bump(n)", "  g = g + n", "ENDSUB", "FUNCTION Fact(n) AS LONG", "  IF n <= 1 THEN",
      "    Fact = 1", "  ELSE", "    Fact = n * Fact(n - 1)", "  ENDIF", "ENDFUNCTION"},
     {"g = 6", "Par_1 = Mul(g, 7)", "Par_2 = g", "FPar_1 = Half(3)", "Par_3 = Trunc(2.9)", "Bump(4)", "Bump 5",
      "Par_4 = g", "Par_5 = Fact(10)", "Mul(1, 2)"},
     {{1, 42}, {2, 6}, {3, 2}, {4, 15}, {5, 3628800}},
     {{1, 1.5f}}},
    {"ArraysAndStrings",
     {"DIM t[3] AS LONG", "DIM u[2] AS FLOAT", "DIM s[8] AS STRING", "DIM i AS LONG"},
     {"FOR i = 1 TO 3", "  t[i] = i * 10", "NEXT i", "INC t[2]", "DEC t[3]", "Par_1 = t[1] + t[2] + t[3]",
      "u[1] = 7", "u[2] = u[1] / 2", "FPar_1 = u[2]", "s = \"abc\"", "Par_2 = s[1]", "Par_3 = s[3]",
      "Par_4 = s[4]"},
     {{1, 60}, {2, 97}, {3, 99}, {4, 0}},
     {{1, 3.5f}}},
    {"FifoKeepsItsOrder",
     {"DIM DATA_1[3] AS LONG AS FIFO"},
     {"DATA_1 = 5", "DATA_1 = 6", "Par_1 = FIFO_FULL(1)", "Par_2 = FIFO_EMPTY(1)", "Par_3 = DATA_1",
      "DATA_1 = 7", "DATA_1 = 8", "Par_4 = DATA_1", "Par_5 = DATA_1", "Par_6 = DATA_1", "DATA_1 = 9",
      "FIFO_CLEAR(1)", "Par_7 = FIFO_FULL(1)"},
     {{1, 2}, {2, 1}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 0}},
     {}},
    {"LanguageRoutines",
     {"DIM x AS LONG"},
     {"x = -7", "Par_1 = MOD(x, 3)", "Par_2 = SHIFT_LEFT(1, 4)", "Par_3 = SHIFT_RIGHT(x, 28)", "Par_4 = ABSI(x)",
      "Par_5 = ROUND(2.5)", "Par_6 = ROUND(-2.5)", "Par_7 = MAX_LONG(x, 3)", "Par_8 = MIN_LONG(x, 3)",
      "FPar_1 = ABSF(-1.5)", "FPar_2 = MAX_FLOAT(1.5, x)"},
     {{1, -1}, {2, 16}, {3, 15}, {4, 7}, {5, 3}, {6, -3}, {7, 3}, {8, -7}},
     {{1, 1.5f}, {2, 1.5f}}},
    {"MathRoutines",
     {"#INCLUDE Math.inc"},
     {"FPar_1 = SQRT(2)", "FPar_2 = SIN(1)", "FPar_3 = EXP(1)", "FPar_4 = LOG(1000)", "FPar_5 = ARCTAN(1)"},
     {},
     {{1, std::sqrt(2.0f)}, {2, std::sin(1.0f)}, {3, std::exp(1.0f)}, {4, 3.0f}, {5, std::atan(1.0f)}}},
};

// Each row's Name becomes its test name, so names must be unique and made only of letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Programs, InstructionTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
}  // namespace pexaro::test
