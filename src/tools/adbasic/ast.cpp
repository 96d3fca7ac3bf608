/*
 * Empties a tree's tables and folds constant expressions. ConstValue recurses into the operands of
 * a negation and folds a Binary chain from left to right. It carries both a 32-bit wrapped integer
 * and a double, so a result can be read either way. A name, call, string or unfolded operator
 * yields no value.
 */
#include "tools/adbasic/ast.h"

namespace pexaro::adbasic {

// Every table is emptied, so any id taken from earlier statements no longer refers to anything.
void TTree::Clear() {
    Exprs.clear();
    Operands.clear();
    Stmts.clear();
    Blocks.clear();
    Cases.clear();
    Names.clear();
    UpperNames.clear();
    Strings.clear();
}

std::optional<TConst> ConstValue(const TTree& tree, const TExpr& e) {
    switch (e.Kind) {
        case TExprKind::Integer: return TConst{false, e.Int, static_cast<double>(e.Int)};
        case TExprKind::Real: return TConst{true, 0, e.Real};
        case TExprKind::Unary: {
            if (e.Op != TOperator::Neg) return std::nullopt;
            auto v = ConstValue(tree, tree.OperandOf(e, 0));
            if (!v) return std::nullopt;
            // Negation wraps too: -(-2147483648) stays -2147483648 in Int.
            return TConst{v->Real, Wrap(-v->Int), -v->Value};
        }
        case TExprKind::Binary: {
            auto a = ConstValue(tree, tree.OperandOf(e, 0));
            // When operand 0 is not constant the loop never runs, and the empty a is returned.
            for (TId k = 1; a && k < e.Count; ++k) {
                const auto b = ConstValue(tree, tree.OperandOf(e, k));
                if (!b) return std::nullopt;
                const bool real = a->Real || b->Real;
                // The operator stored with operand k joins it to the running result: a - b + c
                // folds as (a - b) + c.
                switch (tree.Operands[e.First + k].Op) {
                    case TOperator::Add: a = TConst{real, Wrap(a->Int + b->Int), a->Value + b->Value}; break;
                    case TOperator::Sub: a = TConst{real, Wrap(a->Int - b->Int), a->Value - b->Value}; break;
                    case TOperator::Mul: a = TConst{real, Wrap(a->Int * b->Int), a->Value * b->Value}; break;
                    // 6/3 stays whole (2), while 7/2 becomes the real 3.5.
                    case TOperator::Div:
                        if (b->Value == 0) return std::nullopt;
                        // "/" is a real division (temps = INDEX/FEG must keep its fraction of a second);
                        // an exact quotient of whole numbers stays whole so it can size an array.
                        if (!real && a->Int % b->Int == 0)
                            a = TConst{false, Wrap(a->Int / b->Int), a->Value / b->Value};
                        else
                            a = TConst{true, 0, a->Value / b->Value};
                        break;
                    // Powers, comparisons and logical operators are never folded.
                    default: return std::nullopt;
                }
            }
            return a;
        }
        default: return std::nullopt;
    }
}

}  // namespace pexaro::adbasic
