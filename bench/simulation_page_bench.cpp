// Speed of the simulation page, in one run against its yardstick: the demo's
// "Perturbation" with FEG raised to 1 MHz (its three seconds: 3 000 001 steps) and
// its 4 plotted channels sampled at every step, stepped by the page (offscreen,
// charts redrawn as on screen, as fast as it can), against the headless stepping
// of the same library (every channel published, samples drained and dropped).
// Goal: the page keeps at least 20 % of the headless rate. Wall time from the
// start to the end of the run. Beside it, the longest the window went without
// answering during the runs.

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/codegen/adbasic_generator.h"
#include "core/settings/settings.h"
#include "core/simulation/pascal_source.h"
#include "core/simulation/simulation_channels.h"
#include "core/simulation/simulation_run.h"
#include "core/workspace/workspace.h"
#include "gui/common/document_events.h"
#include "gui/common/job_runner.h"
#include "gui/simulation/simul_frame.h"

namespace pexaro {
namespace {

using TClock = std::chrono::steady_clock;

constexpr double kFeg = 1000000;
constexpr long long kSteps = 3000001;
const char* const kPlotted[] = {"Force", "Position", "ForceLissee", "Moteur"};

// Every plotted channel at the global rate: a sample per step for each.
void SampleEveryStep(TXMLROOTType root) {
    root.EXPERIENCE().SetFEG(kFeg);
    TXMLEANTypeList inputs = root.EAN();
    for (int i = 0; i < inputs.Count(); ++i) inputs.Items(i).SetFE(kFeg);
    TXMLSANTypeList outputs = root.SAN();
    for (int i = 0; i < outputs.Count(); ++i) outputs.Items(i).SetFE(kFeg);
    TXMLCANINTTypeList internals = root.CANINT();
    for (int i = 0; i < internals.Count(); ++i)
        if (internals.Items(i).NOM() == "ForceLissee") internals.Items(i).SetFENUMPAR(kFeg);
}

double Since(TClock::time_point start) { return std::chrono::duration<double>(TClock::now() - start).count(); }

double Headless(TWorkspace& workspace) {
    TXMLROOTType root = workspace.Root();
    const TGenerationSettings settings = TGenerationSettings::From(workspace.Settings());
    const TInfoCanaux info = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    long long samples = 0;
    TSimulationHooks hooks;
    hooks.Samples = [&samples](const std::vector<TSimulationBlock>& blocks) {
        for (const TSimulationBlock& b : blocks) samples += static_cast<long long>(b.Values.size());
    };
    int32_t last = 0;
    hooks.Ended = [&last](const TSimulationEnd& end) { last = end.Index; };
    TSimulationOptions options;
    options.WorkingDirectory = settings.ExperimentDir;
    TSimulationRun run(SimulationLibraryPath(settings, 2), root.EXPERIENCE().FEG(), SimulationChannels(root, info),
                       hooks, options);
    if (run.Load() != "Simulateur prêt") return 0;
    const auto start = TClock::now();
    run.Start();
    run.Wait();
    const double seconds = Since(start);
    if (last != kSteps) std::printf("(the headless run ended at step %d, not %lld)\n", last, kSteps);
    return static_cast<double>(kSteps) / seconds;
}

// The longest the window's event loop went without turning during a run: how
// long a click could wait for an answer (goal: 100 ms at most).
double gLongestWaitMs = 0;

double Page(gui::TSimulFrame& page) {
    page.Reinitialise();
    QTimer beat;
    beat.setInterval(5);
    auto last = TClock::now();
    QObject::connect(&beat, &QTimer::timeout, [&last] {
        const auto now = TClock::now();
        gLongestWaitMs = std::max(gLongestWaitMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    const auto start = TClock::now();
    page.RunOrPause();
    last = TClock::now();
    beat.start();
    if (!page.WaitForEnd(600000)) return 0;
    return static_cast<double>(kSteps) / Since(start);
}

int Main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pexaro-bench-simulation-page-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(PEXARO_DEMO_DIR), dir, fs::copy_options::recursive);
    TSettings settings = ReadSettings((dir / "Pexaro2.ini").string(), {PEXARO_APP_DIR, (dir / "home").string()}).Settings;
    TWorkspace workspace(settings);
    workspace.Open((dir / "demo.dcm").string());
    SampleEveryStep(workspace.Root());

    gui::TDocumentEvents events;
    gui::TSimulFrame page(workspace, events);
    page.resize(1400, 900);
    page.show();
    page.LoadPage();
    page.TrialTypes()->setCurrentIndex(1);  // Perturbation
    for (const char* channel : kPlotted) page.SetTicked(channel, true);
    page.RealTimeBox()->setChecked(false);

    double headless = 0, shown = 0;
    for (int k = 0; k < 2; ++k) {
        shown = std::max(shown, Page(page));  // builds the library the first time
        headless = std::max(headless, Headless(workspace));
    }
    std::printf("Headless stepping   : %12.0f steps/s\n", headless);
    std::printf("Page, 4 curves      : %12.0f steps/s\n", shown);
    std::printf("Longest event wait  : %12.1f ms       (goal: at most 100 ms) %s\n", gLongestWaitMs,
                gLongestWaitMs <= 100 ? "OK" : "NOT MET");
    const double ratio = headless > 0 ? shown / headless : 0;
    std::printf("Page / headless     : %11.1f %%  (goal: at least 20 %%) %s\n", ratio * 100,
                ratio >= 0.2 ? "OK" : "NOT MET");
    fs::remove_all(dir);
    return ratio >= 0.2 ? 0 : 1;
}

}  // namespace
}  // namespace pexaro

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return pexaro::Main();
}
