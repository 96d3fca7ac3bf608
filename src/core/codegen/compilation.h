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

// How the compiler's script ended. Not started: the compiler is not there, and
// nothing was compiled.
struct TCompilerRun {
    bool Started = false;
    int ExitStatus = 0;  // 128 + signal when killed
    int Signal = 0;
    std::string Output;  // what the compiler printed
};

// Compiles one trial type through the script "Compile.sh" of BinSources.
// When the control asks to stop, the compiler is stopped and ECancelled thrown.
TCompilerRun CompileTrialTypeProgram(const std::string& trialType, const TGenerationSettings& settings,
                                     const TMessageSink& messages, const TJobControl& control = TJobControl());

// The page's "Compilation": every chosen trial type in turn. A trial type fails
// when the compiler leaves an error file, stops abnormally (crash, failure status)
// or writes no process file; a name no program can have is refused. Throws "Aucune
// séquence type de sélectionnée !" when none is chosen. Returns true when every one
// compiled. Asked to stop, it stops the compiler at work and throws ECancelled.
bool CompileTrialTypes(TXMLROOTType root, const std::vector<int>& trialTypes, const TGenerationSettings& settings,
                       const TMessageSink& messages, const TJobControl& control = TJobControl());

// The process file a compilation writes for a trial type: BinSources + name +
// ".T" + the processor character + the process number.
std::string ProcessFilePath(const TGenerationSettings& settings, const std::string& trialType);

// The trial type's process file, generated and compiled first when it is missing
// or older than its source or than the document (`documentPath`), so that what runs
// is what the document says. Throws EPexaro when generation or compilation fails;
// their messages go to `messages` as on the page.
std::string EnsureProcessFile(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                              const std::string& documentPath, const TMessageSink& messages);

// The sources of BinSources with their process files: each source, then its process
// file's name, or "?" when it has not been compiled.
std::vector<std::pair<std::string, std::string>> BinSourcesFiles(const TGenerationSettings& settings);
// Deletes a file of BinSources; a source takes its process and error files with it.
void DeleteBinSourcesFile(const TGenerationSettings& settings, const std::string& fileName);

// The ADbasic version 4 compiler is always called with the ADwin-Pro switches
// ("/SP /P9"), so on any other system its programs cannot compile. The French
// warning for such a pair of settings, or "" when they go together.
std::string CompilerMismatchWarning(int adbasicVersion, const std::string& systemType);

extern const char* const kMissingCompilerMessage;

}  // namespace pexaro
