#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pexaro::adwin {

// The process numbers, global parameters and data arrays an ADwin system has.
inline constexpr int kProcessCount = 10;
inline constexpr int kParCount = 80;
inline constexpr int kDataCount = 200;

// Every failing call of a device reports one of these codes with a complete
// French message; ErrorText gives the code's short text alone.
enum TAdwinErrorCode : int {
    kErrNone = 0,
    kErrNotBooted = 1,
    kErrProcessNumber = 2,
    kErrProcessFile = 3,
    kErrProcessNotLoaded = 4,
    kErrProcessRunning = 5,
    kErrParNumber = 6,
    kErrDataNumber = 7,
    kErrDataRange = 8,
    kErrDataType = 9,
    kErrFifoCount = 10,
    kErrBootFile = 11,
    // Faults that stop a running process.
    kErrDivisionByZero = 20,
    kErrIndexRange = 21,
    kErrFifoEmpty = 22,
    kErrFifoFull = 23,
    kErrStackOverflow = 24,
    kErrStackUnderflow = 25,
    kErrEndlessEvent = 26,
    kErrConversion = 27,
    kErrProcessDelay = 28,
    kErrRoutine = 29,
};

// A failing call: the operation that failed ("SetPar", "LoadProcess", "Processus 2"
// for a fault of a running process), its code and the whole French message.
struct TAdwinError {
    std::string Function;
    int Code = kErrNone;
    std::string Message;
};

using TAdwinErrorHandler = std::function<void(const TAdwinError& error)>;

// One ADwin system as the workstation drives it. The executor, the channel
// monitor and the calibration speak only to this, so a real-hardware adapter
// can stand beside the virtual one without changing them. Calls do not throw:
// a failing call returns false (or 0) and reports itself through the handler
// and LastError, as the vendor's control does.
class TAdwinDevice {
public:
    virtual ~TAdwinDevice() = default;

    virtual void SetLinkAddress(int address) = 0;
    virtual int LinkAddress() const = 0;
    // 0 when the system answers with its operating system loaded.
    virtual int TestVersion() = 0;
    virtual bool Boot(const std::string& bootFile) = 0;

    virtual bool LoadProcess(const std::string& processFile) = 0;
    virtual bool StartProcess(int process) = 0;
    virtual bool StopProcess(int process) = 0;
    // 1 while the process runs, 0 otherwise (not loaded, stopped, or stopped by a fault).
    virtual int ProcessStatus(int process) = 0;

    // Par_1 … Par_80 (LONG) and FPar_1 … FPar_80 (FLOAT).
    virtual int32_t GetPar(int index) = 0;
    virtual bool SetPar(int index, int32_t value) = 0;
    virtual float GetFPar(int index) = 0;
    virtual bool SetFPar(int index, float value) = 0;

    // DATA_n, elements first … first + count − 1 (indices from 1), of the type
    // the loaded processes declare it with.
    virtual long long DataLength(int array) = 0;
    virtual bool GetDataLong(int array, long long first, long long count, std::vector<int32_t>& values) = 0;
    virtual bool GetDataFloat(int array, long long first, long long count, std::vector<float>& values) = 0;
    virtual bool SetDataLong(int array, long long first, const std::vector<int32_t>& values) = 0;
    virtual bool SetDataFloat(int array, long long first, const std::vector<float>& values) = 0;

    // A DATA_n declared AS FIFO: values waiting, free places, and the oldest
    // values taken out or new ones put in.
    virtual long long FifoCount(int array) = 0;
    virtual long long FifoFree(int array) = 0;
    virtual bool ReadFifoLong(int array, long long count, std::vector<int32_t>& values) = 0;
    virtual bool ReadFifoFloat(int array, long long count, std::vector<float>& values) = 0;
    virtual bool WriteFifoLong(int array, const std::vector<int32_t>& values) = 0;
    virtual bool WriteFifoFloat(int array, const std::vector<float>& values) = 0;

    // The short French text of a code.
    virtual std::string ErrorText(int code) const = 0;
    virtual void SetErrorHandler(TAdwinErrorHandler handler) = 0;
    // The last failure, code kErrNone when none has happened.
    virtual TAdwinError LastError() const = 0;
};

}  // namespace pexaro::adwin
