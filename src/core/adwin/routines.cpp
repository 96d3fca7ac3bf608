/*
 * Fills a table of system routines and system variables that a virtual ADwin process calls by
 * name. Each routine has a name, an argument count, a result kind and a callable. The callable
 * receives the process, the arguments and a result slot, and returns false after faulting the
 * process when an argument cannot be used. Adding a routine under an existing name replaces it in
 * place, so positions already returned by Find stay valid. BaseRoutines builds the table from the
 * language routines, then the math ones.
 */
#include "core/adwin/routines.h"

#include <cmath>

#include "core/adwin/device.h"
#include "core/adwin/virtual_adwin.h"
#include "core/adwin/virtual_process.h"

namespace pexaro::adwin {

void TRoutineTable::Add(TSystemRoutine routine) {
    const auto found = index_.find(routine.Name);
    // A second routine with the same name overwrites the first at its position instead of being
    // appended, so index_ and routines_ stay in step.
    if (found != index_.end()) {
        routines_[static_cast<size_t>(found->second)] = std::move(routine);
        return;
    }
    // The index is the routine's position in routines_, taken before the push.
    index_.emplace(routine.Name, static_cast<int>(routines_.size()));
    routines_.push_back(std::move(routine));
}

void TRoutineTable::AddVariable(TSystemVariable variable) {
    // Linear search; a variable with the same name is replaced in place, so names stay unique.
    for (TSystemVariable& v : variables_)
        if (v.Name == variable.Name) {
            v = std::move(variable);
            return;
        }
    variables_.push_back(std::move(variable));
}

int TRoutineTable::Find(const std::string& name) const {
    const auto found = index_.find(name);
    // -1 when the name is unknown; names are compared exactly, with no case folding.
    return found == index_.end() ? -1 : found->second;
}

const TSystemVariable* TRoutineTable::FindVariable(const std::string& name) const {
    for (const TSystemVariable& v : variables_)
        if (v.Name == name) return &v;
    return nullptr;
}

std::vector<std::string> TRoutineTable::Names() const {
    std::vector<std::string> names;
    for (const TSystemRoutine& r : routines_) names.push_back(r.Name);
    return names;
}

// A LONG passes as it is, and a FLOAT only when TruncateToLong converts it. Anything else faults
// the process with kErrConversion, and the caller must return false at once.
bool ArgLong(TVirtualProcess& p, const TValue& v, int32_t& out) {
    if (v.Kind == TValueKind::Long) {
        out = v.L;
        return true;
    }
    if (v.Kind == TValueKind::Float && TruncateToLong(v.F, out)) return true;
    p.Fault(kErrConversion, "valeur sans équivalent entier : " + ValueText(v));
    return false;
}

namespace {

// The FIFO DATA_n named by a routine's argument.
TArray* Fifo(TVirtualProcess& p, const TValue& v) {
    int32_t n = 0;
    if (!ArgLong(p, v, n)) return nullptr;
    TArray* a = p.Data(n);
    // Faults with kErrIndexRange both when DATA_n does not exist and when it is not a FIFO; the
    // null tells the routine to stop.
    if (a == nullptr || !a->Fifo) {
        p.Fault(kErrIndexRange, "DATA_" + std::to_string(n) + " n'est pas un FIFO");
        return nullptr;
    }
    return a;
}

using TFloatFunction = float (*)(float);

TSystemRoutine FloatFunction(const char* name, TFloatFunction f) {
    // The argument is taken as a float whatever its kind, and so is the result. No fault is ever
    // raised, so a domain error such as SQRT(-1) yields NaN.
    return {name, 1, TRoutineResult::Float, [f](TVirtualProcess&, const TValue* a, TValue& r) {
                r = TValue::Float(f(a[0].AsFloat()));
                return true;
            }};
}

// Two LONG arguments to a LONG result.
template <typename F>
TSystemRoutine LongFunction2(const char* name, F f) {
    return {name, 2, TRoutineResult::Long, [f](TVirtualProcess& p, const TValue* a, TValue& r) {
                int32_t x, y;
                // Both arguments must convert; the first failure faults the process and stops the
                // routine before f runs.
                if (!ArgLong(p, a[0], x) || !ArgLong(p, a[1], y)) return false;
                return f(p, x, y, r);
            }};
}

}  // namespace

void AddLanguageRoutines(TRoutineTable& t) {
    // Events are paced by the machine; the value only counts when the program does not set it.
    t.AddVariable({"PROCESSDELAY", TCellType::Long, 1000});

    t.Add({"READ_TIMER", 0, TRoutineResult::Long, [](TVirtualProcess& p, const TValue*, TValue& r) {
               // The process's virtual time, passed through Wrap into a LONG.
               r = TValue::Long(Wrap(p.Now()));
               return true;
           }});
    // A wait takes its time inside the event: READ_TIMER and the inputs see it
    // pass, and an event that waits longer than its delay delays the next one.
    // SLEEP counts steps of 100 ns, CPU_SLEEP and P2_SLEEP steps of 10 ns.
    const struct {
        const char* Name;
        int64_t StepNs;
    } sleeps[] = {{"SLEEP", 100}, {"CPU_SLEEP", 10}, {"P2_SLEEP", 10}};
    for (const auto& sleep : sleeps) {
        const int64_t stepNs = sleep.StepNs;
        t.Add({sleep.Name, 1, TRoutineResult::None, [stepNs](TVirtualProcess& p, const TValue* a, TValue&) {
                   int32_t steps = 0;
                   if (!ArgLong(p, a[0], steps)) return false;
                   // Ticks are steps × step length in ns × ticks per second / 10⁹; at 300 000 000
                   // ticks a second, SLEEP 5 is 500 ns, or 150 ticks. The division truncates, so a
                   // wait shorter than one tick spends nothing, and zero or negative counts are
                   // skipped.
                   if (steps > 0) p.Spend(int64_t{steps} * stepNs * p.Machine().TicksPerSecond() / 1'000'000'000);
                   return true;
               }});
    }

    t.Add({"FIFO_CLEAR", 1, TRoutineResult::None, [](TVirtualProcess& p, const TValue* a, TValue&) {
               TArray* f = Fifo(p, a[0]);
               if (f == nullptr) return false;
               // Only the position and count are reset; stored values remain but are no longer
               // counted.
               f->Head = f->Count = 0;
               return true;
           }});
    t.Add({"FIFO_FULL", 1, TRoutineResult::Long, [](TVirtualProcess& p, const TValue* a, TValue& r) {
               TArray* f = Fifo(p, a[0]);
               if (f == nullptr) return false;
               // Returns Count, the number of values the FIFO holds.
               r = TValue::Long(static_cast<int32_t>(f->Count));
               return true;
           }});
    t.Add({"FIFO_EMPTY", 1, TRoutineResult::Long, [](TVirtualProcess& p, const TValue* a, TValue& r) {
               TArray* f = Fifo(p, a[0]);
               if (f == nullptr) return false;
               // Returns Free() of the array.
               r = TValue::Long(static_cast<int32_t>(f->Free()));
               return true;
           }});

    // Shifts by 32 or more leave nothing; SHIFT_RIGHT is logical: the sign does not spread.
    t.Add(LongFunction2("SHIFT_LEFT", [](TVirtualProcess&, int32_t v, int32_t n, TValue& r) {
        // Shifting the unsigned value keeps the left shift defined for negative v and makes the
        // right shift logical; for example, SHIFT_RIGHT(-1, 28) gives 15. Any n outside 0..31,
        // negative included, gives 0.
        r = TValue::Long(n < 0 || n > 31 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(v) << n));
        return true;
    }));
    t.Add(LongFunction2("SHIFT_RIGHT", [](TVirtualProcess&, int32_t v, int32_t n, TValue& r) {
        r = TValue::Long(n < 0 || n > 31 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(v) >> n));
        return true;
    }));
    // The remainder takes the dividend's sign, as C's.
    t.Add(LongFunction2("MOD", [](TVirtualProcess& p, int32_t x, int32_t y, TValue& r) {
        if (y == 0) {
            p.Fault(kErrDivisionByZero, "division par zéro (MOD)");
            return false;
        }
        // A divisor of -1 gives 0 directly, because x % -1 overflows in C++ when x is the smallest
        // LONG. For example, MOD(-7, 3) is -1 and MOD(7, -3) is 1.
        r = TValue::Long(y == -1 ? 0 : x % y);
        return true;
    }));
    t.Add(LongFunction2("MAX_LONG", [](TVirtualProcess&, int32_t x, int32_t y, TValue& r) {
        r = TValue::Long(x > y ? x : y);
        return true;
    }));
    t.Add(LongFunction2("MIN_LONG", [](TVirtualProcess&, int32_t x, int32_t y, TValue& r) {
        r = TValue::Long(x < y ? x : y);
        return true;
    }));
    // Half away from zero.
    t.Add({"ROUND", 1, TRoutineResult::Long, [](TVirtualProcess& p, const TValue* a, TValue& r) {
               int32_t l = 0;
               // std::round goes half away from zero; ArgLong then faults when the rounded value
               // does not fit a LONG.
               if (!ArgLong(p, TValue::Float(std::round(a[0].AsFloat())), l)) return false;
               r = TValue::Long(l);
               return true;
           }});
    t.Add({"ABSI", 1, TRoutineResult::Long, [](TVirtualProcess& p, const TValue* a, TValue& r) {
               int32_t l = 0;
               if (!ArgLong(p, a[0], l)) return false;
               // The negation is done in 64 bits so that negating the smallest LONG cannot
               // overflow before Wrap.
               r = TValue::Long(l < 0 ? Wrap(-int64_t{l}) : l);
               return true;
           }});
    t.Add(FloatFunction("ABSF", [](float x) { return std::fabs(x); }));
    t.Add({"MAX_FLOAT", 2, TRoutineResult::Float, [](TVirtualProcess&, const TValue* a, TValue& r) {
               const float x = a[0].AsFloat(), y = a[1].AsFloat();
               // With NaN the comparison fails and y wins: MAX_FLOAT(NaN, 1) gives 1 and
               // MAX_FLOAT(1, NaN) gives NaN; MIN_FLOAT behaves the same way.
               r = TValue::Float(x > y ? x : y);
               return true;
           }});
    t.Add({"MIN_FLOAT", 2, TRoutineResult::Float, [](TVirtualProcess&, const TValue* a, TValue& r) {
               const float x = a[0].AsFloat(), y = a[1].AsFloat();
               r = TValue::Float(x < y ? x : y);
               return true;
           }});
}

