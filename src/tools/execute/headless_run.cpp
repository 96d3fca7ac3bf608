/*
 * Runs the request in the console with no real-time pacing, passing on the trial time limit and
 * rig file, and returns RunInConsole's status unchanged.
 */
#include "tools/execute/headless_run.h"

#include "core/execution/run_report.h"

namespace pexaro::execute {

int RunHeadless(const TExecuteArguments& arguments, const TSettings& settings, std::ostream& out, std::ostream& err,
                TRunControl& control) {
    TRunOptions options;
    options.RealTime = false;
    options.MaxTrialSeconds = arguments.MaxTrialSeconds;
    options.RigFile = arguments.RigFile;
    return RunInConsole(arguments.Request, settings, options, out, err, control);
}

}  // namespace pexaro::execute
