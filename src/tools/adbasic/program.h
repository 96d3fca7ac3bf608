#pragma once

#include <vector>

#include "tools/adbasic/ast.h"
#include "tools/adbasic/statement_store.h"

namespace pexaro::adbasic {

// What the parser makes of a whole program: its declarations and structure in
// memory, its statements in the store.
struct TProgram {
    std::vector<TDim> Dims;
    std::vector<TRoutine> Routines;
    std::vector<TDeclaration> Declarations;
    std::vector<TSection> Sections;
    TLocation End;  // after the last line, for what is missing from the whole program
    TStatementStore Statements;
};

}  // namespace pexaro::adbasic
