#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/codegen/adbasic_generator.h"

namespace pexaro {

// The compiler's command line for a trial type: the compiler of RepADBasic, " /M ",
// the quoted source, and the switches of the system with the process number glued
// to the last one. Empty for a system the compiler does not know.
std::string CompilerPath(const TGenerationSettings& settings);
std::string CompilerCommandLine(const TGenerationSettings& settings, const std::string& trialType);

// Compiles one trial type through the script "Compile.sh" of BinSources. False when
// the compiler cannot be started (it is not there): nothing is compiled then.
bool CompileTrialTypeProgram(const std::string& trialType, const TGenerationSettings& settings,
                             const TMessageSink& messages);

// The page's "Compilation": every chosen trial type in turn, judged by the error
// file the compiler leaves on failure. Throws "Aucune séquence type de
// sélectionnée !" when none is chosen. Returns true when every one compiled.
bool CompileTrialTypes(TXMLROOTType root, const std::vector<int>& trialTypes, const TGenerationSettings& settings,
                       const TMessageSink& messages);

// The sources of BinSources with their process files: each source, then its process
// file's name, or "?" when it has not been compiled.
std::vector<std::pair<std::string, std::string>> BinSourcesFiles(const TGenerationSettings& settings);
// Deletes a file of BinSources; a source takes its process and error files with it.
void DeleteBinSourcesFile(const TGenerationSettings& settings, const std::string& fileName);

extern const char* const kMissingCompilerMessage;

}  // namespace pexaro
