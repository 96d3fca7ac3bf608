#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/simulation/stepper.h"

namespace pexaro {

// New samples of one published channel (its position in the run's channel list):
// Values[k] is its value at step FirstIndex + k × its Step.
struct TSimulationBlock {
    int Channel = 0;
    int32_t FirstIndex = 1;
    std::vector<double> Values;
};

// How a run ended.
struct TSimulationEnd {
    enum class TReason { Finished, Stopped, Crashed };
    TReason Reason = TReason::Finished;
    std::string Message;  // French, for a crash
    int32_t Index = 1;    // the last step
};

struct TSimulationHooks {
    // Called on the run's own thread with the samples drained since the last call;
    // a window hands them to its event loop.
    std::function<void(const std::vector<TSimulationBlock>&)> Samples;
    // An error of the library in INIT or EVENT (the message is the whole French
    // text, "Erreur dans le segment EVENT : ..."): true aborts, false retries. Also
    // told of an error in FINISH, whose answer does not matter. Without it: abort.
    std::function<bool(TSimulationSegment, const std::string&)> Error;
    // Once, on the run's thread, after the last samples.
    std::function<void(const TSimulationEnd&)> Ended;
};

struct TSimulationOptions {
    // > 0: a run still going at that step runs FINISH in it and ends.
    long long MaxSteps = 0;
    // Where the library runs (its stimulus files are named from there); empty: here.
    std::string WorkingDirectory;
    // A library whose loading (its units' initialisation) takes longer is given up.
    double LoadSeconds = 10;
    // Steps paced to the clock: step k not before (k − 1) / FEG seconds of running
    // (pauses left out), so that a person can watch the trial unfold. Otherwise
    // steps follow each other as fast as the machine allows.
    bool RealTime = false;
};

// A run of a simulation library. The library is loaded and stepped in a process of
// its own, so that nothing it does (a fault, an endless loop, memory it spoils) can
// take the workstation down: the arrays and the state live in memory shared with
// it, and each step's published samples come back through a ring buffer in that
// memory (one writer, one reader, no lock), drained by the run's thread into
// blocks. The steps themselves never wait for the reader unless the ring is full.
class TSimulationRun {
public:
    TSimulationRun(std::string libraryPath, double feg, std::vector<TSimulationChannel> channels,
                   TSimulationHooks hooks, TSimulationOptions options = TSimulationOptions());
    ~TSimulationRun();
    TSimulationRun(const TSimulationRun&) = delete;
    TSimulationRun& operator=(const TSimulationRun&) = delete;

    // Loads the library (in the stepping process) and returns "Simulateur prêt", or
    // the reason it could not be loaded, after which the run is over. Throws EPexaro
    // for channels the run cannot exchange (data index outside 1 to 1024).
    std::string Load();
    bool Loaded() const { return loaded_; }

    // Start and resume; pause stops between two steps, and returns once the steps
    // have stopped, so the arrays read afterwards are those of one step's end.
    void Start();
    void Pause();
    bool Paused() const;
    // Ends the run at its next step without FINISH; a library caught in an endless
    // step is killed after a second. Returns once the run has ended.
    void Stop();
    // Waits until the run has ended (negative: as long as it takes).
    bool Wait(int timeoutMs = -1);
    bool Ended() const { return ended_.load(); }

    // The value the channel (an input or a parameter, by its position in the list)
    // is given from the next step on, or, with `useFeed`, its feed again: what the
    // value editor and a generator's "Utiliser le générateur" change while the run
    // goes on. Before Load it sets the channel as the run starts. Throws EPexaro for
    // an output.
    void SetInput(int channel, double value, bool useFeed);

    // As the steps leave them (exact between steps: paused or ended).
    int32_t Index() const;
    int32_t State() const;
    double Time() const;
    // TAB_DATA[i] for i from 1.
    double Data(int index) const;

private:
    struct TShared;
    void Child();
    void Reader();
    bool DrainRing(std::vector<TSimulationBlock>& blocks);

    std::string path_;
    double feg_;
    std::vector<TSimulationChannel> channels_;
    TSimulationHooks hooks_;
    TSimulationOptions options_;
    TShared* shared_ = nullptr;
    std::atomic<pid_t> pid_{-1};  // the stepping process while it runs
    bool loaded_ = false;
    std::atomic<bool> ended_{false};
    std::mutex endLock_;
    std::condition_variable endCv_;
    std::atomic<bool> stopKilled_{false};
    std::thread reader_;
    std::mutex inputLock_;  // one writer of the shared settings at a time
};

}  // namespace pexaro
