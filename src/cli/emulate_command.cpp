/*
 * Runs a compiled ADbasic process image on the virtual ADwin. When a document and trial type are
 * given, EnsureProcessFile provides the process file and the settings' system sets the target.
 * When a process file is given alone, the image's own system and processor set it. The rig is
 * loaded and the machine booted with its processor's boot file, then the image is loaded and
 * started. RunEmulation then drives it, printing one line per virtual second and stopping on the
 * SIGINT token. Afterwards the summary, FIFO counts, written files and non-zero parameters are
 * printed, and any fault gives exit code 1.
 */
#include "cli/emulate_command.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/document_access.h"
#include "core/adwin/emulation.h"
#include "core/adwin/hardware_routines.h"
#include "core/adwin/rig.h"
#include "core/adwin/system_device.h"
#include "core/adwin/virtual_adwin.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/job.h"
#include "core/codegen/compilation.h"
#include "core/system/system_traits.h"

namespace pexaro::cli {

namespace {

// Ctrl+C ends the run as the duration would: FINISH runs, the records are closed
// and the parameters printed.
TCancelToken gInterrupted;
// The handler only marks the shared token as cancelled; RunEmulation sees it, and Emulate restores
// the previous handler afterwards.
extern "C" void OnInterrupt(int) { gInterrupted.Cancel(); }

// Finds the system whose code matches, then tries T9 before T11 and takes the first whose name
// matches and which fits that system. With no match it throws, and `what` (the process file) opens
// the message.
adbasic::TTarget TargetOf(const std::string& systemCode, const std::string& processorName, const std::string& what) {
    for (adbasic::TSystem system : adbasic::kAllSystems) {
        if (systemCode != adbasic::SystemCode(system)) continue;
        for (adbasic::TProcessor processor : {adbasic::TProcessor::T9, adbasic::TProcessor::T11})
            if (processorName == adbasic::ProcessorName(processor) && adbasic::ProcessorFits(system, processor))
                return {system, processor};
    }
    throw EPexaro(what + " : système \"" + systemCode + "\" et processeur \"" + processorName +
                  "\" inconnus de la machine virtuelle.");
}

// Builds one line such as "t = 2 s : Par_1=5 FPar_3=0.5 ; FIFO DATA_1 10/1000 (lues 200)".
// Floating parameters go through SingleText, and the FIFO part appears only when the second has
// FIFO levels.
std::string SecondLine(const adwin::TEmulationSecond& s) {
    std::ostringstream line;
    line << "t = " << s.Second << " s :";
    for (const auto& p : s.Pars) line << " Par_" << p.first << "=" << p.second;
    for (const auto& p : s.FPars) line << " FPar_" << p.first << "=" << adwin::SingleText(p.second);
    if (!s.Fifos.empty()) {
        line << " ; FIFO";
        for (const adwin::TFifoLevel& f : s.Fifos)
            line << " DATA_" << f.Array << " " << f.Waiting << "/" << f.Size << " (lues " << f.Taken << ")";
    }
    return line.str();
}

}  // namespace

std::shared_ptr<adwin::TVirtualRig> LoadRig(const std::string& rigFile, const std::string& besideDir) {
    // An empty result means no rig file was found, which the message reports as the built-in rig.
    const std::string file = adwin::RigFileUsed(rigFile, besideDir);
    std::cout << "Banc virtuel : "
              << (file.empty() ? "par défaut (une sinusoïde lente par entrée analogique, entrées numériques à 0)" : file)
              << "\n";
    return adwin::LoadRig(file, std::string());
}

int Emulate(const std::string& configDir, const TEmulateRequest& request) {
    adbasic::TProcessImage image;
    std::string processFile = request.ProcessFile;
    std::shared_ptr<adwin::TVirtualRig> rig;
    // The machine is of the settings' system for a trial type, so a program compiled
    // for another one is refused as the hardware would; a process file alone says its own.
    std::string systemCode, processorName;
    if (processFile.empty()) {
        TOpenTrialType open;
        OpenTrialType(open, configDir, request.Document, request.TrialType);
        const TSettings& settings = open.Settings;
        TXMLROOTType root = open.Document.Root();
        const int index = open.Index;
        const TGenerationSettings generation = TGenerationSettings::From(settings);
        // A wrong rig is said before any compilation.
        rig = LoadRig(request.Rig, generation.ExperimentDir);
        // The document's absolute path is passed, so a relative DOC resolves the same way it did
        // when the document was opened.
        processFile = EnsureProcessFile(root, index, generation, AbsolutePath(request.Document), PrintMessage);
        const TSystemTraits& system = SystemTraits(settings.SystemType);
        systemCode = system.DeviceSystem;
        // A processor character of '9' means T9; any other character means T11.
        processorName = system.ProcessorChar == '9' ? "T9" : "T11";
    }
    try {
        // A read failure is thrown again with the process file's name added in front of the core's
        // message.
        image = adbasic::ReadProcessImage(ReadFileBytes(processFile));
    } catch (const EPexaro& e) {
        throw EPexaro("Le fichier processus \"" + processFile + "\" ne peut pas être lu : " + e.what());
    }
    // The system code is still empty only when a process file was given alone, so the image itself
    // decides the target.
    if (systemCode.empty()) {
        systemCode = image.System;
        processorName = image.Processor;
    }
    const adbasic::TTarget target = TargetOf(systemCode, processorName, processFile);
    // A process file alone has no document folder to look beside, so only --rig or the built-in
    // rig can apply.
    if (!rig) rig = LoadRig(request.Rig, std::string());

    adwin::TVirtualAdwin machine(target, adwin::SystemRoutines(target.System, rig));
    // Faults of a running process come through here as they happen; their message names the process.
    machine.SetErrorHandler([](const adwin::TAdwinError& e) { std::cerr << e.Message << "\n"; });
    // The boot file follows the processor of the resolved target, not the settings.
    machine.Boot(target.Processor == adbasic::TProcessor::T9 ? "ADwin9.btl" : "ADwin11.btl");
    // A failed load or start ends the run with 1 before any machine line is printed.
    if (!machine.LoadProcessImage(image, processFile) || !machine.StartProcess(image.Process)) return 1;
    std::cout << "Machine virtuelle " << adbasic::SystemLabel(target.System) << " (" << adbasic::ProcessorName(target.Processor)
              << "), processus " << image.Process << " : " << processFile << "\n";

    adwin::TEmulationOptions options;
    options.Duration = request.Duration;
    options.Events = request.Events;
    options.RealTime = request.RealTime;
    options.RecordDir = request.RecordDir;
    // The previous SIGINT handler is kept and restored both after a normal return and before an
    // exception goes up.
    auto previous = std::signal(SIGINT, OnInterrupt);
    adwin::TEmulationResult result;
    try {
        result = adwin::RunEmulation(machine, options,
                                     [](const adwin::TEmulationSecond& s) { std::cout << SecondLine(s) << "\n"; },
                                     &gInterrupted);
    } catch (...) {
        std::signal(SIGINT, previous);
        throw;
    }
    std::signal(SIGINT, previous);

    // An interruption is checked first, so Ctrl+C always reports "Interrompu" even when the result
    // also says the program ended.
    std::cout << (gInterrupted.Cancelled() ? "Interrompu" : result.Ended ? "Terminé" : "Arrêté") << " après "
              << result.Seconds << " s de temps virtuel, " << result.Events << " événements";
    // The final lag is printed only for a real-time run, its nanoseconds divided by 1000.
    if (request.RealTime) std::cout << ", retard final " << result.LagNs / 1000 << " µs";
    std::cout << ".\n";
    for (const adwin::TFifoLevel& f : result.Fifos)
        std::cout << "DATA_" << f.Array << " : " << f.Taken << " valeur" << (f.Taken > 1 ? "s" : "") << " lue"
                  << (f.Taken > 1 ? "s" : "") << "\n";
    for (const std::string& file : result.Written) std::cout << "Écrit : " << file << "\n";
    for (const std::string& line : adwin::NonZeroParameterLines(machine)) std::cout << line << "\n";
    // Any fault reported during the run gives 1, even when the run reached its end.
    return result.Faults.empty() ? 0 : 1;
}

}  // namespace pexaro::cli
