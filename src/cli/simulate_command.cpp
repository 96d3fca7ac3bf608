/*
 * Runs a trial type's simulation library from the command line, or compares it with the trial
 * type's real-time program. Simulate opens the trial type and loads a rig, and PrepareSimulation
 * must succeed before anything else happens. It then builds the channel list, attaches signal
 * files and rig feeds, and drives a TSimulationRun. The run's hooks append samples to one buffer
 * per channel, print errors under a lock and capture how the run ended. A SIGINT handler cancels a
 * shared token that the wait loop polls. The published channels are then written as .sau files.
 * CompareWithProgram hands the same trial type to CompareSimulationWithProgram and prints its
 * report.
 */
#include "cli/simulate_command.h"

#include <cmath>
#include <csignal>
#include <iostream>
#include <map>
#include <mutex>

#include "cli/document_access.h"
#include "cli/emulate_command.h"
#include "core/adwin/emulation.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/job.h"
#include "core/samples/sau_file.h"
#include "core/simulation/differential_check.h"
#include "core/simulation/library_build.h"
#include "core/simulation/pascal_source.h"
#include "core/simulation/rig_feed.h"
#include "core/simulation/simulation_channels.h"
#include "core/simulation/simulation_run.h"

namespace pexaro::cli {

namespace {

// Ctrl+C stops the run as "Arreter la Simulation" does; what was recorded is written.
TCancelToken gInterrupted;
// The handler only cancels the token. The wait loop in Simulate polls it and stops the run, and
// Simulate installs the handler only while the run is active.
extern "C" void OnSimulationInterrupt(int) { gInterrupted.Cancel(); }

// Each input is "NAME=FILE", or "FILE" alone, in which case NAME is the file name without its
// extension. For example, "Vm=data/vm.sim" feeds channel Vm, and "data/force.sim" feeds channel
// force. Only channels with the Input role qualify. A name with no such channel throws before
// later inputs are read.
void AttachSignalFiles(std::vector<TSimulationChannel>& channels, const std::vector<std::string>& inputs,
                       const TInfoCanaux& info) {
    for (const std::string& input : inputs) {
        const size_t equal = input.find('=');
        const std::string file = equal == std::string::npos ? input : input.substr(equal + 1);
        const std::string name =
            equal == std::string::npos ? ChangeFileExt(ExtractFileName(file), "") : input.substr(0, equal);
        TSimulationChannel* channel = nullptr;
        for (TSimulationChannel& c : channels)
            if (c.Name == name && c.Role == TSimulationChannel::TRole::Input) channel = &c;
        if (!channel) throw EPexaro("\"" + name + "\" n'est pas une entrée de la simulation (" + input + ").");
        const int row = info.IndexOfName(name);
        // A name absent from the channel info (row −1) is fed as floating-point values; only a
        // ValueType of "int" makes the feed integer.
        const bool integer = row >= 0 && info.ValueType[static_cast<size_t>(row)] == "int";
        channel->Feed = SignalFeed(ReadSimFile(file), channel->Step, integer);
        std::cout << "Entrée " << name << " : " << file << "\n";
    }
}

// An empty path stays empty, so the comparison sees that no rig was given rather than an absolute
// path of the current directory.
std::string AbsolutePathOrEmpty(const std::string& path) { return path.empty() ? path : AbsolutePath(path); }

// Any reason other than Finished or Stopped is reported as interrupted.
const char* EndText(const TSimulationEnd& end) {
    switch (end.Reason) {
        case TSimulationEnd::TReason::Finished: return "terminée";
        case TSimulationEnd::TReason::Stopped: return "arrêtée";
        default: return "interrompue";
    }
}

}  // namespace

int Simulate(const std::string& configDir, const TSimulateRequest& request) {
    TOpenTrialType open;
    OpenTrialType(open, configDir, request.Document, request.TrialType);
    TXMLROOTType root = open.Document.Root();
    const int index = open.Index;
    const TGenerationSettings generation = TGenerationSettings::From(open.Settings);
    const std::shared_ptr<adwin::TVirtualRig> rig = LoadRig(request.Rig, generation.ExperimentDir);

    // Returns 1 without running when preparation fails; its messages have already gone through
    // PrintMessage.
    if (!PrepareSimulation(root, index, generation, PrintMessage)) return 1;

    const TInfoCanaux info = root.BuildChannelInfo(generation.NbProcess, generation.NumProcess);
    std::vector<TSimulationChannel> channels = SimulationChannels(root, info);
    AttachSignalFiles(channels, request.Inputs, info);
    FeedFromRig(channels, root, rig);
    // Every input and output is published, and parameters never are. Only published channels are
    // written to RecordDir below.
    for (TSimulationChannel& c : channels) c.Published = c.Role != TSimulationChannel::TRole::Parameter;

    const double feg = root.EXPERIENCE().FEG();
    TSimulationOptions options;
    options.WorkingDirectory = generation.ExperimentDir;
    const double seconds = request.Duration > 0 ? request.Duration : adwin::kDefaultEmulationSeconds;
    // Steps takes precedence, otherwise the duration times FEG, rounded. For example, 2.5 s at an
    // FEG of 10000 Hz gives 25000 steps. When neither is given, kDefaultEmulationSeconds is used.
    options.MaxSteps = request.Steps > 0 ? request.Steps : static_cast<long long>(std::llround(seconds * feg));

    // One buffer per channel, in the order of channels; the Samples hook uses each block's Channel
    // as the index and narrows values to float.
    std::vector<std::vector<float>> recorded(channels.size());
    std::mutex printing;
    TSimulationHooks hooks;
    hooks.Samples = [&recorded](const std::vector<TSimulationBlock>& blocks) {
        for (const TSimulationBlock& b : blocks)
            for (double v : b.Values) recorded[static_cast<size_t>(b.Channel)].push_back(static_cast<float>(v));
    };
    // The lock serialises this hook's writes to cerr.
    hooks.Error = [&printing](TSimulationSegment, const std::string& message) {
        std::lock_guard<std::mutex> lock(printing);
        std::cerr << message << "\n";
        return true;
    };
    TSimulationEnd end;
    hooks.Ended = [&end](const TSimulationEnd& e) { end = e; };
    // The library is found by the trial type's number counted from 1, hence index + 1.
    TSimulationRun run(SimulationLibraryPath(generation, index + 1), feg, channels, hooks, options);
    const std::string loaded = run.Load();
    std::cout << loaded << "\n";
    // Load's text is printed whether or not it succeeded; a library that did not load ends the
    // command with 1.
    if (!run.Loaded()) return 1;

    // The previous SIGINT handler is kept and restored once the run has returned, so Ctrl+C only
    // stops the run while it is active.
    auto previous = std::signal(SIGINT, OnSimulationInterrupt);
    run.Start();
    // Waits in slices of 100, checking the interrupt token between slices; Stop is called again on
    // each slice after a cancel until Wait reports the end.
    while (!run.Wait(100))
        if (gInterrupted.Cancelled()) run.Stop();
    std::signal(SIGINT, previous);
    // The time is that of the step before the end index. For example, step 10001 at 10000 Hz reads
    // as 1 s.
    std::cout << "Simulation " << EndText(end) << " au pas " << end.Index << ", temps "
              << FloatToStr((end.Index - 1) / feg) << " s.\n";
    if (!end.Message.empty()) std::cerr << end.Message << "\n";

    if (!request.RecordDir.empty()) {
        const std::string dir = IncludeTrailingSlash(request.RecordDir);
        ForceDirectories(dir);
        for (size_t c = 0; c < channels.size(); ++c) {
            if (!channels[c].Published) continue;
            const std::string path = dir + channels[c].Name + ".sau";
            // A channel whose name contains '/' or would resolve outside the directory is skipped
            // with a message rather than written.
            if (channels[c].Name.find('/') != std::string::npos || !IsInsideDirectory(path, dir)) {
                std::cerr << "Le canal \"" << channels[c].Name << "\" ne peut pas donner de nom de fichier.\n";
                continue;
            }
            WriteSauFile(path, recorded[c]);
            std::cout << "Écrit : " << path << " (" << recorded[c].size() << " valeurs)\n";
        }
    }
    // Only a run that finished by itself returns 0; a stopped or interrupted run returns 1 even
    // when its files were written.
    return end.Reason == TSimulationEnd::TReason::Finished ? 0 : 1;
}

int CompareWithProgram(const std::string& configDir, const TSimulateRequest& request) {
    TOpenTrialType open;
    OpenTrialType(open, configDir, request.Document, request.TrialType);
    const double seconds = request.Duration > 0 ? request.Duration : adwin::kDefaultEmulationSeconds;
    const TDifferentialReport report =
        CompareSimulationWithProgram(open.Document.FileName(), open.Index, open.Settings, seconds, PrintMessage,
                                     AbsolutePathOrEmpty(request.Rig));
    for (const std::string& line : DifferentialReportLines(report)) std::cout << line << "\n";
    return report.Agree() ? 0 : 1;
}

}  // namespace pexaro::cli
