// Opening a large experiment in the workstation, against what the same file
// costs the command line's "info" (read the document, print its outline): the
// window must open a document in at most three times the time of "info", with a
// peak memory of at most five times the file. The document is the size of a
// large study: 200 trial types, 500 subjects of 4 sessions of 40 trials.
//
// Both are measured the same way, as fresh processes (wall time, and the peak
// resident memory the kernel reports for the child). The workstation process
// ends once the document is open and the first turn of the event loop is done.
// Run by bench/run_gui_open_bench.sh, which builds it and the command line.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "core/base/files.h"
#include "core/settings/settings.h"
#include "gui/app/pexa_form.h"
#include "large_document.h"

namespace {

struct TRun {
    double Seconds = 0;
    double PeakMb = 0;
};

TRun RunChild(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);  // a child must not print the parent's pending output again
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    TRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "échec de %s\n", argv[0]);
    return run;
}

TRun Median(std::vector<TRun> runs) {
    std::sort(runs.begin(), runs.end(), [](const TRun& a, const TRun& b) { return a.Seconds < b.Seconds; });
    return runs[runs.size() / 2];
}

int OpenInTheWorkstation(int argc, char** argv, const std::string& document, const std::string& configDir) {
    using namespace pexaro;
    QApplication app(argc, argv);
    gui::TPexaForm form(ReadSettings(SettingsFilePath(configDir), MachineDefaults()).Settings);
    form.show();
    const bool opened = form.OpenPath(QString::fromStdString(document));
    QTimer::singleShot(0, &app, &QApplication::quit);
    app.exec();
    return opened ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pexaro;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 4 && std::string(argv[1]) == "--ouvrir") return OpenInTheWorkstation(argc, argv, argv[2], argv[3]);
    if (argc < 2) {
        std::fprintf(stderr, "usage : bench_gui_open CHEMIN/pexaro-cli\n");
        return 2;
    }
    const std::string self = AbsolutePath(argv[0]);
    const std::string cli = AbsolutePath(argv[1]);
    const std::string configDir = TemporaryDirectory() + "pexaro_gui_bench_" + std::to_string(getpid()) + "/";
    ForceDirectories(configDir);

    TLargeDocumentShape shape;
    shape.TrialTypes = 200;
    shape.Subjects = 500;
    shape.SessionsPerSubject = 4;
    shape.TrialsPerSession = 40;
    shape.ExtraInstances = 150;  // trial types of a real study carry their functions' code
    TLargeDocumentFile file(shape, "etude");
    const double fileMb = static_cast<double>(file.Bytes()) / 1e6;
    std::printf("document : %.1f Mo (%zu éléments)\n", fileMb, file.Elements());

    std::vector<TRun> info, gui;
    for (int i = 0; i < 3; ++i) {  // interleaved, so that a busy moment falls on both
        info.push_back(RunChild({cli, "--config", configDir, "info", file.Path()}));
        gui.push_back(RunChild({self, "--ouvrir", file.Path(), configDir}));
    }
    const TRun i = Median(info), g = Median(gui);
    std::printf("pexaro-cli info    : %6.2f s, mémoire de pointe %5.0f Mo (%.1f fois le fichier)\n", i.Seconds,
                i.PeakMb, i.PeakMb / fileMb);
    std::printf("fenêtre, ouverture : %6.2f s, mémoire de pointe %5.0f Mo (%.1f fois le fichier)\n", g.Seconds,
                g.PeakMb, g.PeakMb / fileMb);
    std::printf("temps : %.2f fois info (cible 3) %s ; mémoire : %.1f fois le fichier (cible 5) %s\n",
                g.Seconds / i.Seconds, g.Seconds / i.Seconds <= 3 ? "ok" : "AU-DELÀ", g.PeakMb / fileMb,
                g.PeakMb / fileMb <= 5 ? "ok" : "AU-DELÀ");
    DeleteTree(configDir);
    return 0;
}
