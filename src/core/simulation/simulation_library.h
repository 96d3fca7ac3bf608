#pragma once

#include <cstdint>
#include <string>

#include "core/base/dynamic_library.h"

namespace pexaro {

// INIT, EVENT and FINISH of a simulation library: Free Pascal in Delphi mode on
// x86-64 Linux passes the four VAR parameters as pointers, System V style.
using TSimulationEntry = void (*)(int32_t* index, double* data, double* params, int32_t* state);

enum class TSimulationSegment { Init, Event, Finish };
const char* SegmentName(TSimulationSegment segment);  // "INIT", "EVENT", "FINISH"

// A loaded simulation library with its three entry points. Meant for the process
// that steps it (see TSimulationRun): its faults are caught in the call and reported
// rather than let end the process, which may still be in a broken state afterwards.
class TSimulationLibrary {
public:
    // Never throws: Message() says whether it loaded ("Simulateur prêt") or why not.
    explicit TSimulationLibrary(const std::string& path);
    bool Loaded() const { return init_ && event_ && finish_; }
    const std::string& Message() const { return message_; }

    // Calls one entry point. An exception the library lets escape (through pexaLib)
    // or a fault of its code (invalid access, arithmetic fault, stack overflow) ends
    // the call: false, with the French reason in `error`.
    bool Call(TSimulationSegment segment, int32_t* index, double* data, double* params, int32_t* state,
              std::string& error);

    // The entry point itself, for a caller that does its own bookkeeping.
    TSimulationEntry Entry(TSimulationSegment segment) const;

private:
    TDynamicLibrary library_;
    TSimulationEntry init_ = nullptr, event_ = nullptr, finish_ = nullptr;
    std::string message_;
    uint32_t hostCsr_ = 0, libraryCsr_ = 0;
};

// The message of a library that loaded.
extern const char* const kSimulatorReady;

}  // namespace pexaro
