#pragma once

#include <string>
#include <vector>

namespace pexaro::cli {

struct TSimulateRequest {
    std::string Document;
    std::string TrialType;
    long long Steps = 0;     // else Duration, else until the library ends (ten seconds at most)
    double Duration = 0;
    // Signal files for inputs: "CANAL=FICHIER.sim", or "FICHIER.sim" for the input
    // named like the file. Other inputs read the virtual rig.
    std::vector<std::string> Inputs;
    std::string Rig;         // BancVirtuel.ini; default: the one beside the document, else the built-in rig
    std::string RecordDir;   // every input and output channel as CANAL.sau
    // Instead of recording: runs the trial type's real-time program on the virtual
    // ADwin too, and compares what both record.
    bool Compare = false;
};

// Generates, builds and runs a trial type's simulation without a window, as
// "Reinitialiser" then "Lancer la Simulation" do; an error of the library aborts
// its run (FINISH runs). 0 when the library built, loaded and ran to its end.
int Simulate(const std::string& configDir, const TSimulateRequest& request);

// The comparison: 0 when every channel the program records agrees with the simulation.
int CompareWithProgram(const std::string& configDir, const TSimulateRequest& request);

}  // namespace pexaro::cli
