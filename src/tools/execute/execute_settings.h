#pragma once

#include <string>
#include <vector>

#include "core/execution/run_command.h"
#include "core/settings/settings.h"

namespace pexaro::execute {

// The executor lives in the application directory itself, so a settings file it
// has to create gets that directory, not one guessed from a workstation layout.
// Warnings (French) are added to `warnings`.
TSettings LoadExecuteSettings(const std::string& configDir, std::vector<std::string>& warnings);

// The directory of the running program, with its final '/'.
std::string ProgramDir();

// The workstation started again on the document where the run leaves it: "TEST"
// k on the execution page with the trial type marked, or "EXEC". The program is
// `pexaro` of the installation the executor belongs to, else the one in PATH.
struct TWorkstationStart {
    std::string Program;
    std::vector<std::string> Arguments;
};
TWorkstationStart WorkstationStart(const std::string& executorDir, const TRunRequest& request);

}  // namespace pexaro::execute
