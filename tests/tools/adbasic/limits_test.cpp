// Programs at the edge of size and depth: they compile, or are refused with one
// French message at the line where a limit is passed; never a crash, never a
// run of minutes.

#include <string>

#include "adbasic_fixture.h"
#include "tools/adbasic/parser.h"
#include "tools/adbasic/preprocessor.h"

namespace pexaro {
namespace {

using test::Listing;
using test::TLines;

using LimitsTest = test::AdbasicTest;

std::string Repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// "a + a + ... + a", "a ^ a ^ ... ^ a"
std::string Joined(const std::string& term, const std::string& separator, int count) {
    std::string out = term;
    for (int i = 1; i < count; ++i) out += separator + term;
    return out;
}

// Lines: `opener` `count` times, a statement, then `closer` as often.
TLines Nested(const TLines& opener, const std::string& closer, int count) {
    TLines lines = {"DIM a AS LONG", "EVENT:"};
    for (int i = 0; i < count; ++i) lines.insert(lines.end(), opener.begin(), opener.end());
    lines.push_back("a = 2");
    for (int i = 0; i < count; ++i) lines.push_back(closer);
    return lines;
}

TLines OneStatement(const std::string& statement) { return {"#INCLUDE Math.inc", "DIM a, t[10] AS LONG", "EVENT:", statement}; }

const std::string kTooDeepExpression = "Expression trop imbriquée (256 niveaux au plus)";
const std::string kTooDeepBlocks = "Blocs trop imbriqués (256 niveaux au plus)";

std::vector<std::pair<int, std::string>> Errors(const adbasic::TCompilation& r) {
    std::vector<std::pair<int, std::string>> errors;
    for (const auto& d : r.Diagnostics) errors.emplace_back(d.Line, d.Message);
    return errors;
}

struct TCase {
    const char* What;
    TLines Lines;
    std::vector<std::pair<int, std::string>> Errors;  // none: the program compiles
};

TEST_F(LimitsTest, DeepAndLongPrograms) {
    const int limit = adbasic::kMaxExpressionDepth;
    ASSERT_EQ(adbasic::kMaxBlockDepth, 256);
    ASSERT_EQ(limit, 256);
    const TCase cases[] = {
        // A long chain of one operator is flat, however long.
        {"a sum of 10 000 terms", OneStatement("a = " + Joined("a", " + ", 10000)), {}},
        {"a sum of 100 000 terms", OneStatement("a = " + Joined("1", " - ", 100000)), {}},
        {"10 000 comparisons and ANDs",
         OneStatement("IF " + Joined("(a < 3)", " AND ", 5000) + " OR " + Joined("a", " = ", 5000) + " THEN a = 1"),
         {}},
        // Nesting is refused past the limit, at the line where it is passed.
        {"parentheses at the limit", OneStatement("a = " + Repeated("(", limit) + "a" + Repeated(")", limit)), {}},
        {"10 000 parentheses", OneStatement("a = " + Repeated("(", 10000) + "a" + Repeated(")", 10000)),
         {{4, kTooDeepExpression}}},
        {"10 000 unary minus", OneStatement("a = " + Repeated("-", 10000) + "a"), {{4, kTooDeepExpression}}},
        {"10 000 NOT", OneStatement("a = " + Repeated("NOT ", 10000) + "a"), {{4, kTooDeepExpression}}},
        {"10 000 powers", OneStatement("a = " + Joined("a", " ^ ", 10000)), {{4, kTooDeepExpression}}},
        {"10 000 nested calls", OneStatement("a = " + Repeated("SQRT(", 10000) + "a" + Repeated(")", 10000)),
         {{4, kTooDeepExpression}}},
        {"10 000 nested indices", OneStatement("t[1] = " + Repeated("t[", 10000) + "1" + Repeated("]", 10000)),
         {{4, kTooDeepExpression}}},
        {"10 000 nested call statement arguments",
         OneStatement("FIFO_CLEAR(" + Repeated("(", 10000) + "1" + Repeated(")", 10000) + ")"),
         {{4, kTooDeepExpression}}},
        {"10 000 one-line IFs", OneStatement(Repeated("IF a THEN ", 10000) + "a = 1"), {{4, kTooDeepBlocks}}},
        {"IF blocks at the limit", Nested({"IF (a = 1) THEN"}, "ENDIF", adbasic::kMaxBlockDepth), {}},
        {"20 000 nested IF blocks", Nested({"IF (a = 1) THEN"}, "ENDIF", 20000), {{2 + 257, kTooDeepBlocks}}},
        {"20 000 nested FOR loops", Nested({"FOR a = 1 TO 2"}, "NEXT a", 20000), {{2 + 257, kTooDeepBlocks}}},
        {"20 000 nested DO loops", Nested({"DO"}, "UNTIL (a = 1)", 20000), {{2 + 257, kTooDeepBlocks}}},
        {"20 000 nested SELECTCASE", Nested({"SELECTCASE a", "CASE 1"}, "ENDSELECT", 20000),
         {{2 + 2 * 256 + 1, kTooDeepBlocks}}},
        // The lines after a block too deep read as usual.
        {"a fault after a block too deep",
         [] {
             TLines lines = Nested({"IF (a = 1) THEN"}, "ENDIF", 300);
             lines.push_back("b = 1");
             return lines;
         }(),
         {{2 + 257, kTooDeepBlocks}, {2 + 300 + 1 + 300 + 1, "Variable non déclarée : b"}}},
    };
    for (const TCase& c : cases) {
        const adbasic::TCompilation r = CompileLines(c.Lines);
        const auto got = Errors(r);
        EXPECT_EQ(got, c.Errors) << c.What << "\n" << Listing(r.Diagnostics).substr(0, 2000);
        EXPECT_EQ(r.Ok, c.Errors.empty()) << c.What;
    }
}

// Definitions using one another: a few levels work, doubling chains are cut short.
TEST_F(LimitsTest, DefinitionChains) {
    // #DEFINE A1 A0 + A0 ... : each level doubles the line.
    auto doubling = [](int levels) {
        TLines lines = {"#DEFINE A0 1"};
        for (int k = 1; k <= levels; ++k)
            lines.push_back("#DEFINE A" + std::to_string(k) + " A" + std::to_string(k - 1) + " + A" +
                            std::to_string(k - 1));
        lines.insert(lines.end(), {"DIM a AS LONG", "EVENT:", "a = A" + std::to_string(levels), "a = 2 +"});
        return lines;
    };
    // #DEFINE B1 B0 ... : one more level each, no growth.
    auto chain = [](int levels) {
        TLines lines = {"#DEFINE B0 1"};
        for (int k = 1; k <= levels; ++k)
            lines.push_back("#DEFINE B" + std::to_string(k) + " B" + std::to_string(k - 1));
        lines.insert(lines.end(), {"DIM a AS LONG", "EVENT:", "a = B" + std::to_string(levels)});
        return lines;
    };
    const std::string tooDeep = " impossible : définitions trop imbriquées";
    const int depth = adbasic::kMaxDefineDepth;
    const TCase cases[] = {
        {"a doubling chain of 10 levels", doubling(10), {{15, "Erreur de syntaxe : expression attendue au lieu de fin de ligne"}}},
        // Deeper than the limit: refused at the line that uses it, and the next
        // line is still read.
        {"a doubling chain of 40 levels", doubling(40),
         {{44, "Remplacement de A40" + tooDeep}, {45, "Erreur de syntaxe : expression attendue au lieu de fin de ligne"}}},
        // Within the depth, but the line would grow by megabytes.
        {"a doubling chain of 20 levels", doubling(20),
         {{24, "Remplacement de A20" + tooDeep}, {25, "Erreur de syntaxe : expression attendue au lieu de fin de ligne"}}},
        {"a chain at the depth limit", chain(depth - 1), {}},
        {"a chain one level deeper", chain(depth), {{depth + 4, "Remplacement de B" + std::to_string(depth) + tooDeep}}},
    };
    for (const TCase& c : cases) {
        const adbasic::TCompilation r = CompileLines(c.Lines);
        const auto got = Errors(r);
        EXPECT_EQ(got, c.Errors) << c.What << "\n" << Listing(r.Diagnostics);
    }
}

// A fault on each of 10 000 lines: the error file has the first ones in the
// order of the lines, whichever were found first.
TEST_F(LimitsTest, AFaultOnEveryLine) {
    TLines lines = {"DIM a AS LONG", "EVENT:"};
    for (int i = 0; i < 5000; ++i) {
        lines.push_back("x = 1");    // found when names are resolved, after the whole program is read
        lines.push_back("a = (1 +");  // found while reading
    }
    const adbasic::TCompilation r = CompileLines(lines);
    ASSERT_EQ(r.Diagnostics.size(), adbasic::TDiagnostics::kLimit);
    for (size_t i = 0; i < r.Diagnostics.size(); ++i) {
        EXPECT_EQ(r.Diagnostics[i].Line, static_cast<int>(i) + 3);
        EXPECT_EQ(r.Diagnostics[i].Message, i % 2 == 0 ? "Variable non déclarée : x"
                                                         : "Erreur de syntaxe : expression attendue au lieu de fin de ligne");
    }
}

// Closers without their opener, by the ten thousand, behind as many open blocks.
TEST_F(LimitsTest, OrphanClosers) {
    TLines lines = {"DIM a AS LONG", "EVENT:"};
    lines.insert(lines.end(), 50000, "FOR a = 1 TO 2");
    lines.insert(lines.end(), 50000, "ENDIF");
    const adbasic::TCompilation r = CompileLines(lines);
    ASSERT_EQ(r.Diagnostics.size(), adbasic::TDiagnostics::kLimit);
    EXPECT_EQ(r.Diagnostics[0].Line, 3);
    EXPECT_EQ(r.Diagnostics[0].Message, "FOR sans NEXT");
}

}  // namespace
}  // namespace pexaro
