/*
 * Runs a request's planned trials one after another, each on a fresh virtual ADwin. The document
 * is loaded once and its options completed; then, per trial, the directory and compiled program
 * are checked, the machine is booted and loaded, parameters and first stimuli handed over, files
 * opened and the process started. The virtual clock then advances in slices, draining FIFOs to
 * files and observer and refeeding stimuli after each. TTrialRun holds one trial's channels and
 * feeds and expects Feed, OpenFiles, repeated Drain/Feed, then CloseFiles. A trial that ends
 * normally is marked done and the document saved, and any EPexaro ends the run.
 */
#include "core/execution/executor.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "core/adwin/emulation.h"
#include "core/adwin/hardware_routines.h"
#include "core/adwin/pacing.h"
#include "core/adwin/rig.h"
#include "core/adwin/system_device.h"
#include "core/adwin/virtual_adwin.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/codegen/compilation.h"
#include "core/execoptions/channel_options.h"
#include "core/execoptions/completion.h"
#include "core/execoptions/file_names.h"
#include "core/execution/run_plan.h"
#include "core/execution/stimulus_feed.h"
#include "core/execution/trial_parameters.h"
#include "core/model/xml_document.h"
#include "core/organisation/plan.h"
#include "core/samples/sau_file.h"
#include "core/settings/settings.h"
#include "core/system/system_traits.h"

namespace pexaro {

namespace {

// Virtual time between two drains of the FIFOs: well inside any generated FIFO
// (1000 places at 10 kHz last 100 ms), and often enough for smooth live graphs.
constexpr double kDrainPeriod = 0.01;
// TAB_PARAM, the parameters' array of every generated program.
constexpr int kParameterArray = 200;

// A stream does not say why it failed; the system call that did left its reason in errno.
[[noreturn]] void WriteFailed(const std::string& path) {
    throw EPexaro("Impossible d'écrire le fichier \"" + path + "\" : " + SystemErrorText(errno));
}

// Linear search on NOM: the first trial type with that name wins, and a missing name throws.
int TrialTypeIndex(TXMLROOTType root, const std::string& name) {
    for (int i = 0; i < root.ST().Count(); ++i)
        if (root.ST().Items(i).NOM() == name) return i;
    throw EPexaro("La séquence type \"" + name + "\" de l'essai n'existe pas dans le document.");
}

// A channel the run takes out of the machine: its FIFO, its rate, and where its
// values go (a recording, the live graphs, or both).
struct TChannelOut {
    std::string Name;
    // FIFO number, matched against 1..kDataCount in Drain.
    int Data = 0;
    // Samples per second: FEG divided by the channel's divisor.
    double Frequency = 0;
    bool Recorded = false;
    bool Visualised = false;
    std::string Path;
    // Null for a channel that is only shown, so Drain and CloseFiles skip it.
    std::unique_ptr<std::ofstream> File;
    // Samples taken so far, which becomes the First of the channel's next block.
    long long Count = 0;
};

// One trial's output channels and stimulus feeds, built again for each trial so counts and files
// never carry over.
class TTrialRun {
public:
    TTrialRun(TXMLROOTType root, const TPlannedTrial& trial, const TInfoCanaux& info, const TFileNameFormat& format,
              TRunObserver& observer)
        : root_(root), trial_(trial), observer_(observer) {
        // Throws when the trial type is gone, so building a run inside the executor's try turns
        // that into the trial's error.
        TXMLSTType type = FindTrialType(root, trial.TrialType);
        const int feg = root.EXPERIENCE().FEG();
        // A name seen twice gets one entry with both flags, so one FIFO read serves both the file
        // and the graphs; a name absent from the channel info is reported and skipped.
        auto add = [&](const std::string& name, bool recorded) {
            for (TChannelOut& c : channels_)
                if (c.Name == name) {
                    (recorded ? c.Recorded : c.Visualised) = true;
                    return;
                }
            const int row = info.IndexOfName(name);
            if (row < 0) {
                observer_.Message("Le canal \"" + name + "\" des options d'exécution n'existe plus : il est ignoré.");
                return;
            }
            TChannelOut c;
            c.Name = name;
            c.Data = StrToInt(info.Index[static_cast<size_t>(row)]);
            // Clamped to 1 so a zero or unreadable divisor cannot divide by zero; the division is
            // integral, so FEG 10000 with divisor 3 gives 3333 Hz, not 3333.33.
            const int divisor = std::max(1, StrToInt(info.Divisor[static_cast<size_t>(row)]));
            c.Frequency = static_cast<double>(feg / divisor);
            (recorded ? c.Recorded : c.Visualised) = true;
            channels_.push_back(std::move(c));
        };
        // Recorded names go first, so channels_ lists recorded channels, then channels that are
        // only shown.
        for (const std::string& name : RecordedChannels(type)) add(name, true);
        for (const std::string& name : VisualisedChannels(type)) add(name, false);
        TDataFileParts parts;
        parts.TrialType = trial.TrialType;
        parts.Session = trial.SessionName;
        // A session position of -1 or lower still numbers the file as session 1; position 0 also
        // gives 1.
        parts.SessionNumber = trial.Session + 1 > 0 ? trial.Session + 1 : 1;
        parts.TrialNumber = trial.Trial + 1;
        for (TChannelOut& c : channels_) {
            if (!c.Recorded) continue;
            parts.Channel = c.Name;
            // Only recorded channels get a path; the others keep an empty one and never open a
            // file.
            c.Path = trial.Directory + DataFileName(format, parts);
        }
        std::vector<std::string> notes;
        // Notes from building the feeds are passed on as messages, not errors.
        feeds_ = StimulusFeeds(type, info, notes);
        for (const std::string& note : notes) observer_.Message(note);
    }

