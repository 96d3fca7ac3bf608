#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/adbasic/ast.h"
#include "tools/adbasic/lexer.h"
#include "tools/adbasic/preprocessor.h"

namespace pexaro::adbasic {

// Builds the program's structure line by line: sections, declarations,
// routines and nested blocks. Syntax errors and unbalanced blocks are reported
// where they are; the rest of the program is still read, so that one run lists
// every fault.
TProgram ParseProgram(const TPreprocessed& lines, const TLocation& end, TDiagnostics& diagnostics);

// Words that cannot name a variable or a routine.
bool IsReserved(const std::string& upperName);

}  // namespace pexaro::adbasic
