#pragma once

#include <string>
#include <vector>

#include "core/codegen/adbasic_generator.h"
#include "core/model/root.h"

namespace pexaro {

// The files of the simulation of the trial type at `position` (from 1) in
// BinSources. The source keeps the capitals of its name wherever it is named
// (generator, build script, source panel) and the compiler's output its small
// letters: on Linux ".PAS" and ".pas" are two files, and the build must find
// what the generator wrote.
std::string SimulationSourcePath(const TGenerationSettings& settings, int position);   // ST<n>.PAS
std::string SimulationOutputPath(const TGenerationSettings& settings, int position);   // ST<n>.out
std::string SimulationLibraryPath(const TGenerationSettings& settings, int position);  // ST<n>.so

// The entries of the simulation source of one trial type (0-based index in the
// list), in file order. An entry may hold line breaks of its own (the blocks'
// texts). Every function instance of the trial type is expanded again first, with
// its current place and the channels of the settings' process slot, so the
// document's stored code changes with it.
std::vector<std::string> SimulationSourceLines(TXMLROOTType root, int trialType, const TGenerationSettings& settings);

// Writes the simulation source of a trial type (Windows-1252, CR LF), creating
// BinSources when missing. Returns its path.
std::string GenerateSimulationSource(TXMLROOTType root, int trialType, const TGenerationSettings& settings);

}  // namespace pexaro
