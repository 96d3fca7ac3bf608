#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tools/adbasic/diagnostics.h"

namespace pexaro::adbasic {

// A statement's tree lives in flat tables of plain records that refer to one
// another by number: it costs a few words per node, is written to and read back
// from a spool as it stands, and dropping it never recurses, however deep the
// statement nests.
using TId = uint32_t;
inline constexpr TId kNone = 0xFFFFFFFFu;

enum class TExprKind : uint8_t {
    Integer,  // Int
    Real,     // Real
    String,   // Name: index in TTree::Strings
    Name,     // a name alone (variable, FIFO, whole array, function without arguments)
    Element,  // Name[operand 0]
    Call,     // Name(operands...)
    Unary,    // Op (Neg, Not) applied to operand 0
    Binary    // operand 0, then each further operand joined by its Op, from left to right
};

enum class TOperator : uint8_t { None, Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Neg, Not };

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
    TId Name = kNone;  // Name, Element, Call: index in TTree::Names; String: in TTree::Strings
    TId First = 0;     // operands: TTree::Operands[First .. First + Count)
    TId Count = 0;
    union {
        int64_t Int = 0;
        double Real;
    };
};

// The statements of a body are chained by their Next: a body grows while the
// blocks inside it are read, without ever being moved.
struct TBody {
    TId First = kNone;
    TId Last = kNone;
    bool Empty() const { return First == kNone; }
};

enum class TStmtKind : uint8_t { Assign, Call, Inc, Dec, End, If, For, Do, Select };

struct TStmt {
    TStmtKind Kind = TStmtKind::End;
    TLocation At;
    TId Target = kNone;  // Assign, Inc, Dec: a Name or an Element; For: the counter (a Name)
    TId Value = kNone;   // Assign: the value; If, Do: the condition; For: the start; Select: the
                         // selector; Call: the Call expression naming the routine and its arguments
    TId Limit = kNone;   // For
    TId Block = kNone;   // If, For, Do, Select: index in TTree::Blocks
    TId Next = kNone;    // the next statement of the same body
};

struct TCase {
    TLocation At;
    bool Else = false;
    TId FirstValue = 0;  // the values: TTree::Operands[FirstValue .. FirstValue + ValueCount)
    TId ValueCount = 0;
    TBody Body;
    TId Next = kNone;  // the next case of the same SELECTCASE
};

// What a block statement holds: If its THEN part and Else, For and Do their body,
// Select its cases.
struct TBlock {
    TLocation End;  // Do: the UNTIL line, where its condition is
    TBody Body;
    TBody Else;
    TId FirstCase = kNone;  // in TTree::Cases
    TId LastCase = kNone;
};

// The tables of the statements being read, or translated. They grow piece by
// piece (deques): a huge block is never copied into a larger one.
struct TTree {
    std::deque<TExpr> Exprs;
    std::deque<TOperand> Operands;
    std::deque<TStmt> Stmts;
    std::deque<TBlock> Blocks;
    std::deque<TCase> Cases;
    std::vector<std::string> Names;       // as first written
    std::vector<std::string> UpperNames;  // the same in capitals
    std::vector<std::string> Strings;

    const TExpr& Expr(TId id) const { return Exprs[id]; }
    const TExpr& OperandOf(const TExpr& e, size_t k) const { return Exprs[Operands[e.First + k].Expr]; }
    const std::string& Raw(const TExpr& e) const { return Names[e.Name]; }
    const std::string& Upper(const TExpr& e) const { return UpperNames[e.Name]; }
    void Clear();
};

// A statement standing directly in a section or a routine (number Owner, in
// TProgram::Sections or TProgram::Routines), with whatever it holds.
struct TRoot {
    TId Stmt = kNone;
    int32_t Owner = 0;
};

// The value of a constant expression.
struct TConst {
    bool Real = false;
    long long Int = 0;
    double Value = 0;
};

struct TDimName {
    TLocation At;
    std::string Name;  // capitals
    std::string Raw;
    bool Array = false;
    std::optional<TConst> Size;  // Array: the size, when it is a constant
};

struct TDim {
    TLocation At;
    std::vector<TDimName> Names;
    std::string Type;  // LONG, INTEGER, FLOAT, FLOAT32, FLOAT64, SHORT, STRING
    bool Fifo = false;
    std::string Place;  // memory placement after AT, in capitals; empty when none
    int Routine = -1;   // the SUB or FUNCTION whose own variables these are; -1 for the program's
};

struct TRoutine {
    TLocation At;
    bool Function = false;
    std::string Name;  // capitals
    std::string Raw;
    std::vector<std::string> Params;  // capitals
    std::string Result;  // FUNCTION: its type
    int Statements = 0;  // standing directly in it
    TLocation Last;      // where the last of them is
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
    int Statements = 0;
    TLocation Last;
};

// Long arithmetic wraps at 32 bits, on the ADwin processor as here.
inline long long Wrap(long long v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The value of a constant expression; none when it names anything. Operand
// chains are folded in a loop and nesting is bounded by the parser.
std::optional<TConst> ConstValue(const TTree& tree, const TExpr& e);

}  // namespace pexaro::adbasic
