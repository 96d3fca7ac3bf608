// Speed of the spectrum and of the exports, in one run against plain yardsticks:
// - the spectrum of n = 1 000 000 and n = 2^20 points: our transform (plan cache,
//   limits) and our whole spectrum (transform, modulus, phase, order) against a
//   bare FFTW float plan of the same length; and the relative error of our
//   transform against FFTW in double precision;
// - the analysis file of a subject holding SIZE_MB of .sau files, against cp of
//   the same files followed by sync: the export says it is done once its file is
//   on the disk (an atomic replacement needs the flush), so the copy that compares
//   is the one that also reaches the disk. Plain cp is shown beside it;
// - the text export of a file against a plain fprintf loop writing a line
//   "%.6f;%.6f\r\n" per sample.
// Wall time, best of a few runs for the spectrum, one run for the files.
// Usage: bench_analysis [SIZE_MB] (1024 by default) [DIR] (the system's temporary directory).

#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/analysis/analysis_export.h"
#include "core/analysis/ffts.h"
#include "core/analysis/spectrum.h"
#include "core/analysis/text_export.h"
#include "core/samples/sau_file.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

template <class F>
double Best(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double t0 = Now();
        f();
        best = std::min(best, Now() - t0);
    }
    return best;
}

void SpectrumBench() {
    std::printf("%-34s %10s %10s %10s %8s %8s %12s\n", "spectre", "FFTW nu", "Transform", "spectre", "T/nu",
                "S/nu", "erreur rel.");
    for (size_t n : {size_t{1000000}, size_t{1} << 20}) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        std::vector<float> samples(n);
        for (float& s : samples) s = uniform(random);

        auto* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
        auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
        for (size_t j = 0; j < n; ++j) {
            in[j][0] = samples[j];
            in[j][1] = 0;
        }
        fftwf_plan bare = fftwf_plan_dft_1d(static_cast<int>(n), in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        for (size_t j = 0; j < n; ++j) {
            in[j][0] = samples[j];
            in[j][1] = 0;
        }
        const double tBare = Best(9, [&] { fftwf_execute(bare); });

        auto* ours = reinterpret_cast<TComplex*>(fftwf_malloc(sizeof(TComplex) * n));
        Transform(reinterpret_cast<TComplex*>(in), ours, n);  // plan made once, as in use
        const double tOurs = Best(9, [&] { Transform(reinterpret_cast<TComplex*>(in), ours, n); });
        const double tSpectrum = Best(9, [&] { ComputeSpectrum(samples, 1000.0, 1e-4); });

        // Reference in double precision.
        auto* din = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
        auto* dout = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
        fftw_plan reference = fftw_plan_dft_1d(static_cast<int>(n), din, dout, FFTW_FORWARD, FFTW_ESTIMATE);
        for (size_t j = 0; j < n; ++j) {
            din[j][0] = samples[j];
            din[j][1] = 0;
        }
        fftw_execute(reference);
        double diff = 0, norm = 0;
        for (size_t k = 0; k < n; ++k) {
            const double dr = ours[k].Re - dout[k][0], di = ours[k].Im - dout[k][1];
            diff += dr * dr + di * di;
            norm += dout[k][0] * dout[k][0] + dout[k][1] * dout[k][1];
        }
        char name[64];
        std::snprintf(name, sizeof name, "n = %zu", n);
        std::printf("%-34s %8.2fms %8.2fms %8.2fms %7.2fx %7.2fx %12.2e\n", name, tBare * 1e3, tOurs * 1e3,
                    tSpectrum * 1e3, tOurs / tBare, tSpectrum / tBare, std::sqrt(diff / norm));
        fftw_destroy_plan(reference);
        fftw_free(din);
        fftw_free(dout);
        fftwf_destroy_plan(bare);
        fftwf_free(in);
        fftwf_free(out);
        fftwf_free(ours);
    }
}

double Run(const std::string& command) {
    const double t0 = Now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "échec : %s\n", command.c_str());
    return Now() - t0;
}

