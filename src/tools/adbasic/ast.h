#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/adbasic/diagnostics.h"

namespace pexaro::adbasic {

struct TExpr;
using TExprPtr = std::unique_ptr<TExpr>;

enum class TExprKind {
    Integer,  // Int
    Real,     // Real
    String,   // Text
    Name,     // Text: a name alone (variable, FIFO, whole array, function without arguments)
    Element,  // Text[Args[0]]
    Call,     // Text(Args...)
    Unary,    // Text ("-", "NOT") applied to Args[0]
    Binary    // Args[0] Text Args[1]
};

struct TExpr {
    TExprKind Kind = TExprKind::Integer;
    TLocation At;
    int64_t Int = 0;
    double Real = 0;
    std::string Text;  // names in capitals
    std::string Raw;   // a name as written, for messages
    std::vector<TExprPtr> Args;
};

struct TStmt;
using TStmtPtr = std::unique_ptr<TStmt>;
using TBody = std::vector<TStmtPtr>;

enum class TStmtKind { Assign, Call, Inc, Dec, End, If, For, Do, Select };

struct TCase {
    TLocation At;
    bool Else = false;
    std::vector<TExprPtr> Values;
    TBody Body;
};

struct TStmt {
    TStmtKind Kind = TStmtKind::End;
    TLocation At;
    TExprPtr Target;  // Assign, Inc, Dec: a Name or an Element; For: the counter (a Name)
    TExprPtr Value;   // Assign: the value; If, Do: the condition; For: the start; Select: the selector
    TExprPtr Limit;   // For
    std::string Name;  // Call: the routine, in capitals
    std::string RawName;
    std::vector<TExprPtr> Args;  // Call
    TBody Body;       // If (THEN part), For, Do
    TBody Else;       // If
    std::vector<TCase> Cases;
};

struct TDimName {
    TLocation At;
    std::string Name;  // capitals
    std::string Raw;
    TExprPtr Size;     // null for a scalar
};

struct TDim {
    TLocation At;
    std::vector<TDimName> Names;
    std::string Type;  // LONG, INTEGER, FLOAT, FLOAT32, FLOAT64, SHORT, STRING
    bool Fifo = false;
    std::string Place;  // memory placement after AT, in capitals; empty when none
};

struct TRoutine {
    TLocation At;
    bool Function = false;
    std::string Name;  // capitals
    std::string Raw;
    std::vector<std::string> Params;  // capitals
    std::string Result;  // FUNCTION: its type
    TBody Body;
};

// How a bundled routine takes an argument: a value, a whole array (name[]),
// or the number of a DATA_n FIFO (name AS FIFO).
enum class TParamKind { Value, Array, Fifo };

struct TDeclaredParam {
    std::string Name;
    TParamKind Kind = TParamKind::Value;
};

// A system routine or variable, declared in a bundled file.
struct TDeclaration {
    enum class TKind { Function, Sub, Variable };
    TLocation At;
    TKind Kind = TKind::Sub;
    std::vector<std::string> Names;  // Variable: the name then its other spellings
    std::vector<TDeclaredParam> Params;
    std::string Type;   // Function: the result; Variable: the type
    int64_t Size = 0;   // Variable: array size, 0 for a scalar
};

struct TSection {
    TLocation At;
    std::string Name;  // LOWINIT, INIT, EVENT, FINISH
    TBody Body;
};

struct TProgram {
    std::vector<TDim> Dims;
    std::vector<TRoutine> Routines;
    std::vector<TDeclaration> Declarations;
    std::vector<TSection> Sections;
    TLocation End;  // after the last line, for what is missing from the whole program
};

}  // namespace pexaro::adbasic
