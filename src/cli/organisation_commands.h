#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pexaro::cli {

// The organisation of subjects, sessions and trials from the command line. Each
// command is one core operation; those that change the document save it
// (atomically) when they succeed and leave it untouched when they are refused.

// Prints the session plan, trial by trial, and each subject's done percentage.
int Organisation(const std::string& document);

struct TDistributeOptions {
    int Session = 0;                    // 1-based, in the plan
    std::vector<std::string> TrialTypes;
    std::string Trials;                 // a trial list, or
    int Packet = 0;                     // a packet size
    std::string Mode;                   // "list", "random" or "norepeat"
    std::optional<std::uint32_t> Seed;  // else the clock
};
// Distributes trial types over a session of the plan and prints the statistics.
int Distribute(const std::string& document, const TDistributeOptions& options);

int ExportPlan(const std::string& document, const std::string& file);
int ImportPlan(const std::string& document, const std::string& file);
// Copies the plan into the named subjects' sessions.
int ApplyPlan(const std::string& document, const std::vector<std::string>& subjects);

// Appends a session of `trials` new trials to the plan.
int AddSession(const std::string& document, const std::string& name, int trials);
// Renames a session of the plan (1-based) and/or brings it to a number of trials.
int SetSession(const std::string& document, int session, const std::optional<std::string>& name,
               const std::optional<int>& trials);

// Prints a subject's parameter file as the organisation page shows it.
int Parameters(const std::string& document, const std::string& subject);

}  // namespace pexaro::cli
