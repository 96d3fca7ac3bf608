#pragma once

#include <string>

#include "core/base/job.h"
#include "core/base/messages.h"
#include "core/codegen/adbasic_generator.h"
#include "core/model/root.h"

namespace pexaro {

// The one line of "Compile.sh": the application's DCC32 with the symbol SIMUL, every
// unit built again, the unit directory "libs", the library written into BinSources
// and the compiler's output into ST<n>.out. Every path is one quoted word.
std::string SimulationBuildCommand(const TGenerationSettings& settings, int position);

// How a build went. Not started: DCC32 or the Free Pascal compiler behind it is
// missing, and `Reason` says which.
struct TSimulationBuild {
    bool Started = false;
    std::string Reason;
};

// Deletes the trial type's former compiler output and library, writes and runs
// "Compile.sh", and waits for its end. Asked to stop, it stops the compiler and
// throws ECancelled.
TSimulationBuild BuildSimulationLibrary(const TGenerationSettings& settings, int position,
                                        const TJobControl& control = TJobControl());

// The compiler's output, line by line: a line holding "Erreur", "Fatale",
// "Impossible", "Error" or "Fatal" is shown as an error ("*** " + line), any other
// as six spaces + line; then "Compilation KO" or "Compilation OK". True when no
// line was an error (also when there is no output file).
bool ReportSimulationBuild(const std::string& outputFile, const TMessageSink& messages);

// What "Reinitialiser" does before loading: generates the trial type's simulation
// source and builds its library, with the page's messages. False when the
// compilation reported an error; a build that could not start is reported and
// left to the load, which then fails on the missing library.
bool PrepareSimulation(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                       const TMessageSink& messages, const TJobControl& control = TJobControl());

}  // namespace pexaro
