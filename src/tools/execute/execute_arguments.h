#pragma once

#include <string>
#include <vector>

#include "core/execution/run_command.h"

namespace pexaro::execute {

// What the executor is asked to do, from its command line.
struct TExecuteArguments {
    bool Help = false;
    bool Headless = false;        // no window, no restart of the workstation; lines on the console
    std::string ConfigDir;        // where "Pexaro2.ini" is; empty: the usual place
    double MaxTrialSeconds = 0;   // > 0: a trial still running by then is stopped
    std::string RigFile;          // the virtual rig; empty: the document's or the default one
    TRunRequest Request;
};

// The usage text, French, several lines.
const char* ExecuteUsage();

// Options come before the document; "--name value" and "--name=value" are both
// accepted. Throws EPexaro with the French reason (not the usage text) when the
// command line is not a run.
TExecuteArguments ParseExecuteArguments(const std::vector<std::string>& arguments);

}  // namespace pexaro::execute
