#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/adwin/device.h"
#include "core/adwin/memory.h"
#include "core/adwin/process_image.h"
#include "core/adwin/routines.h"
#include "core/adwin/target.h"
#include "core/adwin/virtual_process.h"

namespace pexaro::adwin {

// Limits that keep a faulty program from hanging or exhausting the workstation.
struct TMachineLimits {
    // Backward jumps and calls one section run may make before it counts as endless.
    long long BranchBudget = 10'000'000;
    int StackValues = 4096;
    int CallDepth = 256;
    int LocalValues = 65536;
};

// An ADwin system of one type without hardware: it runs the process files our
// compiler writes on a virtual clock, as fast as it can, when told to advance.
// Starting a process runs LOWINIT and INIT at once; its first EVENT comes one
// PROCESSDELAY later (the header's Initial_Processdelay, else 1000 units) and
// each next one a PROCESSDELAY, as it then stands, after the last. Processes run
// their events in the order of their next event time, the lower process number
// first at the same time. FINISH runs once after END or a stop from the PC; a
// fault (division by zero, index out of range, empty or full FIFO, stack, a
// section that does not end, a FLOAT without LONG) stops the process where it
// is, without FINISH, and is reported as an error of "Processus n".
class TVirtualAdwin : public TAdwinDevice {
public:
    explicit TVirtualAdwin(adbasic::TTarget target, TRoutineTable routines = BaseRoutines(),
                           TMachineLimits limits = TMachineLimits());
    ~TVirtualAdwin() override;

    void SetLinkAddress(int address) override { linkAddress_ = address; }
    int LinkAddress() const override { return linkAddress_; }
    int TestVersion() override { return booted_ ? 0 : 1; }
    bool Boot(const std::string& bootFile) override;

    bool LoadProcess(const std::string& processFile) override;
    bool StartProcess(int process) override;
    bool StopProcess(int process) override;
    int ProcessStatus(int process) override;

    int32_t GetPar(int index) override;
    bool SetPar(int index, int32_t value) override;
    float GetFPar(int index) override;
    bool SetFPar(int index, float value) override;

    long long DataLength(int array) override;
    bool GetDataLong(int array, long long first, long long count, std::vector<int32_t>& values) override;
    bool GetDataFloat(int array, long long first, long long count, std::vector<float>& values) override;
    bool SetDataLong(int array, long long first, const std::vector<int32_t>& values) override;
    bool SetDataFloat(int array, long long first, const std::vector<float>& values) override;

    long long FifoCount(int array) override;
    long long FifoFree(int array) override;
    bool ReadFifoLong(int array, long long count, std::vector<int32_t>& values) override;
    bool ReadFifoFloat(int array, long long count, std::vector<float>& values) override;
    bool WriteFifoLong(int array, const std::vector<int32_t>& values) override;
    bool WriteFifoFloat(int array, const std::vector<float>& values) override;

    std::string ErrorText(int code) const override;
    void SetErrorHandler(TAdwinErrorHandler handler) override { handler_ = std::move(handler); }
    TAdwinError LastError() const override { return lastError_; }

    // The same as LoadProcess for an image already in memory; `name` names it in messages.
    bool LoadProcessImage(const adbasic::TProcessImage& image, const std::string& name);

    // Advances the virtual clock by that many seconds, running every event due.
    void RunFor(double seconds);
    // Advances the clock to that tick (processor units from the boot), running every
    // event due until then; a tick already past changes nothing. Callers that advance
    // in many steps name absolute ticks, so rounding never accumulates.
    void RunUntil(int64_t tick);
    // Whether some process is still running (not ended, stopped nor faulted).
    bool AnyRunning() const;
    // Runs that many events (of all processes together), or fewer when none is running.
    void RunEvents(long long count);

    int64_t Now() const { return now_; }
    // Processor units per second: 40 MHz on T9, 300 MHz on T11.
    int64_t TicksPerSecond() const;
    const adbasic::TTarget& Target() const { return target_; }
    const TMachineLimits& Limits() const { return limits_; }
    // The fault that stopped a process, code kErrNone when none.
    TAdwinError ProcessFault(int process) const;
    long long EventCount(int process) const;
    long long InstructionCount(int process) const;

    // For the processes: the machine's storage they share.
    TCell* ParCell(int index) { return &par_[static_cast<size_t>(index - 1)]; }
    TCell* FParCell(int index) { return &fpar_[static_cast<size_t>(index - 1)]; }
    TArray* Data(int n) { return n >= 1 && n <= kDataCount ? data_[static_cast<size_t>(n - 1)].get() : nullptr; }
    // DATA_n as a process declares it: the existing one when it has that form,
    // else a new one; throws EPexaro when another loaded process has it otherwise.
    TArray* BindData(int n, TCellType type, long long size, bool fifo, int process);

private:
    bool Fail(const std::string& function, int code, const std::string& message);
    bool CheckBooted(const std::string& function);
    TVirtualProcess* LoadedProcess(const std::string& function, int process);
    TArray* AnyData(const std::string& function, int array);
    TArray* DataArray(const std::string& function, int array, bool fifo);
    bool CheckRange(const std::string& function, int array, const TArray& a, long long first, long long count);
    bool CheckType(const std::string& function, int array, const TArray& a, bool wantFloat);
    // Ends a process that stopped or faulted: FINISH once, then the fault reported.
    void Finish(TVirtualProcess& p, TRunEnd end);
    void ReportFault(TVirtualProcess& p);
    // The running process whose event comes first, null when none.
    TVirtualProcess* NextDue();
    void RunEvent(TVirtualProcess& p);

    adbasic::TTarget target_;
    TRoutineTable routines_;
    TMachineLimits limits_;
    int linkAddress_ = 336;
    bool booted_ = false;
    int64_t now_ = 0;
    std::array<TCell, kParCount> par_{};
    std::array<TCell, kParCount> fpar_{};
    std::array<std::unique_ptr<TArray>, kDataCount> data_;
    std::array<std::unique_ptr<TVirtualProcess>, kProcessCount> processes_;
    TAdwinErrorHandler handler_;
    TAdwinError lastError_;
};

}  // namespace pexaro::adwin
