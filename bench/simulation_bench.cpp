// Speed of the simulation, in one run against its yardsticks:
// - the build of the demo's library with Free Pascal (goal: 1 s at most);
// - headless stepping of that library (Perturbation, FEG raised to 1 MHz, its
//   three seconds: 3 000 001 steps, every channel published, inputs constant, then
//   from the rig),
//   against a bare C++ loop calling the same library's EVENT through dlsym the same
//   number of times with no bookkeeping (goal: at least 50 % of the bare loop's
//   speed). Wall time: the stepping runs in a process of its own.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/adwin/rig.h"
#include "core/base/error.h"
#include "core/model/channel_info.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/simulation/library_build.h"
#include "core/simulation/pascal_source.h"
#include "core/simulation/rig_feed.h"
#include "core/simulation/simulation_channels.h"
#include "core/simulation/simulation_run.h"

namespace pexaro {
namespace {

using TClock = std::chrono::steady_clock;

// Three seconds of the trial type at this rate: enough steps that the start and end
// of a run weigh nothing.
constexpr int kFeg = 1000000;

double Since(TClock::time_point start) { return std::chrono::duration<double>(TClock::now() - start).count(); }

int Main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pexaro-bench-simulation-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(PEXARO_DEMO_DIR), dir, fs::copy_options::recursive);

    TXMLDocument document;
    document.LoadFromFile((dir / "demo.dcm").string());
    TXMLROOTType root = document.Root();
    root.EXPERIENCE().SetFEG(kFeg);
    const int trialType = 1;  // Perturbation: a stimulus, a loop, a moving average
    TGenerationSettings settings;
    settings.AppDir = PEXARO_APP_DIR;
    settings.ExperimentDir = dir.string() + "/";

    // The build, several times: the first one pays for the compiler's own start.
    double best = 1e9;
    for (int k = 0; k < 3; ++k) {
        const auto start = TClock::now();
        if (!PrepareSimulation(root, trialType, settings, nullptr)) throw EPexaro("La construction a échoué.");
        best = std::min(best, Since(start));
    }
    std::printf("Construction de la bibliothèque (fpc) : %.3f s (meilleure de 3 ; objectif <= 1 s)\n", best);
    const std::string library = SimulationLibraryPath(settings, trialType + 1);

    const TInfoCanaux info = root.BuildChannelInfo(1, 1);
    // As the simulation page steps it: inputs from their value (the yardstick's
    // run), then from the virtual rig (its sines computed at every step).
    long long steps = 0;
    double stepping = 0;
    for (bool rig : {false, true}) {
        std::vector<TSimulationChannel> channels = SimulationChannels(root, info);
        if (rig) FeedFromRig(channels, root, std::make_shared<const adwin::TVirtualRig>(adwin::TVirtualRig::Default()));
        // Every channel plotted, as pexaro-cli records them; a parameter does not change.
        for (TSimulationChannel& c : channels) c.Published = c.Role != TSimulationChannel::TRole::Parameter;
        long long samples = 0;
        TSimulationHooks hooks;
        hooks.Samples = [&samples](const std::vector<TSimulationBlock>& blocks) {
            for (const TSimulationBlock& b : blocks) samples += static_cast<long long>(b.Values.size());
        };
        TSimulationOptions options;
        options.WorkingDirectory = settings.ExperimentDir;
        // The best of three runs, as for the bare loop: the machine is shared.
        double seconds = 1e9;
        int32_t last = 0;
        for (int k = 0; k < 3; ++k) {
            samples = 0;
            TSimulationRun run(library, kFeg, channels, hooks, options);
            if (run.Load() != kSimulatorReady) throw EPexaro("Chargement impossible.");
            const auto start = TClock::now();
            run.Start();
            run.Wait();
            seconds = std::min(seconds, Since(start));
            last = run.Index();
        }
        const size_t published = static_cast<size_t>(std::count_if(
            channels.begin(), channels.end(), [](const TSimulationChannel& c) { return c.Published; }));
        std::printf("Pas à pas, entrées %s (meilleure de 3, processus à part, %zu canaux publiés) : %lld pas en %.3f s, "
                    "%.0f pas/s, %lld valeurs\n",
                    rig ? "du banc virtuel" : "constantes", published, static_cast<long long>(last), seconds,
                    last / seconds, samples);
        if (!rig) {
            steps = last;
            stepping = seconds;
        }
    }

    // The bare loop, in this process, from the experiment directory (the stimulus file).
    fs::current_path(dir);
    void* handle = ::dlopen(library.c_str(), RTLD_NOW);
    if (!handle) throw EPexaro(::dlerror());
    const auto init = reinterpret_cast<TSimulationEntry>(::dlsym(handle, "INIT"));
    const auto event = reinterpret_cast<TSimulationEntry>(::dlsym(handle, "EVENT"));
    std::vector<double> data(kSimulationArraySize), params(kSimulationArraySize);
    int32_t index = 1, state = 0;
    init(&index, data.data(), params.data(), &state);
    double bare = 1e9;
    for (int k = 0; k < 3; ++k) {
        const auto start = TClock::now();
        for (index = 1; index <= steps;) {
            int32_t i = index;
            event(&i, data.data(), params.data(), &state);
            ++index;
        }
        bare = std::min(bare, Since(start));
    }
    std::printf("Boucle nue (EVENT par dlsym, meilleure de 3) : %lld pas en %.3f s, %.0f pas/s\n", steps, bare, static_cast<double>(steps) / bare);
    std::printf("Rapport (entrées constantes) : %.0f %% de la vitesse de la boucle nue (objectif >= 50 %%)\n", 100.0 * bare / stepping);
    ::dlclose(handle);
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}

}  // namespace
}  // namespace pexaro

int main() {
    try {
        return pexaro::Main();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
