#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/adwin/memory.h"

namespace pexaro::adwin {

class TVirtualProcess;

// What a system routine gives back: nothing (a SUB), a LONG or a FLOAT.
enum class TRoutineResult { None, Long, Float };

// One system routine of the virtual ADwin. The handler gets its arguments in
// call order and sets `result` for a FUNCTION; it returns false after calling
// process.Fault(...), which stops the process.
using TRoutineHandler = std::function<bool(TVirtualProcess& process, const TValue* args, TValue& result)>;

struct TSystemRoutine {
    std::string Name;  // capitals, as the process file names it
    int Argc = 0;
    TRoutineResult Result = TRoutineResult::None;
    TRoutineHandler Handler;
};

// A system variable and the value it starts at, when the process file's header
// options do not give one. An array (Size > 0, indices 1..Size) starts at 0 and
// is the process's own.
struct TSystemVariable {
    std::string Name;
    TCellType Type = TCellType::Long;
    int32_t Initial = 0;
    long long Size = 0;
};

// A routine's argument as LONG; faults the process (and gives false) when a FLOAT
// has no LONG value. Every routine that takes numbers, channels or counts uses it.
bool ArgLong(TVirtualProcess& process, const TValue& value, int32_t& out);

// The routines and variables the machine knows, by name. A process that uses
// anything else is refused at load: what is not here is never silently 0.
// Groups of routines (converters, digital lines, ...) are added by name.
class TRoutineTable {
public:
    void Add(TSystemRoutine routine);
    void AddVariable(TSystemVariable variable);
    // Its index, −1 when unknown.
    int Find(const std::string& name) const;
    const TSystemRoutine& At(int index) const { return routines_[index]; }
    const TSystemVariable* FindVariable(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::vector<TSystemRoutine> routines_;
    std::unordered_map<std::string, int> index_;
    std::vector<TSystemVariable> variables_;
};

// Timing, the FIFO tests, integer and bit helpers, PROCESSDELAY: what every
// system has without an include; and the functions of Math.inc.
void AddLanguageRoutines(TRoutineTable& table);
void AddMathRoutines(TRoutineTable& table);
// Both: the table a virtual device starts with.
TRoutineTable BaseRoutines();

}  // namespace pexaro::adwin
