#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/base/job.h"
#include "core/execution/run_command.h"

namespace pexaro {

struct TSettings;

// Where a run stands, for a window's status and progress bar.
struct TTrialProgress {
    std::string Subject;    // empty for a test
    std::string Session;    // name; empty for a test
    int SessionNumber = 0;  // position in the subject's sessions, from 1
    int Trial = 0;          // position in its session, from 1 (test: 1)
    int TrialsDone = 0;     // of this run, before this one
    int TrialsTotal = 0;    // of this run (trials already done are not counted)
    std::string TrialType;
    double Elapsed = 0;     // seconds of the trial so far
};

// New samples of the visualised channels, as they are drained: sample `First`
// (from 0, in the trial) is at First / Frequency seconds.
struct TChannelBlock {
    std::string Channel;
    double Frequency = 0;
    long long First = 0;
    std::vector<float> Values;
};

// What a window or a console hears of a run. Called from the run's own thread:
// a GUI hands each call over to its event loop.
class TRunObserver {
public:
    virtual ~TRunObserver() = default;
    // The trial starts; `visualised` are the channels its live graphs show, in the options' order.
    virtual void TrialStarted(const TTrialProgress& /*progress*/, const std::vector<std::string>& /*visualised*/) {}
    virtual void Samples(const std::vector<TChannelBlock>& /*blocks*/) {}
    virtual void Progress(const TTrialProgress& /*progress*/) {}
    // `completed`: the program ended and everything was recorded and saved (the trial is "EFFECTUE").
    virtual void TrialEnded(const TTrialProgress& /*progress*/, bool /*completed*/) {}
    // A French line for the user: a failure, or what the run did.
    virtual void Message(const std::string& /*text*/) {}
};

// Shared between the run and whoever drives it.
struct TRunControl {
    TCancelToken Stop;                // "Arrêter": the trial in progress ends, stays not done, and the run stops
    std::atomic<bool> Paused{false};  // "Pause": the clock stops until it is cleared
};

struct TRunOptions {
    bool RealTime = true;        // paced to the wall clock (a window); false: as fast as possible (headless, tests)
    double MaxTrialSeconds = 0;  // > 0: a trial whose program has not ended by then is stopped and stays not done
    std::string RigFile;         // the virtual rig; empty: BancVirtuel.ini beside the document, else the default rig
};

struct TRunSummary {
    int TrialsPlanned = 0;
    int TrialsCompleted = 0;
    bool Stopped = false;  // by the user
    std::vector<std::string> Errors;  // French
    std::vector<std::string> Files;   // the .sau written
};

// Runs the request's trials in order on the virtual ADwin of the settings' system:
// each trial's process file loaded (refused when missing or older than its source),
// the subject's parameter file handed to the program, the recorded channels' FIFOs
// drained into one .sau per channel, the trial marked "EFFECTUE" and the document
// saved atomically after it. A failure stops the run with the trial not done and
// everything recorded before it kept. Throws EPexaro only when nothing can start
// (document unreadable, request out of range).
TRunSummary RunExperiment(const TRunRequest& request, const TSettings& settings, const TRunOptions& options,
                          TRunObserver& observer, TRunControl& control);

}  // namespace pexaro
