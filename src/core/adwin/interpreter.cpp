/*
 * Runs a process's decoded instructions in one switch loop over the value stack, the locals area
 * and the frame array of TVirtualProcess. Execute starts at a given address with an empty stack
 * and no open routine. It returns only when the code stops (STOP), leaves the section (LEAVE), or
 * a check fails and FaultAt reports it. Each TOp already holds a pointer to its cell or array, so
 * values move between the stack and storage without lookups; the helpers above Execute convert
 * between stack values and typed cells. Backward jumps and calls draw on a branch budget from the
 * machine's limits, so a section that loops too long ends with a fault instead of hanging.
 */
#include <cmath>

#include "core/adwin/device.h"
#include "core/adwin/virtual_adwin.h"
#include "core/adwin/virtual_process.h"

// The switch loop that runs a process's decoded code. Kept apart from loading:
// this is the part that must stay fast, so it allocates nothing and looks
// nothing up; every check it makes is a comparison.

namespace pexaro::adwin {

namespace {

// A FLOAT is zero when it compares equal to 0.0f, so -0.0f counts as zero too. JUMPZ and the
// division check both rely on this test.
inline bool IsZero(const TValue& v) { return v.IsFloat() ? v.F == 0.0f : v.L == 0; }

// A value as the storage of that type keeps it; false when a FLOAT has no LONG.
inline bool ToCell(const TValue& v, TCellType type, TCell& out) {
    // FLOAT storage accepts every value: a LONG becomes its nearest float, which can lose digits
    // above 2^24.
    if (type == TCellType::Float) {
        out.F = v.AsFloat();
        return true;
    }
    // For LONG, SHORT and STRING storage a FLOAT is first truncated toward zero. For example,
    // 70000 into SHORT wraps to 4464 (70000 − 65536), and a STRING element keeps only the low 8
    // bits as a signed byte, so 200 becomes −56.
    int32_t l = v.L;
    if (v.IsFloat() && !TruncateToLong(v.F, l)) return false;
    out.L = type == TCellType::Short ? WrapShort(l) : type == TCellType::String ? static_cast<int8_t>(l) : l;
    return true;
}

// SHORT and STRING cells come back as LONG, since ToCell stored them already sign-extended in L.
inline TValue FromCell(const TCell& c, TCellType type) {
    return type == TCellType::Float ? TValue::Float(c.F) : TValue::Long(c.L);
}

// Used where an operation needs an integer (indexes, NOT, AND, OR, XOR). A LONG passes unchanged;
// a FLOAT is truncated toward zero and fails on NaN or beyond the LONG range.
inline bool AsLong(const TValue& v, int32_t& out) {
    if (!v.IsFloat()) {
        out = v.L;
        return true;
    }
    return TruncateToLong(v.F, out);
}

}  // namespace

// Each call starts with an empty stack and at depth 0, so nothing on the stack or in the frames
// carries over from an earlier run.
TRunEnd TVirtualProcess::Execute(int pc) {
    TOp* const code = code_.data();
    TValue* const stack = stack_.data();
    const int stackSize = static_cast<int>(stack_.size());
    int sp = 0;      // values on the stack
    int depth = 0;   // routines called
    int base = 0;    // the running routine's L0 in locals_
    // Slots of the running routine (result plus parameters). It is 0 outside any routine, so every
    // local access at depth 0 faults.
    int frameSize = 0;
    // First slot of locals_ after the running frame, where the next nested call's frame begins.
    int localsTop = 0;
    // Backward jumps and calls left before the run is ended as endless. It is reloaded on every
    // Execute, so the limit applies to each run.
    long long budget = machine_.Limits().BranchBudget;
    int at = pc;  // the instruction running, for fault messages
    // Counted in a register and added once at whatever return: a memory increment
    // per instruction would cost more than the count is worth.
    struct TCount {
        long long& Total;
        long long N = 0;
        // The destructor adds the count on every way out of Execute, faults included, because
        // count is destroyed when the function returns.
        ~TCount() { Total += N; }
    } count{Instructions};

// Each macro returns from Execute with a fault. It reports `at`, the running instruction, because
// pc has already moved past it.
#define NEED(n) \
    if (sp < (n)) return FaultAt(at, kErrStackUnderflow, "pile vide")
#define ROOM() \
    if (sp >= stackSize) return FaultAt(at, kErrStackOverflow, "pile pleine")
// Indexes are 1-based in the program: a value from 1 to Size passes and `out` becomes 0-based. A
// FLOAT index is truncated first, so 2.7 reaches element 2, which is cell 1.
#define INDEX(array, value, out)                                                                         \
    int32_t out;                                                                                         \
    if (!AsLong(value, out) || out < 1 || out > (array)->Size())                                         \
        return FaultAt(at, kErrIndexRange, "indice hors limites : " + ValueText(value) + " (taille " +     \
                                               std::to_string((array)->Size()) + ")");                   \
    --out
// Decrements before testing, so a budget of N allows exactly N counted branches and faults on the
// next one.
#define BRANCH() \
    if (--budget < 0) return FaultAt(at, kErrEndlessEvent, "section sans fin (boucle trop longue)")
#define CONVERT_FAIL(v) FaultAt(at, kErrConversion, "valeur sans équivalent entier : " + ValueText(v))

    for (;;) {
        // `at` is captured before pc advances, so faults point at this instruction while jumps and
        // calls see pc as the following address.
        at = pc;
        ++count.N;
        const TOp& op = code[pc++];
        switch (op.Op) {
            case TOpKind::PushL: ROOM(); stack[sp++] = TValue::Long(op.A); break;
            case TOpKind::PushF: ROOM(); stack[sp++] = TValue::Float(op.P.F); break;
            case TOpKind::PushS: {
                ROOM();
                // A text value carries the index of a program text in L, not its characters;
                // STORESTR resolves it through Text.
                TValue v;
                v.L = op.A;
                v.Kind = TValueKind::Text;
                stack[sp++] = v;
                break;
            }
            // LOADCELL goes through the storage type, while LOADLONG and LOADFLOAT read the union
            // member directly and skip the type test.
            case TOpKind::LoadCell: ROOM(); stack[sp++] = FromCell(*op.P.Cell, op.Type); break;
            case TOpKind::LoadLong: ROOM(); stack[sp++] = TValue::Long(op.P.Cell->L); break;
            case TOpKind::LoadFloat: ROOM(); stack[sp++] = TValue::Float(op.P.Cell->F); break;
            case TOpKind::StoreLong: {
                NEED(1);
                const TValue& v = stack[--sp];
                // A LONG is stored as is. A FLOAT is truncated toward zero, so −2.9 stores −2, and
                // NaN or a value beyond the LONG range faults.
                if (!v.IsFloat()) op.P.Cell->L = v.L;
                else if (!TruncateToLong(v.F, op.P.Cell->L)) return CONVERT_FAIL(v);
                break;
            }
            // Never fails: a LONG becomes a float, so values above 2^24 may round.
            case TOpKind::StoreFloat:
                NEED(1);
                --sp;
                op.P.Cell->F = stack[sp].AsFloat();
                break;
            case TOpKind::StoreCell:
                NEED(1);
                // The slot is popped before conversion but still holds the value, so the fault
                // message can show it.
                --sp;
                if (!ToCell(stack[sp], op.Type, *op.P.Cell)) return CONVERT_FAIL(stack[sp]);
                break;
            // Locals are addressed from the frame's base. Slot 0 is a FUNCTION's result and slots
            // 1 to Params its arguments; any slot at or past frameSize faults.
            case TOpKind::LoadLocal:
                ROOM();
                if (op.A >= frameSize) return FaultAt(at, kErrIndexRange, "emplacement local hors de la routine");
                stack[sp++] = locals_[static_cast<size_t>(base + op.A)];
                break;
            case TOpKind::StoreLocal: {
                NEED(1);
                if (op.A >= frameSize) return FaultAt(at, kErrIndexRange, "emplacement local hors de la routine");
                TValue v = stack[--sp];
                TValue& slot = locals_[static_cast<size_t>(base + op.A)];
                // The result slot keeps the FUNCTION's type; parameters the type stored.
                if (op.A == 0) {
                    // A FLOAT result slot turns a LONG into a float; a LONG slot truncates a
                    // FLOAT, so 3.9 becomes 3.
                    if (slot.IsFloat()) v = TValue::Float(v.AsFloat());
                    else if (v.IsFloat()) {
                        int32_t l;
                        if (!TruncateToLong(v.F, l)) return CONVERT_FAIL(v);
                        v = TValue::Long(l);
                    }
                }
                // Parameter slots take whatever kind is stored, so a parameter may change between
                // LONG and FLOAT.
                slot = v;
                break;
            }
            // LONG wraps at 32 bits, so 2147483647 + 1 gives −2147483648. SHORT wraps at 16 bits,
            // so 32767 + 1 gives −32768. FLOAT adds ±1.0f.
            case TOpKind::IncCell:
            case TOpKind::DecCell: {
                const int d = op.Op == TOpKind::IncCell ? 1 : -1;
                TCell& c = *op.P.Cell;
                if (op.Type == TCellType::Float) c.F += static_cast<float>(d);
                else if (op.Type == TCellType::Short) c.L = WrapShort(Wrap(int64_t{c.L} + d));
                else c.L = Wrap(int64_t{c.L} + d);
                break;
            }
            // The local's current kind decides: FLOAT adds ±1.0f, anything else wraps as a 32-bit
            // LONG.
            case TOpKind::IncLocal:
            case TOpKind::DecLocal: {
                if (op.A >= frameSize) return FaultAt(at, kErrIndexRange, "emplacement local hors de la routine");
                const int d = op.Op == TOpKind::IncLocal ? 1 : -1;
                TValue& v = locals_[static_cast<size_t>(base + op.A)];
                if (v.IsFloat()) v.F += static_cast<float>(d);
                else v.L = Wrap(int64_t{v.L} + d);
                break;
            }
            // Replaces the index on top of the stack with the element, so the stack depth stays
            // the same.
            case TOpKind::LoadX: {
                NEED(1);
                TArray* a = op.P.Array;
                INDEX(a, stack[sp - 1], i);
                stack[sp - 1] = FromCell(a->Cells[static_cast<size_t>(i)], a->Type);
                break;
            }
            // Expects the index below the value. Both are popped only after the store succeeds.
            case TOpKind::StoreX: {
                NEED(2);
                TArray* a = op.P.Array;
                INDEX(a, stack[sp - 2], i);
                if (!ToCell(stack[sp - 1], a->Type, a->Cells[static_cast<size_t>(i)])) return CONVERT_FAIL(stack[sp - 1]);
                sp -= 2;
                break;
            }
            case TOpKind::IncX:
            case TOpKind::DecX: {
                NEED(1);
                TArray* a = op.P.Array;
                INDEX(a, stack[sp - 1], i);
                // The index is popped only after it has been checked. The element then changes in
                // place, with the same wrapping as INC on storage.
                --sp;
                const int d = op.Op == TOpKind::IncX ? 1 : -1;
                TCell& c = a->Cells[static_cast<size_t>(i)];
                if (a->Type == TCellType::Float) c.F += static_cast<float>(d);
                else if (a->Type == TCellType::Short) c.L = WrapShort(Wrap(int64_t{c.L} + d));
                else c.L = Wrap(int64_t{c.L} + d);
                break;
            }
            case TOpKind::StoreStr: {
                NEED(1);
                const TValue v = stack[--sp];
                if (v.Kind != TValueKind::Text) return FaultAt(at, kErrRoutine, "chaîne attendue");
                const std::string& text = Text(v.L);
                TArray* a = op.P.Array;
                // Needs room for the characters plus a terminating 0: a 5-character text needs an
                // array of at least 6 elements.
                if (static_cast<long long>(text.size()) + 1 > a->Size())
                    return FaultAt(at, kErrIndexRange, "chaîne de " + std::to_string(text.size()) +
                                                           " caractères trop longue pour un tableau de " +
                                                           std::to_string(a->Size()));
                // Each character is stored as a signed byte, as STRING cells keep them. Elements
                // after the terminator keep their old values.
                for (size_t k = 0; k < text.size(); ++k) a->Cells[k].L = static_cast<int8_t>(text[k]);
                a->Cells[text.size()].L = 0;
                break;
            }
            // Takes the oldest value at Head, then advances Head with wraparound. For example,
            // Size 4, Head 3, Count 2 reads cell 3 and leaves Head 0, Count 1.
            case TOpKind::FifoRead: {
                ROOM();
                TArray* a = op.P.Array;
                if (a->Count == 0) return FaultAt(at, kErrFifoEmpty, "lecture d'un FIFO vide");
                stack[sp++] = FromCell(a->Cells[static_cast<size_t>(a->Head)], a->Type);
                if (++a->Head == a->Size()) a->Head = 0;
                --a->Count;
                break;
            }
            case TOpKind::FifoWrite: {
                NEED(1);
                TArray* a = op.P.Array;
                if (a->Count == a->Size()) return FaultAt(at, kErrFifoFull, "écriture dans un FIFO plein");
                // Head and Count are both below Size here, so one subtraction gives the free slot.
                // Head 3, Count 2, Size 4 writes cell 1.
                long long tail = a->Head + a->Count;
                if (tail >= a->Size()) tail -= a->Size();
                if (!ToCell(stack[sp - 1], a->Type, a->Cells[static_cast<size_t>(tail)])) return CONVERT_FAIL(stack[sp - 1]);
                // Popped only after the conversion succeeds, so a failed write leaves the FIFO
                // unchanged.
                --sp;
                ++a->Count;
                break;
            }
            // Pushes a pointer to the whole array, the form system routines take as an argument.
            case TOpKind::ArrayRef: {
                ROOM();
                TValue v;
                v.A = op.P.Array;
                v.Kind = TValueKind::Array;
                stack[sp++] = v;
                break;
            }
            case TOpKind::Neg: {
                NEED(1);
                TValue& v = stack[sp - 1];
                if (v.IsFloat()) v.F = -v.F;
                else v.L = Wrap(-int64_t{v.L});
                break;
            }
            case TOpKind::Not: {
                NEED(1);
                TValue& v = stack[sp - 1];
                int32_t l;
                if (!AsLong(v, l)) return CONVERT_FAIL(v);
                // Complement of the truncated value. With true as −1, NOT −1 gives 0 and NOT 0
                // gives −1.
                v = TValue::Long(~l);
                break;
            }
            case TOpKind::Add:
            case TOpKind::Sub:
            case TOpKind::Mul: {
                NEED(2);
                const TValue b = stack[--sp];
                TValue& a = stack[sp - 1];
                // Two LONGs are computed in 64 bits and wrapped to 32. If either side is FLOAT
                // both become floats, so 1 + 0.5 gives 1.5.
                if (!a.IsFloat() && !b.IsFloat()) {
                    const int64_t x = a.L, y = b.L;
                    a.L = Wrap(op.Op == TOpKind::Add ? x + y : op.Op == TOpKind::Sub ? x - y : x * y);
                } else {
                    const float x = a.AsFloat(), y = b.AsFloat();
                    a = TValue::Float(op.Op == TOpKind::Add ? x + y : op.Op == TOpKind::Sub ? x - y : x * y);
                }
                break;
            }
            // Always yields a FLOAT, even for two LONGs: 7 / 2 gives 3.5. The zero test comes
            // first, so a divisor of 0 or 0.0 faults.
            case TOpKind::Div: {
                NEED(2);
                const TValue b = stack[--sp];
                TValue& a = stack[sp - 1];
                if (IsZero(b)) return FaultAt(at, kErrDivisionByZero, "division par zéro");
                a = TValue::Float(a.AsFloat() / b.AsFloat());
                break;
            }
            case TOpKind::Pow: {
                NEED(2);
                const TValue b = stack[--sp];
                TValue& a = stack[sp - 1];
                // Computed in float through std::pow, so the result is FLOAT even for integer
                // operands.
                a = TValue::Float(std::pow(a.AsFloat(), b.AsFloat()));
                break;
            }
            case TOpKind::Eq:
            case TOpKind::Ne:
            case TOpKind::Lt:
            case TOpKind::Gt:
            case TOpKind::Le:
            case TOpKind::Ge: {
                NEED(2);
                const TValue b = stack[--sp];
                TValue& a = stack[sp - 1];
                int c;  // −1, 0, 1; 2 when unordered (NaN): only "<>" holds
                // Two LONGs compare as integers. As floats, 16777217 would round to equal
                // 16777216.
                if (!a.IsFloat() && !b.IsFloat()) c = a.L < b.L ? -1 : a.L > b.L ? 1 : 0;
                else {
                    const float x = a.AsFloat(), y = b.AsFloat();
                    c = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;
                }
                bool r = false;
                switch (op.Op) {
                    case TOpKind::Eq: r = c == 0; break;
                    case TOpKind::Ne: r = c != 0; break;
                    case TOpKind::Lt: r = c == -1; break;
                    case TOpKind::Gt: r = c == 1; break;
                    case TOpKind::Le: r = c == -1 || c == 0; break;
                    default: r = c == 1 || c == 0; break;
                }
                // True gives −1 (all bits set) and false gives 0, so AND, OR and NOT on comparison
                // results act as logical operators.
                a = TValue::Long(r ? -1 : 0);
                break;
            }
            case TOpKind::And:
            case TOpKind::Or:
            case TOpKind::Xor: {
                NEED(2);
                const TValue b = stack[--sp];
                TValue& a = stack[sp - 1];
                int32_t x, y;
                // FLOAT operands are truncated first: 5.9 AND 3 is 5 AND 3, which gives 1.
                if (!AsLong(a, x)) return CONVERT_FAIL(a);
                if (!AsLong(b, y)) return CONVERT_FAIL(b);
                a = TValue::Long(op.Op == TOpKind::And ? (x & y) : op.Op == TOpKind::Or ? (x | y) : (x ^ y));
                break;
            }
            case TOpKind::Jump:
                // Only jumps to an earlier address draw on the budget, since forward jumps alone
                // cannot repeat code.
                if (op.A < at) BRANCH();
                pc = op.A;
                break;
            case TOpKind::JumpZ:
                NEED(1);
                // The condition is popped whatever its value. Zero jumps; any other value falls
                // through.
                if (IsZero(stack[--sp])) {
                    if (op.A < at) BRANCH();
                    pc = op.A;
                }
                break;
            case TOpKind::Call: {
                // Every call draws on the budget, so deep recursion is bounded as loops are. The
                // first frame starts at slot 0 and each nested frame starts just above its
                // caller's.
                BRANCH();
                const TRoutineInfo& r = routineInfo_[static_cast<size_t>(op.A)];
                NEED(r.Params);
                if (depth >= static_cast<int>(frames_.size()))
                    return FaultAt(at, kErrStackOverflow, "trop d'appels imbriqués");
                const int size = r.Params + 1;
                const int newBase = depth == 0 ? 0 : localsTop;
                if (newBase + size > static_cast<int>(locals_.size()))
                    return FaultAt(at, kErrStackOverflow, "trop d'appels imbriqués");
                // Saves the return address (pc is already past CALL) and the caller's frame, so
                // RETURN can restore them.
                frames_[static_cast<size_t>(depth++)] = TFrame{pc, base, frameSize, op.A};
                base = newBase;
                frameSize = size;
                localsTop = base + size;
                // The result slot starts at 0 of the routine's result type, so a FUNCTION that
                // never assigns it returns 0 or 0.0.
                locals_[static_cast<size_t>(base)] = r.FloatResult ? TValue::Float(0.0f) : TValue::Long(0);
                sp -= r.Params;
                // Arguments were pushed in order, so the first one, deepest on the stack, lands in
                // slot 1.
                for (int k = 0; k < r.Params; ++k) locals_[static_cast<size_t>(base + 1 + k)] = stack[sp + k];
                pc = r.Entry;
                break;
            }
            case TOpKind::Return: {
                if (depth == 0) return FaultAt(at, kErrStackUnderflow, "retour sans appel");
                const TFrame& f = frames_[static_cast<size_t>(--depth)];
                const TRoutineInfo& r = routineInfo_[static_cast<size_t>(f.Routine)];
                // A FUNCTION pushes its result slot onto the caller's stack; a SUB pushes nothing.
                if (r.Function) {
                    ROOM();
                    stack[sp++] = locals_[static_cast<size_t>(base)];
                }
                // Freeing this frame's slots lets the next call reuse them.
                localsTop = base;
                pc = f.ReturnPc;
                base = f.Base;
                frameSize = f.Size;
                break;
            }
            case TOpKind::SysCall: {
                const TSystemRoutine& r = *systemRoutines_[static_cast<size_t>(op.A)];
                NEED(r.Argc);
                // Arguments are popped before the handler runs but stay in the array, so the
                // handler reads them at stack + sp.
                sp -= r.Argc;
                TValue result = TValue::Long(0);
                if (!r.Handler(*this, stack + sp, result)) {
                    // A handler that fails without setting a fault gets a general routine fault
                    // naming it.
                    if (faultCode_ == 0) Fault(kErrRoutine, "échec de " + r.Name);
                    return FaultAt(at, faultCode_, faultMessage_);
                }
                if (r.Result != TRoutineResult::None) {
                    ROOM();
                    // A FLOAT routine's result is converted to float whatever kind the handler
                    // wrote; a LONG result is pushed as given.
                    stack[sp++] = r.Result == TRoutineResult::Float ? TValue::Float(result.AsFloat()) : result;
                }
                break;
            }
            case TOpKind::Pop: NEED(1); --sp; break;
            // STOP and LEAVE are the only normal ways out of the loop.
            case TOpKind::Stop: return TRunEnd::Stopped;
            case TOpKind::Leave:
                // LEAVE inside a routine means frames are still open, so it ends with a fault
                // instead of leaving the section.
                if (depth != 0) return FaultAt(at, kErrStackUnderflow, "fin de section dans une routine");
                return TRunEnd::Left;
        }
    }
#undef NEED
#undef ROOM
#undef INDEX
#undef BRANCH
#undef CONVERT_FAIL
}

}  // namespace pexaro::adwin