void ExportBench(size_t megabytes, const std::string& base) {
    const std::string dir = base + "/pexaro-analysis-bench/";
    fs::remove_all(dir);
    fs::create_directories(dir + "S01");
    // One session of 16 trials, 4 channels each: 64 files sharing the size.
    TExportSnapshot snapshot;
    snapshot.ExperimentDir = dir;
    snapshot.ExperimentName = "Bench";
    snapshot.Feg = 10000;
    snapshot.Inspection.Feg = 10000;
    snapshot.Inspection.Channels.Name = {"EAN1", "EAN2", "EAN3", "EAN4"};
    snapshot.Inspection.Channels.Divisor = {"1", "1", "2", "4"};
    snapshot.Inspection.Known.Channels = snapshot.Inspection.Channels.Name;
    snapshot.TrialTypes = {"A"};
    snapshot.Subjects.push_back({"S01", {{"Session", std::vector<std::string>(16, "A"), 100}}});
    const size_t perFile = (megabytes << 20) / 64 / 4;
    std::vector<float> values(perFile);
    for (size_t k = 0; k < perFile; ++k) values[k] = std::sin(0.001f * static_cast<float>(k));
    for (int e = 1; e <= 16; ++e)
        for (int c = 1; c <= 4; ++c)
            WriteSauFile(dir + "S01/EAN" + std::to_string(c) + "_S1_E" + std::to_string(e) + ".sau", values);
    Run("sync");
    const double tCp = Run("cp -r '" + dir + "S01' '" + dir + "copie'");
    Run("rm -rf '" + dir + "copie'; sync");
    const double tCpSync = Run("cp -r '" + dir + "S01' '" + dir + "copie' && sync");
    Run("rm -rf '" + dir + "copie'; sync");
    const double t0 = Now();
    WriteAnalysisFile(snapshot, "S01");
    const double tOurs = Now() - t0;
    const double mb = static_cast<double>(64 * perFile * 4) / (1 << 20);
    std::printf("\n%-34s %10s %10s %10s\n", "fichier pour analyse", "Mo/s", "temps", "part de cp + sync");
    std::printf("%-34s %10.0f %9.2fs\n", "cp", mb / tCp, tCp);
    std::printf("%-34s %10.0f %9.2fs\n", "cp + sync", mb / tCpSync, tCpSync);
    char name[64];
    std::snprintf(name, sizeof name, "WriteAnalysisFile (%.0f Mo)", mb);
    std::printf("%-34s %10.0f %9.2fs %9.0f%% (de cp seul : %.0f%%)\n", name, mb / tOurs, tOurs, 100 * tCpSync / tOurs,
                100 * tCp / tOurs);

    // Text: one file of 4 million samples.
    const size_t n = 4000000;
    std::vector<float> text(n);
    for (size_t k = 0; k < n; ++k) text[k] = std::sin(0.001f * static_cast<float>(k)) * 3.7f;
    fs::create_directories(dir + "T");
    WriteSauFile(dir + "T/EAN1_S1_E1.sau", text);
    const double tFprintf = Best(1, [&] {
        std::FILE* f = std::fopen((dir + "T/fprintf.txt").c_str(), "wb");
        for (size_t k = 0; k < n; ++k)
            std::fprintf(f, "%.6f;%.6f\r\n", static_cast<double>(text[k]),
                         static_cast<double>(static_cast<float>(static_cast<double>(k) / 10000.0f)));
        std::fclose(f);
    });
    const double tText = Best(1, [&] { ExportFileToText("T", "EAN1_S1_E1.sau", snapshot, TNumberFormat()); });
    std::printf("\n%-34s %10s %10s\n", "export texte (4 M échantillons)", "temps", "rapport");
    std::printf("%-34s %9.2fs\n", "boucle fprintf", tFprintf);
    std::printf("%-34s %9.2fs %9.2fx\n", "ExportFileToText", tText, tText / tFprintf);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pexaro

int main(int argc, char** argv) {
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1024;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    pexaro::SpectrumBench();
    pexaro::ExportBench(megabytes, dir);
    return 0;
}
