#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/adwin/memory.h"
#include "core/adwin/process_image.h"
#include "core/adwin/routines.h"

namespace pexaro::adwin {

class TVirtualAdwin;

// The process file's instructions with their operands resolved once at load:
// storage names become pointers, routine names table indices. Running then
// never looks a name up nor allocates.
enum class TOpKind : uint8_t {
    PushL, PushF, PushS,
    LoadCell, StoreCell, LoadLong, LoadFloat, StoreLong, StoreFloat, LoadLocal, StoreLocal,
    LoadX, StoreX, StoreStr, FifoRead, FifoWrite, ArrayRef,
    IncCell, DecCell, IncLocal, DecLocal, IncX, DecX,
    Neg, Not, Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor,
    Jump, JumpZ, Call, SysCall, Pop, Return, Stop, Leave
};

struct TOp {
    TOpKind Op = TOpKind::Leave;
    TCellType Type = TCellType::Long;  // of the cell, the array or the result slot named
    int32_t A = 0;      // value, address, local slot, routine or text index
    int32_t B = 0;      // argument count
    union {
        TCell* Cell;
        TArray* Array;
        float F;
    } P{nullptr};
};

// The sections a process runs, in the order of the process file's SECTION lines.
enum class TSection { LowInit = 0, Init = 1, Event = 2, Finish = 3 };

// How a section's run ended.
enum class TRunEnd { Left, Stopped, Faulted };

// One loaded process of the virtual ADwin: its code, its own variables, and
// the machine it shares PAR_n, FPAR_n and DATA_n with.
class TVirtualProcess {
public:
    // Throws EPexaro with the French reason when the machine cannot run the
    // image: an unknown system routine or variable, a reference out of place.
    TVirtualProcess(TVirtualAdwin& machine, const adbasic::TProcessImage& image, const TRoutineTable& routines);
    TVirtualProcess(const TVirtualProcess&) = delete;
    TVirtualProcess& operator=(const TVirtualProcess&) = delete;

    int Number() const { return number_; }
    const std::string& Source() const { return source_; }
    // DATA_n it declares, to check a later process against.
    const std::vector<int>& DataArrays() const { return dataArrays_; }

    // Runs one section from its entry to its LEAVE (nothing when it is absent).
    TRunEnd Run(TSection section);

    int32_t ProcessDelay() const;
    // The virtual clock in processor units, what READ_TIMER reads and the rig is
    // sampled at: the section's start plus the time its conversions and waits took.
    int64_t Now() const;
    // Time a routine takes on the hardware (a conversion, a wait). Without it a
    // loop that waits inside an event for an input to change would read the same
    // instant forever, where the real processor sees time pass.
    void Spend(int64_t ticks) { busy_ += ticks; }
    int64_t Busy() const { return busy_; }
    TVirtualAdwin& Machine() { return machine_; }
    // DATA_n of the machine, null when no loaded process declares it.
    TArray* Data(int n);
    const std::string& Text(int index) const { return image_.Texts[static_cast<size_t>(index)]; }

    // Stops the process with an error: called by the machine and by system routines.
    void Fault(int code, const std::string& what);
    void ClearFault() {
        faultCode_ = 0;
        faultMessage_.clear();
    }
    int FaultCode() const { return faultCode_; }
    const std::string& FaultMessage() const { return faultMessage_; }

    // Scheduling state, kept by the machine.
    bool Running = false;
    int64_t NextEvent = 0;
    long long Events = 0;
    long long Instructions = 0;  // run so far, for speed measurements

private:
    struct TRoutineInfo {
        int Entry = 0;
        int Params = 0;
        bool Function = false;
        bool FloatResult = false;
    };
    struct TFrame {
        int ReturnPc;
        int Base;
        int Size;
        int Routine;
    };

    void Decode(const TRoutineTable& routines);
    TRunEnd Execute(int pc);
    TRunEnd FaultAt(int pc, int code, const std::string& what);
    std::string Place(int pc) const;

    TVirtualAdwin& machine_;
    adbasic::TProcessImage image_;  // its tables (texts, files) name what faults report
    int number_ = 1;
    std::string source_;

    std::vector<TCell> cells_;            // scalar globals then system variables
    std::vector<TCellType> cellTypes_;
    std::vector<std::unique_ptr<TArray>> arrays_;  // its own arrays; DATA_n are the machine's
    std::vector<int> dataArrays_;
    int processDelayCell_ = -1;

    std::vector<TOp> code_;
    std::vector<TRoutineInfo> routineInfo_;
    std::vector<const TSystemRoutine*> systemRoutines_;  // by SYSCALL operand

    std::vector<TValue> stack_;
    std::vector<TValue> locals_;
    std::vector<TFrame> frames_;

    int faultCode_ = 0;
    std::string faultMessage_;
    int64_t busy_ = 0;  // spent in the running section
};

}  // namespace pexaro::adwin
