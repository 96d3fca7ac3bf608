/*
 * Builds a trial type's simulation library by running the compiler through a one-line shell
 * script, and turns the compiler's output into page messages. PrepareSimulation chains the steps.
 * GenerateSimulationSource writes ST<n>.PAS. BuildSimulationLibrary writes Compile.sh from
 * SimulationBuildCommand, starts /bin/sh on it and polls until it ends. ReportSimulationBuild then
 * reads ST<n>.out line by line to decide success. The position passed around is the trial type's
 * index plus one, the same n in every file name.
 */
#include "core/simulation/library_build.h"

#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"
#include "core/base/strings.h"
#include "core/simulation/pascal_source.h"

namespace pexaro {

namespace {

// What the shell and DCC32 answer when the program to run is not there.
const int kCommandNotFound = 127;

// A null sink is allowed, and the message is then dropped.
void Message(const TMessageSink& sink, const std::string& text, TMessageStyle style = TMessageStyle::Plain) {
    if (sink) sink({text, style});
}

std::string DccPath(const TGenerationSettings& settings) { return settings.AppDir + "DCC32"; }

bool IsErrorLine(const std::string& line) {
    // The match is a case-sensitive substring test, so a line containing one of these words
    // anywhere counts as an error.
    for (const char* word : {"Erreur", "Fatale", "Impossible", "Error", "Fatal"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

// The compiler writes its messages in UTF-8 (file names included); an older
// output in the 8-bit code page still reads.
std::string OutputText(const std::string& bytes) { return IsValidUtf8(bytes) ? bytes : Cp1252ToUtf8(bytes); }

}  // namespace

std::string SimulationBuildCommand(const TGenerationSettings& settings, int position) {
    const std::string binSources = settings.ExperimentDir + "BinSources";
    // stdout and stderr both go to ST<n>.out, so ReportSimulationBuild sees every message the
    // compiler writes.
    return ShellQuote(DccPath(settings)) + " -DSIMUL -B -U" + ShellQuote(settings.AppDir + "libs") + " -E" +
           ShellQuote(binSources) + " " + ShellQuote(SimulationSourcePath(settings, position)) + " > " +
           ShellQuote(SimulationOutputPath(settings, position)) + " 2>&1";
}

TSimulationBuild BuildSimulationLibrary(const TGenerationSettings& settings, int position, const TJobControl& control) {
    TSimulationBuild build;
    const std::string dir = settings.BinSources();
    ForceDirectories(dir);
    // The former output and library are deleted first, so that a failed build cannot leave stale
    // files to be read as this build's.
    DeleteFileIfExists(SimulationOutputPath(settings, position));
    DeleteFileIfExists(SimulationLibraryPath(settings, position));
    WriteTextLines(dir + "Compile.sh", {SimulationBuildCommand(settings, position)}, TCodePage::Utf8, TLineEnd::Lf);
    // Compile.sh has already been written at this point, even when the compiler is missing.
    if (!FileExists(DccPath(settings))) {
        build.Reason = "Le compilateur \"" + DccPath(settings) + "\" est absent.";
        return build;
    }
    // The script runs with BinSources as its working directory.
    TChildProcess child = TChildProcess::Start(TProgramRun{"/bin/sh", {dir + "Compile.sh"}, dir, true}, true);
    // Waited for in short steps, so that a request to stop is obeyed at once.
    while (!child.Wait(100)) {
        if (control.CancelRequested()) {
            child.Terminate();
            throw ECancelled();
        }
    }
    // Only status 127 counts as not started, with the first output line, if any, as the reason;
    // any other status counts as started, and errors are judged from the output.
    if (child.ExitStatus() == kCommandNotFound) {
        const std::vector<std::string> said =
            SplitLines(OutputText(FileExists(SimulationOutputPath(settings, position))
                                      ? ReadFileBytes(SimulationOutputPath(settings, position))
                                      : std::string()));
        build.Reason = said.empty() ? "Le compilateur Free Pascal \"fpc\" est introuvable." : said.front();
        return build;
    }
    build.Started = true;
    return build;
}

bool ReportSimulationBuild(const std::string& outputFile, const TMessageSink& messages) {
    bool errors = false;
    // With no output file, no line is an error and the result is "Compilation OK".
    if (FileExists(outputFile)) {
        for (const std::string& line : SplitLines(OutputText(ReadFileBytes(outputFile)))) {
            if (IsErrorLine(line)) {
                errors = true;
                Message(messages, "*** " + line, TMessageStyle::FailureLine);
            } else {
                Message(messages, "      " + line);
            }
        }
    }
    if (errors)
        Message(messages, "Compilation KO", TMessageStyle::Failure);
    else
        Message(messages, "Compilation OK", TMessageStyle::Success);
    Message(messages, "");
    return !errors;
}

bool PrepareSimulation(TXMLROOTType root, int trialType, const TGenerationSettings& settings,
                       const TMessageSink& messages, const TJobControl& control) {
    const std::string name = root.ST().Items(trialType).NOM();
    Message(messages, "Etape génération de code - Traitement de \"" + name + "\" :", TMessageStyle::TrialType);
    Message(messages, "");
    // The source is generated again on every call, from the document as it is now.
    GenerateSimulationSource(root, trialType, settings);
    Message(messages, "Génération OK");
    Message(messages, "");
    const TSimulationBuild build = BuildSimulationLibrary(settings, trialType + 1, control);
    if (!build.Started) {
        Message(messages, "le fichier à exécuter n'existe pas", TMessageStyle::Error);
        if (!build.Reason.empty()) Message(messages, build.Reason, TMessageStyle::Error);
        // Returns true although nothing was built, so that the caller goes on to the load, which
        // reports the missing library.
        return true;
    }
    Message(messages, "Etape compilation - Traitement de \"" + name + "\" :", TMessageStyle::TrialType);
    Message(messages, "");
    return ReportSimulationBuild(SimulationOutputPath(settings, trialType + 1), messages);
}

}  // namespace pexaro
