#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "tools/adbasic/diagnostics.h"

namespace pexaro::adbasic {

// The program's tree lives in flat tables and refers to its parts by number: a
// program of millions of lines then costs a few words per node, and dropping the
// tree never recurses, however deep the program nests.
using TId = uint32_t;
inline constexpr TId kNone = 0xFFFFFFFFu;

enum class TExprKind : uint8_t {
    Integer,  // Int
    Real,     // Real
    String,   // Name: index in TProgram::Strings
    Name,     // a name alone (variable, FIFO, whole array, function without arguments)
    Element,  // Name[operand 0]
    Call,     // Name(operands...)
    Unary,    // Op (Neg, Not) applied to operand 0
    Binary    // operand 0, then each further operand joined by its Op, from left to right
};

enum class TOperator : uint8_t { None, Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Neg, Not };

// How an operator is written in the source.
const char* OperatorText(TOperator op);

// An operand of an expression. A chain such as a + b - c is one Binary node
// whose operands carry the operator before them: a long sum nests no deeper
// than a short one.
struct TOperand {
    TId Expr = kNone;
    TOperator Op = TOperator::None;
};

struct TExpr {
    TExprKind Kind = TExprKind::Integer;
    TOperator Op = TOperator::None;  // Unary
    TId Name = kNone;  // Name, Element, Call: index in TProgram::Names; String: in TProgram::Strings
    TId First = 0;     // operands: TProgram::Operands[First .. First + Count)
    TId Count = 0;
    union {
        int64_t Int = 0;
        double Real;
    };
};

using TBody = std::vector<TId>;  // statements, indices in TProgram::Stmts

enum class TStmtKind : uint8_t { Assign, Call, Inc, Dec, End, If, For, Do, Select };

struct TStmt {
    TStmtKind Kind = TStmtKind::End;
    TLocation At;
    TId Target = kNone;  // Assign, Inc, Dec: a Name or an Element; For: the counter (a Name)
    TId Value = kNone;   // Assign: the value; If, Do: the condition; For: the start; Select: the
                         // selector; Call: the Call expression naming the routine and its arguments
    TId Limit = kNone;   // For
    TId Block = kNone;   // If, For, Do, Select: index in TProgram::Blocks
};

struct TCase {
    TLocation At;
    bool Else = false;
    std::vector<TId> Values;
    TBody Body;
};

// What a block statement holds: If its THEN part and Else, For and Do their body,
// Select its cases.
struct TBlock {
    TLocation End;  // Do: the UNTIL line, where its condition is
    TBody Body;
    TBody Else;
    std::vector<TCase> Cases;
};

struct TDimName {
    TLocation At;
    std::string Name;  // capitals
    std::string Raw;
    TId Size = kNone;  // an expression; kNone for a scalar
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

// The tables grow piece by piece (deques): a large program's tree is never
// copied into a larger block.
struct TProgram {
    std::deque<TExpr> Exprs;
    std::deque<TOperand> Operands;
    std::vector<std::string> Names;       // as first written
    std::vector<std::string> UpperNames;  // the same in capitals
    std::vector<std::string> Strings;
    std::deque<TStmt> Stmts;
    std::deque<TBlock> Blocks;

    std::vector<TDim> Dims;
    std::vector<TRoutine> Routines;
    std::vector<TDeclaration> Declarations;
    std::vector<TSection> Sections;
    TLocation End;  // after the last line, for what is missing from the whole program

    const TExpr& Expr(TId id) const { return Exprs[id]; }
    const TExpr& OperandOf(const TExpr& e, size_t k) const { return Exprs[Operands[e.First + k].Expr]; }
    const std::string& Raw(const TExpr& e) const { return Names[e.Name]; }
    const std::string& Upper(const TExpr& e) const { return UpperNames[e.Name]; }
};

}  // namespace pexaro::adbasic