void AddMathRoutines(TRoutineTable& t) {
    // Computed in float precision on the converted argument; angles are in radians, as in the C
    // library.
    t.Add(FloatFunction("SIN", [](float x) { return std::sin(x); }));
    t.Add(FloatFunction("COS", [](float x) { return std::cos(x); }));
    t.Add(FloatFunction("TAN", [](float x) { return std::tan(x); }));
    t.Add(FloatFunction("ARCSIN", [](float x) { return std::asin(x); }));
    t.Add(FloatFunction("ARCCOS", [](float x) { return std::acos(x); }));
    t.Add(FloatFunction("ARCTAN", [](float x) { return std::atan(x); }));
    t.Add(FloatFunction("SQRT", [](float x) { return std::sqrt(x); }));
    t.Add(FloatFunction("LN", [](float x) { return std::log(x); }));
    t.Add(FloatFunction("LOG", [](float x) { return std::log10(x); }));
    t.Add(FloatFunction("EXP", [](float x) { return std::exp(x); }));
}

TRoutineTable BaseRoutines() {
    TRoutineTable t;
    // The math routines are added after the language ones, so a name in both would keep its
    // language position but run the math body.
    AddLanguageRoutines(t);
    AddMathRoutines(t);
    return t;
}

}  // namespace pexaro::adwin
