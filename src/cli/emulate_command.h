#pragma once

#include <memory>
#include <string>

#include "core/adwin/rig.h"

namespace pexaro::cli {

struct TEmulateRequest {
    std::string Document;     // with TrialType: run its program (compiled first when needed)
    std::string TrialType;
    std::string ProcessFile;  // or run this process file as it is
    double Duration = 0;
    long long Events = 0;
    std::string Rig;          // BancVirtuel.ini; default: the one beside the document, else the built-in rig
    bool RealTime = false;
    std::string RecordDir;
};

// The rig of a run: `rigFile` when given, else BancVirtuel.ini in `besideDir` when
// there is one, else the built-in rig; says which on the output.
std::shared_ptr<adwin::TVirtualRig> LoadRig(const std::string& rigFile, const std::string& besideDir);

// Runs a program on the virtual ADwin, prints each second of virtual time, then
// every non-zero global parameter. 0 when the run went through without a fault.
int Emulate(const std::string& configDir, const TEmulateRequest& request);

}  // namespace pexaro::cli