    void Feed(adwin::TVirtualAdwin& machine) { FeedStimuli(feeds_, machine); }

    static TXMLSTType FindTrialType(TXMLROOTType root, const std::string& name) {
        return root.ST().Items(TrialTypeIndex(root, name));
    }

    // Truncates any earlier file of the same name; on the first failure it throws, and files
    // already opened are closed when the run is destroyed.
    void OpenFiles() {
        ForceDirectories(trial_.Directory);
        for (TChannelOut& c : channels_) {
            if (!c.Recorded) continue;
            c.File = std::make_unique<std::ofstream>(c.Path, std::ios::binary | std::ios::trunc);
            if (!*c.File) throw EPexaro("Impossible de créer le fichier \"" + c.Path + "\" : " + SystemErrorText(errno));
        }
    }

    // Takes every FIFO's values out; the recorded ones go to their file, the shown ones to the observer.
    void Drain(adwin::TVirtualAdwin& machine) {
        // Gathered over all FIFOs so the observer gets at most one Samples call per drain.
        std::vector<TChannelBlock> blocks;
        for (int n = 1; n <= adwin::kDataCount; ++n) {
            // Every FIFO the program fills is emptied, shown or not, as it expects of
            // the PC; those the PC fills with stimuli are the program's to empty.
            if (IsFed(n) || !adwin::TakeFifo(machine, n, values_)) continue;
            for (TChannelOut& c : channels_) {
                if (c.Data != n) continue;
                if (c.File) {
                    // Converted once per matching channel, after TakeFifo has filled values_.
                    const std::string bytes = SauBytes(values_.data(), values_.size());
                    c.File->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                    if (!*c.File) WriteFailed(c.Path);
                }
                // The block gets its own copy of values_, so reusing the buffer for the next FIFO
                // does not change what the observer received.
                if (c.Visualised) blocks.push_back(TChannelBlock{c.Name, c.Frequency, c.Count, values_});
                // Advances for every matching channel: after 100 samples at 1000 Hz, the next
                // block's First is 100, that is 0.1 s.
                c.Count += static_cast<long long>(values_.size());
            }
        }
        if (!blocks.empty()) observer_.Samples(blocks);
    }

    bool IsFed(int data) const {
        for (const TStimulusFeed& f : feeds_)
            if (f.Data == data) return true;
        return false;
    }

