#pragma once

#include <string>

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

// Runs a program on the virtual ADwin, prints each second of virtual time, then
// every non-zero global parameter. 0 when the run went through without a fault.
int Emulate(const std::string& configDir, const TEmulateRequest& request);

}  // namespace pexaro::cli
