/*
 * Runs one trial type two ways and compares the results. RunProgram runs the real-time program as
 * a test through RunExperiment and reads back each recorded .sau file, keyed by channel name.
 * CompareSimulationWithProgram then builds the simulation library, replays the program's recorded
 * inputs into it, runs it through TSimulationRun and gathers each channel's samples through hooks.
 * Recorded inputs are checked against the rig's feed. Every other channel that is both transferred
 * and recorded is compared sample by sample. The program must run first, because its recordings
 * decide which channels are compared and what the inputs replay; DifferentialReportLines formats
 * the result.
 */
#include "core/simulation/differential_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/adwin/rig.h"
#include "core/adwin/system_device.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/compilation.h"
#include "core/execoptions/file_names.h"
#include "core/execution/executor.h"
#include "core/model/channel_info.h"
#include "core/model/xml_document.h"
#include "core/samples/sau_file.h"
#include "core/simulation/library_build.h"
#include "core/simulation/pascal_source.h"
#include "core/simulation/rig_feed.h"
#include "core/simulation/simulation_channels.h"
#include "core/simulation/simulation_run.h"

namespace pexaro {

namespace {

// The outputs of the trial type's transfers: what its program sends to the PC.
void TransferredChannels(TXMLBLOCTypeList blocks, std::set<std::string>& names) {
    // Recurses into nested blocks so that a Transfert instance at any depth counts; the set keeps
    // a channel sent by two transfers only once.
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION())
            if (f.FICHIER() == "Transfert")
                for (TXMLBindingType o : f.SORTIE()) names.insert(o.NOM());
        TransferredChannels(block.BLOC(), names);
    }
}

// The largest converter step among the analog inputs, in their units: what a
// value read by the program may differ by from the exact one the simulation gets.
double InputTolerance(TXMLROOTType root) {
    // The floor is 20 V over 16 bits; each analog input can only raise it, so a document without
    // EAN channels gets exactly this floor.
    double step = 20.0 / 65536.0;
    for (TXMLEANType a : root.EAN())
        step = std::max(step, ConverterStep(a.GAIN(), a.AMIN(), a.AMAX(), a.UMIN(), a.UMAX()));
    return step;
}

std::shared_ptr<const adwin::TVirtualRig> RigOf(const std::string& rigFile, const std::string& experimentDir) {
    return adwin::LoadRig(rigFile, experimentDir);
}

// The program's recordings of the test, by channel.
std::map<std::string, std::vector<float>> RunProgram(const std::string& documentPath, int trialType,
                                                     const TSettings& settings, TXMLROOTType root, double maxSeconds,
                                                     const std::string& rigFile, TDifferentialReport& report) {
    // A test run of the one trial type, not paced to real time and cut at maxSeconds; the default
    // observer and control are passed because RunExperiment takes them.
    TRunRequest request;
    request.DocumentPath = documentPath;
    request.Test = true;
    request.TrialType = trialType;
    TRunOptions options;
    options.RealTime = false;
    options.MaxTrialSeconds = maxSeconds;
    options.RigFile = rigFile;
    TRunObserver quiet;
    TRunControl control;
    const TRunSummary summary = RunExperiment(request, settings, options, quiet, control);
    // A trial cut at the time limit still recorded everything up to it: only a
    // program that recorded nothing failed to run.
    if (summary.Files.empty())
        for (const std::string& e : summary.Errors) report.Problems.push_back(e);
    // File names are parsed against the document's channel names and this trial type's name only,
    // so a file whose name does not parse is skipped and never compared.
    TKnownNames known;
    const TInfoCanaux info = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    known.Channels = info.Name;
    known.TrialTypes.push_back(root.ST().Items(trialType).NOM());
    const TFileNameFormat format = ReadFileNameFormat(root);
    std::map<std::string, std::vector<float>> recorded;
    for (const std::string& file : summary.Files) {
        const auto parts = ParseDataFileName(ExtractFileName(file), format, &known);
        // When two files name the same channel, the later one in summary.Files replaces the
        // earlier.
        if (parts) recorded[parts->Channel] = ReadSauFile(file);
    }
    return recorded;
}

}  // namespace

bool TDifferentialReport::Agree() const {
    // An empty Channels list also fails: a comparison that checked nothing is not an agreement.
    if (!Problems.empty() || Channels.empty()) return false;
    for (const TChannelAgreement& c : Channels)
        if (!c.Agree) return false;
    return true;
}