    // Checks each stream after close so a failed final flush is reported; returns the paths in
    // channel order, and the first failure throws with later files still open.
    std::vector<std::string> CloseFiles() {
        std::vector<std::string> written;
        for (TChannelOut& c : channels_) {
            if (!c.File) continue;
            c.File->close();
            if (!*c.File) WriteFailed(c.Path);
            c.File.reset();
            written.push_back(c.Path);
        }
        return written;
    }

private:
    TXMLROOTType root_;
    TPlannedTrial trial_;
    TRunObserver& observer_;
    std::vector<TChannelOut> channels_;
    std::vector<TStimulusFeed> feeds_;
    // One buffer reused for every FIFO of every drain.
    std::vector<float> values_;
};

// Writes the trial's parameters into TAB_PARAM, when the program has one.
void HandParameters(TXMLROOTType root, const TRunRequest& request, const TPlannedTrial& trial,
                    adwin::TVirtualAdwin& machine, TRunObserver& observer) {
    // Nothing is written when the program has no TAB_PARAM or it is not a float array.
    adwin::TArray* table = machine.Data(kParameterArray);
    if (table == nullptr || !table->IsFloat()) return;
    for (const TTrialParameter& p : TrialParameters(root, request, trial)) {
        // Parameter numbers are positions from 1; one outside the array is reported and skipped,
        // and the others are still written.
        if (p.Number < 1 || p.Number > table->Size()) {
            observer.Message("Le paramètre \"" + p.Name + "\" (n° " + IntToStr(p.Number) +
                             ") n'a pas de place dans le tableau des paramètres du programme.");
            continue;
        }
        machine.SetDataFloat(kParameterArray, p.Number, {static_cast<float>(p.Value)});
    }
}

std::string ProcessFileProblem(const TGenerationSettings& generation, const std::string& trialType) {
    const std::string process = ProcessFilePath(generation, trialType);
    const long long built = FileModificationNs(process);
    const std::string where = " : compilez-la sur la page \"Génération, Compilation, Tests & Exécution\".";
    // A negative modification time means the process file is absent.
    if (built < 0)
        return "Le programme de la séquence type \"" + trialType + "\" n'est pas compilé (" + process + " absent)" + where;
    if (built < FileModificationNs(generation.BinSources() + trialType + ".BAS"))
        return "Le programme compilé de la séquence type \"" + trialType + "\" est plus ancien que son source" + where;
    return std::string();
}

}  // namespace

TRunSummary RunExperiment(const TRunRequest& request, const TSettings& settings, const TRunOptions& options,
                          TRunObserver& observer, TRunControl& control) {
    TXMLDocument document;
    // Loaded before anything else, so an unreadable document throws out of RunExperiment before
    // any trial is reported.
    document.LoadFromFile(AbsolutePath(request.DocumentPath));
    TXMLROOTType root = document.Root();
    CompleteExecutionOptions(root);
    // A copy whose RepManips is the document's directory, so generation paths follow the document
    // rather than the caller's settings.
    TSettings own = settings;
    own.RepManips = ExtractFileDir(document.FileName());
    const TGenerationSettings generation = TGenerationSettings::From(own);
    const std::string experimentDir = generation.ExperimentDir;
    const std::vector<TPlannedTrial> plan = PlanRun(root, request, experimentDir);
    const TSystemTraits& system = SystemTraits(settings.SystemType);
    const adbasic::TTarget target = adwin::DeviceTarget(system);
    const std::shared_ptr<adwin::TVirtualRig> rig = adwin::LoadRig(options.RigFile, experimentDir);
    const TInfoCanaux info = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    const TFileNameFormat format = ReadFileNameFormat(root);

    TRunSummary summary;
    summary.TrialsPlanned = static_cast<int>(plan.size());
    // With no trials the loop is skipped and the summary shows zero planned.
    if (plan.empty()) observer.Message("Aucun essai à effectuer : tous les essais choisis sont déjà effectués.");
    for (size_t k = 0; k < plan.size(); ++k) {
        const TPlannedTrial& trial = plan[k];
        // Checked before each trial, so a stop between trials reports no TrialStarted for the next
        // one.
        if (control.Stop.Cancelled()) {
            summary.Stopped = true;
            break;
        }
        TTrialProgress progress;
        // Subject and session stay empty for a test, as TTrialProgress documents.
        if (!request.Test) {
            progress.Subject = root.SUJET().Items(request.Subject).NOM();
            progress.Session = trial.SessionName;
            progress.SessionNumber = trial.Session + 1;
        }
        progress.Trial = trial.Trial + 1;
        progress.TrialsDone = static_cast<int>(k);
        progress.TrialsTotal = static_cast<int>(plan.size());
        progress.TrialType = trial.TrialType;
        bool completed = false;
        std::string error;
        // Said before anything can fail, so a trial that cannot start is still named.
        std::vector<std::string> shown;
        // Scans without throwing (the last matching name wins), so TrialStarted is sent even when
        // the trial type is missing and the try below fails.
        for (TXMLSTType st : root.ST())
            if (st.NOM() == trial.TrialType) shown = VisualisedChannels(st);
        observer.TrialStarted(progress, shown);
        try {
            if (!IsInsideDirectory(trial.Directory, experimentDir))
                throw EPexaro("Le répertoire \"" + trial.Directory + "\" n'est pas dans le répertoire de l'expérience.");
            TTrialRun run(root, trial, info, format, observer);
            CheckProgramName(root, TrialTypeIndex(root, trial.TrialType));
            if (const std::string problem = ProcessFileProblem(generation, trial.TrialType); !problem.empty())
                throw EPexaro(problem);
            // A new machine per trial, so no earlier process or data array survives into this one.
            adwin::TVirtualAdwin machine(target, adwin::SystemRoutines(target.System, rig));
            machine.Boot(system.BootFile);
            if (!machine.LoadProcess(ProcessFilePath(generation, trial.TrialType)))
                throw EPexaro(machine.LastError().Message);
            // Parameters, first stimuli and files all come before StartProcess, so a failure in
            // any of them leaves the program unstarted.
            HandParameters(root, request, trial, machine, observer);
            run.Feed(machine);
            run.OpenFiles();
            const int process = settings.NumProcess;
            if (!machine.StartProcess(process)) throw EPexaro(machine.LastError().Message);

            // Drain slice in ticks: at 1,000,000 ticks per second it is 10000; a 5 s maximum gives
            // a limit of 5,000,000, and -1 means no limit.
            const int64_t slice = std::llround(kDrainPeriod * static_cast<double>(machine.TicksPerSecond()));
            const int64_t limit = options.MaxTrialSeconds > 0
                                      ? std::llround(options.MaxTrialSeconds * static_cast<double>(machine.TicksPerSecond()))
                                      : -1;
            auto pacer = std::make_unique<adwin::TPacer>(options.RealTime);
            int64_t lastReport = 0;
            bool stopped = false, timedOut = false;
            while (machine.AnyRunning()) {
                if (control.Stop.Cancelled()) {
                    stopped = true;
                    break;
                }
                if (limit >= 0 && machine.Now() >= limit) {
                    timedOut = true;
                    break;
                }
                // Stop is checked before pause, so Stop still works while paused; each paused pass
                // sleeps 20 ms.
                if (control.Paused.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    // The clock resumes from where it paused, not from the wall clock's origin.
                    pacer = std::make_unique<adwin::TPacer>(options.RealTime);
                    continue;
                }
                int64_t next = machine.Now() + slice;
                // Clamped so the clock never passes the limit; the next pass then sees Now() at
                // the limit and times out.
                if (limit >= 0) next = std::min(next, limit);
                pacer->Advance(machine, next);
                run.Drain(machine);
                run.Feed(machine);
                // Progress is reported about every ten slices, that is 0.1 s of virtual time.
                if (machine.Now() - lastReport >= 10 * slice) {
                    lastReport = machine.Now();
                    progress.Elapsed = static_cast<double>(machine.Now()) / static_cast<double>(machine.TicksPerSecond());
                    observer.Progress(progress);
                }
            }
            // After a stop or timeout the process may still report status 1; it is stopped before
            // the final drain.
            if (machine.ProcessStatus(process) == 1) machine.StopProcess(process);
            // Collects the values produced since the last slice before the files close.
            run.Drain(machine);
            // Files are listed before the fault check, so recordings kept from a failing trial
            // still appear in the summary.
            for (const std::string& file : run.CloseFiles()) summary.Files.push_back(file);
            progress.Elapsed = static_cast<double>(machine.Now()) / static_cast<double>(machine.TicksPerSecond());
            const adwin::TAdwinError fault = machine.ProcessFault(process);
            if (fault.Code != adwin::kErrNone) throw EPexaro(fault.Message);
            // A user stop is not an error: it sets Stopped, which ends the run after TrialEnded is
            // sent.
            if (stopped) {
                summary.Stopped = true;
                observer.Message("Essai arrêté par l'utilisateur : il reste à effectuer.");
            } else if (timedOut) {
                throw EPexaro("Le programme ne s'est pas terminé dans les " + FloatToStr(options.MaxTrialSeconds) +
                              " s permises : l'essai reste à effectuer.");
            } else {
                completed = true;
            }
            // Only subject runs mark and save; a test trial leaves the document untouched.
            if (completed && !request.Test) {
                TXMLSUJETType subject = root.SUJET().Items(request.Subject);
                subject.SESSION().Items(trial.Session).ESSAI().Items(trial.Trial).SetETAT(kDone);
                document.Save();
            }
        } catch (const EPexaro& e) {
            completed = false;
            error = e.what();
        }
        if (completed) ++summary.TrialsCompleted;
        // Counts this trial as done only when completed.
        progress.TrialsDone = static_cast<int>(k) + (completed ? 1 : 0);
        observer.TrialEnded(progress, completed);
        // The first error is recorded with where it happened and ends the run; later trials are
        // not tried.
        if (!error.empty()) {
            const std::string where = request.Test ? "Test de la séquence type \"" + trial.TrialType + "\""
                                                   : "Session \"" + trial.SessionName + "\", essai " +
                                                         IntToStr(trial.Trial + 1);
            summary.Errors.push_back(where + " : " + error);
            observer.Message(summary.Errors.back());
            break;
        }
        if (summary.Stopped) break;
    }
    return summary;
}

}  // namespace pexaro
