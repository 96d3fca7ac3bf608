// Loading and plotting a recorded file of ten million samples on the inspection
// page's chart, against the bare read of the same file (fread into a float vector):
// the plot must cost at most twice the read, and hold at most twice the file's size
// in memory. Then the time of one redraw while zooming and panning.
//
// Each measure runs in a fresh child process (this program with "raw" or "plot"),
// five times, the best kept; the file is read from the page cache in both, since
// the parent has just written it. Memory: the child's peak resident size, and how
// much it grew over what the process held before the file was touched (Qt, fonts).
// Run by bench/run_inspect_bench.sh, which builds it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <qcustomplot.h>

#include "core/base/files.h"
#include "core/inspection/inspect_curve.h"
#include "core/samples/sau_file.h"
#include "gui/inspection/inspect_plot.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kSamples = 10'000'000;
constexpr int kFrequency = 10000;

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int Raw(const char* path) {
    const long before = CurrentKb();
    const auto start = Clock::now();
    FILE* f = std::fopen(path, "rb");
    if (!f) return 1;
    std::fseek(f, 0, SEEK_END);
    const long bytes = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::vector<float> values(static_cast<size_t>(bytes) / 4);
    const size_t got = std::fread(values.data(), 4, values.size(), f);
    std::fclose(f);
    const double seconds = Seconds(start);
    std::printf("%.6f %ld %ld %zu %.6f %.6f\n", seconds, PeakKb(), before, got, 0.0, seconds);
    return 0;
}

int Plot(int argc, char** argv, const char* path) {
    QApplication app(argc, argv);
    QCustomPlot chart;
    pexaro::gui::PrepareChart(&chart);
    chart.resize(1200, 400);
    chart.toPixmap(1200, 400);  // fonts and the painter's caches, before the clock
    const long before = CurrentKb();
    const auto start = Clock::now();
    auto* plot = new pexaro::gui::TInspectPlot(chart.xAxis, chart.yAxis,
                                               std::make_unique<pexaro::TInspectCurve>(path, "C", kFrequency));
    const pexaro::TInspectCurve& curve = plot->Curve();
    const double loading = Seconds(start);
    chart.xAxis->setRange(0, curve.Time(curve.Count() - 1));
    const auto range = curve.ValueRange();
    chart.yAxis->setRange(range->Lower, range->Upper);
    const QPixmap image = chart.toPixmap(1200, 400);
    const double seconds = Seconds(start);
    if (image.isNull()) return 2;
    image.save(QStringLiteral("%1.png").arg(QString::fromLocal8Bit(path)));
    // Redraws as a user zooms in step by step and pans: the mean time of one.
    const auto redraws = Clock::now();
    constexpr int kRedraws = 40;
    double width = curve.Time(curve.Count() - 1);
    for (int i = 0; i < kRedraws; ++i) {
        const double from = (i % 7) * width / 10;
        chart.xAxis->setRange(from, from + width);
        chart.replot();
        width *= 0.7;
    }
    const double redraw = Seconds(redraws) / kRedraws;
    std::printf("%.6f %ld %ld %zu %.6f %.6f\n", seconds, PeakKb(), before, curve.Count(), redraw, loading);
    return 0;
}

struct TRun {
    double Seconds = 1e9;
    long PeakKb = 0;
    long BeforeKb = 0;
    double RedrawSeconds = 0;
    double LoadSeconds = 0;
};

TRun Child(const std::string& self, const char* mode, const std::string& file) {
    std::string command = self + " " + mode + " '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    TRun run;
    size_t count = 0;
    if (!pipe || std::fscanf(pipe, "%lf %ld %ld %zu %lf %lf", &run.Seconds, &run.PeakKb, &run.BeforeKb, &count,
                             &run.RedrawSeconds, &run.LoadSeconds) != 6) {
        std::fprintf(stderr, "%s: no result\n", mode);
        std::exit(1);
    }
    pclose(pipe);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "raw") return Raw(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "plot") {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return Plot(argc, argv, argv[2]);
    }
    const std::string file = pexaro::TemporaryDirectory() + "pexaro-inspect-bench.sau";
    {
        std::vector<float> values(kSamples);
        for (size_t k = 0; k < kSamples; ++k) {
            const auto t = static_cast<double>(k);
            values[k] = static_cast<float>(std::sin(t * 0.001) * 10 + std::sin(t * 0.37) + (k % 1000003 == 0 ? 50 : 0));
        }
        pexaro::WriteSauFile(file, values);
    }
    const double fileMb = kSamples * 4 / 1048576.0;
    TRun raw, plot;
    for (int i = 0; i < 5; ++i) {
        const TRun r = Child(argv[0], "raw", file);
        const TRun p = Child(argv[0], "plot", file);
        if (r.Seconds < raw.Seconds) raw = r;
        if (p.Seconds < plot.Seconds) plot = p;
    }
    auto mb = [](long kb) { return static_cast<double>(kb) / 1024.0; };
    std::printf("Fichier : %zu échantillons, %.1f Mio\n", kSamples, fileMb);
    std::printf("lecture brute (fread)      : %8.1f ms, pic %6.1f Mio (hausse %6.1f Mio = %.2f x fichier)\n",
                raw.Seconds * 1000, mb(raw.PeakKb), mb(raw.PeakKb - raw.BeforeKb),
                mb(raw.PeakKb - raw.BeforeKb) / fileMb);
    std::printf("chargement + tracé         : %8.1f ms, pic %6.1f Mio (hausse %6.1f Mio = %.2f x fichier)\n",
                plot.Seconds * 1000, mb(plot.PeakKb), mb(plot.PeakKb - plot.BeforeKb),
                mb(plot.PeakKb - plot.BeforeKb) / fileMb);
    std::printf("  dont lecture dans le stockage des échantillons : %.1f ms\n", plot.LoadSeconds * 1000);
    std::printf("rapport des temps          : %.2f (objectif <= 2)\n", plot.Seconds / raw.Seconds);
    std::printf("un tracé en zoom/défilement : %.2f ms\n", plot.RedrawSeconds * 1000);
    std::printf("image : %s.png\n", file.c_str());
    pexaro::DeleteFileIfExists(file);
    return 0;
}
