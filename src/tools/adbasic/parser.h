#pragma once

#include <memory>
#include <string_view>

#include "tools/adbasic/preprocessor.h"
#include "tools/adbasic/program.h"

namespace pexaro::adbasic {

// How deep a program may nest. Far beyond what anyone writes or the generator
// produces, and low enough that reading, checking and translating the program
// never exhaust the stack:
// - an expression: parentheses, indices, call arguments, signs, NOT and ^;
// - blocks: IF, FOR, DO and SELECTCASE open at once, one-line IFs included.
inline constexpr int kMaxExpressionDepth = 256;
inline constexpr int kMaxBlockDepth = 256;

// Builds the program's structure line by line, as the preprocessor hands the
// lines over: sections, declarations, routines and nested blocks; each statement
// goes to the program's store once complete. Syntax errors and unbalanced blocks
// are reported where they are; the rest of the program is still read, so that
// one run lists every fault.
class TProgramParser {
public:
    explicit TProgramParser(TDiagnostics& diagnostics);
    ~TProgramParser();
    void Line(const TProgramLine& line);
    // Closes what is still open; `end` is after the last line of the program.
    TProgram Finish(const TLocation& end);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Words that cannot name a variable or a routine.
bool IsReserved(std::string_view upperName);

}  // namespace pexaro::adbasic
