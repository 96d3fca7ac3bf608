#pragma once

#include <string>
#include <vector>

#include "core/base/messages.h"
#include "core/settings/settings.h"

namespace pexaro {

// How one channel recorded by the real-time program compares with the simulation.
struct TChannelAgreement {
    std::string Channel;
    size_t ProgramSamples = 0;
    size_t SimulationSamples = 0;
    double MaxDifference = 0;  // over the samples both have
    double Tolerance = 0;
    long long FirstDisagreement = -1;  // sample number, from 0; -1 when none
    bool Agree = false;
};

struct TDifferentialReport {
    std::string TrialType;
    std::vector<TChannelAgreement> Channels;
    std::vector<std::string> Problems;  // French: what kept a side from running
    bool Agree() const;
};

// The proof that the two generators agree on a trial type (position from 0): its
// real-time program runs as a test on the virtual ADwin (generated and compiled
// first when needed, recorded as the executor records), and its simulation library
// runs on the same inputs: those the program records are replayed as it read them,
// the others come from the same rig; the parameters get the same values (the
// program finds a parameter at its number FENUMPAR in TAB_PARAM, the library at
// its data index: each gets the document's value where it looks). An input the
// program records must match the rig within one converter step (16 bits over 20 V,
// in the units of the analog input that scales the most); every other channel it
// transfers to the PC must come out of the simulation with as many samples, each
// within that step plus the single-precision rounding of a record. Both sides stop at `maxSeconds` at the latest. The document is run from
// its file and the recordings land below it (its "Test_" directory): give it a copy.
TDifferentialReport CompareSimulationWithProgram(const std::string& documentPath, int trialType,
                                                 const TSettings& settings, double maxSeconds,
                                                 const TMessageSink& messages, const std::string& rigFile = "");

// The report as lines for a console.
std::vector<std::string> DifferentialReportLines(const TDifferentialReport& report);

}  // namespace pexaro
