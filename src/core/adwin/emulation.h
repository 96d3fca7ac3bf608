#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/adwin/device.h"

namespace pexaro {
class TCancelToken;
}

namespace pexaro::adwin {

class TVirtualAdwin;

// A headless run of the processes loaded and started on a virtual ADwin: what the
// command line's "emulate" does, and what a test checks a program with.
struct TEmulationOptions {
    // How long: that many events of all processes together, else that many seconds
    // of virtual time, else until every process has ended, at most
    // kDefaultEmulationSeconds (a trial type that never ends would run forever).
    long long Events = 0;
    double Duration = 0;
    bool RealTime = false;
    // Where each FIFO DATA_n the programs fill is written as "Data_n.raw"
    // (little-endian singles, the layout of a recorded file); empty: nowhere.
    std::string RecordDir;
    // Virtual seconds between two drains of the FIFOs, as the executor empties
    // them while a trial runs; short enough that no generated FIFO overflows.
    double DrainPeriod = 0.01;
};

inline constexpr double kDefaultEmulationSeconds = 10.0;

// What a FIFO held when it was drained, and how much was taken out since the start.
struct TFifoLevel {
    int Array = 0;
    long long Waiting = 0;  // before the drain
    long long Size = 0;
    long long Taken = 0;
};

// The machine's state at a whole second of virtual time.
struct TEmulationSecond {
    long long Second = 0;
    std::vector<std::pair<int, int32_t>> Pars;  // the non-zero ones
    std::vector<std::pair<int, float>> FPars;
    std::vector<TFifoLevel> Fifos;
};

struct TEmulationResult {
    double Seconds = 0;     // virtual time run
    long long Events = 0;
    bool Ended = false;     // every process ended by itself (END or a fault)
    std::vector<TFifoLevel> Fifos;      // values taken out of each FIFO
    std::vector<std::string> Written;   // the Data_n.raw files
    std::vector<TAdwinError> Faults;    // of the processes a fault stopped
    int64_t LagNs = 0;                  // paced runs: how late the virtual clock ended
};

using TSecondSink = std::function<void(const TEmulationSecond&)>;

// Runs the machine's started processes as the options say, draining every FIFO as
// it goes, then stops those still running (their FINISH runs) and drains once more.
// Throws EPexaro when a record file cannot be written; stops early, as after the
// duration, when `cancel` is set.
TEmulationResult RunEmulation(TVirtualAdwin& machine, const TEmulationOptions& options, const TSecondSink& eachSecond,
                              const TCancelToken* cancel = nullptr);

// Takes out everything the FIFO DATA_n holds, oldest first, as singles (a LONG
// FIFO's values converted): what a run drains to record and to show. Leaves
// `values` empty and gives false when DATA_n is no FIFO or holds nothing.
bool TakeFifo(TVirtualAdwin& machine, int array, std::vector<float>& values);

// "Par_3=12" for every non-zero Par_n, then "FPar_1=0.5" for every non-zero FPar_n,
// in number order: what a script reads after a run.
std::vector<std::string> NonZeroParameterLines(TAdwinDevice& device);

// The shortest decimal text that reads back as the same single ("0.1", "1e+10").
std::string SingleText(float value);

}  // namespace pexaro::adwin
