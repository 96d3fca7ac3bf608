#pragma once

#include <string>
#include <vector>

namespace pexaro::cli {

struct TRunCommand {
    std::string Document;
    std::string Test;             // a trial type's name, or
    std::string Subject;          // a subject's name
    std::vector<int> Sessions;    // the subject's sessions, from 1, in run order; none: all of them
    std::string Rig;
    double MaxTrialSeconds = 0;
    bool RealTime = false;
};

// Runs a test or a subject's sessions on the virtual ADwin without a window, as the
// executor does, through the same code. 0 when every planned trial was done.
int RunExperimentCommand(const std::string& configDir, const TRunCommand& command);

}  // namespace pexaro::cli
