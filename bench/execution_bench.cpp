// What recording costs a run: 16 channels at 10 kHz drained from their FIFOs and
// written to .sau files as a run does (every 10 ms of the run's clock), against
// writing the same bytes to the same number of files with fwrite, in one run.
// The program's own events are measured apart (the same run without drains) and
// taken off, so what remains is the PC's share. Then a 10-minute session of the
// same recording, to see that memory stays flat (buffers per drain, not per run).
// CPU time is measured (fairer than wall time on a shared machine).

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/adwin/emulation.h"
#include "core/adwin/hardware_routines.h"
#include "core/adwin/virtual_adwin.h"
#include "core/base/error.h"
#include "core/samples/sau_file.h"
#include "tools/adbasic/compiler.h"

namespace pexaro {
namespace {

constexpr int kChannels = 16;
constexpr double kSeconds = 60;

double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const adbasic::TTarget kPro{adbasic::TSystem::Pro, adbasic::TProcessor::T9};

// 10 kHz on T9; each event puts a value in each of the 16 FIFOs when it has room,
// as the generated transfers do.
adbasic::TProcessImage Recorder() {
    std::string text = "DIM v AS FLOAT\r\n";
    for (int k = 1; k <= kChannels; ++k) text += "DIM DATA_" + std::to_string(k) + "[2000] AS FLOAT AS FIFO\r\n";
    text += "INIT:\r\n  Processdelay = 4000\r\nEVENT:\r\n  v = v + 0.001\r\n";
    for (int k = 1; k <= kChannels; ++k)
        text += "  IF (FIFO_EMPTY(" + std::to_string(k) + ") > 0) THEN DATA_" + std::to_string(k) + " = v\r\n";
    adbasic::TCompileRequest request;
    request.Source = "/bench/Recorder.BAS";
    request.Target = kPro;
    request.Process = 1;
    request.Text = text;
    adbasic::TCompilation c = adbasic::CompileSource(request, PEXARO_ADBASIC_INC_DIR);
    if (!c.Ok) throw EPexaro("le programme du banc d'essai ne se compile pas");
    return c.Image;
}

struct TRun {
    double Cpu = 0;
    long long Values = 0;
    double FirstMiB = 0, LastMiB = 0;
};

TRun Run(const adbasic::TProcessImage& image, double seconds, double drainPeriod, const std::string& recordDir) {
    adwin::TVirtualAdwin machine(kPro, adwin::SystemRoutines(kPro.System, nullptr));
    machine.Boot("ADwin9.btl");
    if (!machine.LoadProcessImage(image, "Recorder") || !machine.StartProcess(1))
        throw EPexaro(machine.LastError().Message);
    adwin::TEmulationOptions options;
    options.Duration = seconds;
    options.DrainPeriod = drainPeriod;
    options.RecordDir = recordDir;
    TRun run;
    const double start = CpuSeconds();
    const adwin::TEmulationResult result = adwin::RunEmulation(machine, options, [&](const adwin::TEmulationSecond& s) {
        if (s.Second == 10) run.FirstMiB = ResidentMiB();
        run.LastMiB = ResidentMiB();
    });
    run.Cpu = CpuSeconds() - start;
    for (const adwin::TFifoLevel& f : result.Fifos) run.Values += f.Taken;
    return run;
}

// The yardstick: the same bytes in the same pieces (one drain's worth per channel) through fwrite.
double WriteSameBytes(const std::string& dir, long long valuesPerChannel, long long perDrain) {
    std::vector<float> block(static_cast<size_t>(perDrain), 0.5f);
    const double start = CpuSeconds();
    std::vector<std::FILE*> files;
    for (int k = 1; k <= kChannels; ++k)
        files.push_back(std::fopen((dir + "/raw_" + std::to_string(k) + ".sau").c_str(), "wb"));
    for (long long done = 0; done < valuesPerChannel; done += perDrain)
        for (std::FILE* f : files) {
            const std::string bytes = SauBytes(block.data(), block.size());
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        }
    for (std::FILE* f : files) std::fclose(f);
    return CpuSeconds() - start;
}

}  // namespace
}  // namespace pexaro

int main() {
    using namespace pexaro;
    try {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/pexaro_execution_bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const adbasic::TProcessImage image = Recorder();
        // Without drains the FIFOs fill and the program skips its writes: its own cost alone.
        const TRun program = Run(image, kSeconds, 1e9, "");
        const TRun recorded = Run(image, kSeconds, 0.01, dir);
        const double pcShare = recorded.Cpu - program.Cpu;
        const double yardstick = WriteSameBytes(dir, recorded.Values / kChannels, 100);
        std::printf("16 voies à 10 kHz pendant %.0f s (%lld valeurs, %.1f Mo)\n", kSeconds, recorded.Values,
                    static_cast<double>(recorded.Values) * 4 / 1e6);
        std::printf("%-44s %8.3f s CPU\n", "programme seul (ADwin virtuel)", program.Cpu);
        std::printf("%-44s %8.3f s CPU\n", "programme + vidage des FIFO + écriture .sau", recorded.Cpu);
        std::printf("%-44s %8.3f s CPU = %.2f %% d'un cœur (objectif : < 10 %%)\n", "part du PC (vidage + écriture)",
                    pcShare, 100 * pcShare / kSeconds);
        std::printf("%-44s %8.3f s CPU   rapport %.2f\n", "mêmes octets par fwrite (étalon)", yardstick,
                    pcShare / yardstick);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const TRun session = Run(image, 600, 0.01, dir);
        std::printf("séance de 10 min enregistrée : mémoire résidente %.1f Mio à 10 s, %.1f Mio à 600 s\n",
                    session.FirstMiB, session.LastMiB);
        std::filesystem::remove_all(dir);
    } catch (const EPexaro& e) {
        std::fprintf(stderr, "Erreur : %s\n", e.what());
        return 1;
    }
    return 0;
}