TDifferentialReport CompareSimulationWithProgram(const std::string& documentPath, int trialType,
                                                 const TSettings& settings, double maxSeconds,
                                                 const TMessageSink& messages, const std::string& rigFile) {
    TDifferentialReport report;
    TXMLDocument document;
    document.LoadFromFile(AbsolutePath(documentPath));
    TXMLROOTType root = document.Root();
    // A copy of the settings whose experiment directory is the document's own folder, so
    // generation, build and run paths all follow the document.
    TSettings own = settings;
    own.RepManips = ExtractFileDir(document.FileName());
    const TGenerationSettings generation = TGenerationSettings::From(own);
    // trialType is a position from 0; the file names built below use trialType + 1.
    TXMLSTType st = root.ST().Items(trialType);
    report.TrialType = st.NOM();

    // The program, generated and compiled from the document as it is on disk.
    EnsureProcessFile(root, trialType, generation, document.FileName(), messages);
    // The report is passed so that RunProgram can add the run's errors when no file was recorded.
    const std::map<std::string, std::vector<float>> program =
        RunProgram(document.FileName(), trialType, own, root, maxSeconds, rigFile, report);

    // PrepareSimulation also returns true when the build could not start; that case shows up
    // below, when Load fails on the missing library.
    if (!PrepareSimulation(root, trialType, generation, messages)) {
        report.Problems.push_back("La bibliothèque de simulation de \"" + report.TrialType + "\" ne se construit pas.");
        return report;
    }
    std::set<std::string> transferred;
    TransferredChannels(st.BLOC(), transferred);
    const TInfoCanaux info = root.BuildChannelInfo(generation.NbProcess, generation.NumProcess);
    std::vector<TSimulationChannel> channels = SimulationChannels(root, info);
    // Channels not replayed from recordings take their values from the rig loaded from rigFile,
    // the same rig file the program ran with.
    FeedFromRig(channels, root, RigOf(rigFile, generation.ExperimentDir));
    // A channel is compared only when the trial type transfers it and the program recorded it,
    // which is what makes the program.at calls below succeed.
    for (TSimulationChannel& c : channels) c.Published = transferred.count(c.Name) && program.count(c.Name);

    // An input the program recorded is fed to the library as the program read it:
    // the converter samples a few microseconds into the event, and a value on the
    // edge of a digit would otherwise differ by one, which a derivative turns into a
    // large difference. What the program read is checked against the rig instead.
    const double step = InputTolerance(root);
    std::vector<TChannelAgreement> inputs;
    for (TSimulationChannel& c : channels) {
        if (c.Role != TSimulationChannel::TRole::Input || !c.Published) continue;
        const std::vector<float>& read = program.at(c.Name);
        TChannelAgreement a;
        a.Channel = c.Name;
        a.ProgramSamples = a.SimulationSamples = read.size();
        a.Tolerance = step;
        for (size_t k = 0; k < read.size(); ++k) {
            // Sample k of a channel read every Step steps was taken at step 1 + k × Step, so the
            // feed is asked for that same step; with Step 4, samples 0, 1, 2 lie at steps 1, 5, 9.
            const double d = std::fabs(read[k] - c.Feed(1 + static_cast<long long>(k) * c.Step, 0));
            a.MaxDifference = std::max(a.MaxDifference, d);
            // The allowance is the converter step plus x × 2^-22 with x = max(1, |value|); for a
            // value of 3.0 that is 20/65536 + 3/4194304 ≈ 0.000305 + 0.0000007.
            if (d > step + std::ldexp(std::max(1.0, std::fabs(read[k] * 1.0)), -22) && a.FirstDisagreement < 0)
                a.FirstDisagreement = static_cast<long long>(k);
        }
        // An input with no recorded sample never agrees.
        a.Agree = a.FirstDisagreement < 0 && !read.empty();
        inputs.push_back(a);
        // Once checked, the channel is replayed from what the program read, as an int signal when
        // the channel table's value type is "int", and it is unpublished so that the output loop
        // below does not compare it a second time.
        const int row = info.IndexOfName(c.Name);
        c.Feed = SignalFeed(std::vector<double>(read.begin(), read.end()), c.Step,
                            row >= 0 && info.ValueType[static_cast<size_t>(row)] == "int");
        c.Published = false;
    }

    // One buffer per entry of channels; each block's Channel field is used as the index into it.
    std::vector<std::vector<float>> simulated(channels.size());
    TSimulationHooks hooks;
    hooks.Samples = [&simulated](const std::vector<TSimulationBlock>& blocks) {
        for (const TSimulationBlock& b : blocks)
            for (double v : b.Values) simulated[static_cast<size_t>(b.Channel)].push_back(static_cast<float>(v));
    };
    std::vector<std::string> libraryErrors;
    // Every library error is kept for the report, and the handler returns true for each one.
    hooks.Error = [&libraryErrors](TSimulationSegment, const std::string& message) {
        libraryErrors.push_back(message);
        return true;
    };
    TSimulationOptions options;
    options.WorkingDirectory = generation.ExperimentDir;
    // The step limit is maxSeconds × FEG, rounded: 2 s at 1000 Hz gives 2000 steps, matching the
    // program's time limit.
    options.MaxSteps = std::llround(maxSeconds * root.EXPERIENCE().FEG());
    TSimulationEnd end;
    hooks.Ended = [&end](const TSimulationEnd& e) { end = e; };
    // The library path uses trialType + 1, the same number PrepareSimulation built under.
    TSimulationRun run(SimulationLibraryPath(generation, trialType + 1), root.EXPERIENCE().FEG(), channels, hooks,
                       options);
    // Load returns a message; it becomes a problem only when Loaded() is false.
    const std::string loaded = run.Load();
    if (!run.Loaded()) {
        report.Problems.push_back(loaded);
        return report;
    }
    // Wait returns only when the run has ended, so simulated, libraryErrors and end, which the
    // hooks capture by reference, are complete before they are read below.
    run.Start();
    run.Wait();
    for (const std::string& e : libraryErrors) report.Problems.push_back(e);
    // Only a crash adds its message; any other end reason adds nothing.
    if (end.Reason == TSimulationEnd::TReason::Crashed) report.Problems.push_back(end.Message);

    // Input checks come first in the report, followed by the compared outputs.
    report.Channels = inputs;
    for (size_t c = 0; c < channels.size(); ++c) {
        if (!channels[c].Published) continue;
        const std::vector<float>& p = program.at(channels[c].Name);
        const std::vector<float>& s = simulated[c];
        TChannelAgreement a;
        a.Channel = channels[c].Name;
        a.ProgramSamples = p.size();
        a.SimulationSamples = s.size();
        a.Tolerance = step;
        bool within = true;
        // Differences are measured over the common length only; a length mismatch fails Agree
        // below but sets no FirstDisagreement.
        for (size_t k = 0; k < std::min(p.size(), s.size()); ++k) {
            const double d = std::fabs(static_cast<double>(p[k]) - s[k]);
            // A record holds singles: their rounding comes on top of the converter's step.
            const double allowed = step + std::ldexp(std::max({1.0, std::fabs(p[k] * 1.0), std::fabs(s[k] * 1.0)}), -22);
            a.MaxDifference = std::max(a.MaxDifference, d);
            if (d > allowed && within) {
                within = false;
                a.FirstDisagreement = static_cast<long long>(k);
            }
        }
        a.Agree = within && p.size() == s.size() && !p.empty();
        report.Channels.push_back(a);
    }
    // When no channel was compared at all, a problem is added so that the report explains the
    // failed Agree.
    if (report.Channels.empty())
        report.Problems.push_back("Le programme de \"" + report.TrialType + "\" n'enregistre aucun canal transféré.");
    return report;
}

std::vector<std::string> DifferentialReportLines(const TDifferentialReport& report) {
    std::vector<std::string> lines;
    lines.push_back("Séquence type \"" + report.TrialType + "\" : " +
                    (report.Agree() ? "simulation et programme concordent" : "DIVERGENCE"));
    for (const TChannelAgreement& a : report.Channels) {
        std::string line = "  " + a.Channel + " : " + IntToStr(static_cast<long long>(a.ProgramSamples)) +
                           " valeurs (programme), " + IntToStr(static_cast<long long>(a.SimulationSamples)) +
                           " (simulation), écart maximal " + FloatToStr(a.MaxDifference) + " (tolérance " +
                           FloatToStr(a.Tolerance) + ")";
        // FirstDisagreement is printed as stored, counting from 0.
        if (a.FirstDisagreement >= 0) line += ", premier écart hors tolérance à la valeur " + IntToStr(a.FirstDisagreement);
        // A channel that does not agree is marked with a trailing "  ***".
        lines.push_back(line + (a.Agree ? "" : "  ***"));
    }
    for (const std::string& p : report.Problems) lines.push_back("  *** " + p);
    return lines;
}

}  // namespace pexaro
