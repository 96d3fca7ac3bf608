// Speed of the virtual ADwin, in one run against two yardsticks:
// - the demo's trial types, generated at FEG 10 kHz for the ADwin-Pro, each run for
//   60 s of virtual time as fast as possible: events/s, instructions/s and how many
//   times faster than real time (the yardstick is the real time itself);
// - the interpreter's dispatch: an event made of an integer and float loop, run by
//   the machine, against a bare C++ loop doing the same arithmetic with the same
//   32-bit wrapping and float conversions, one iteration at a time.
// CPU time is measured (fairer than wall time on a shared machine).

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/adwin/emulation.h"
#include "core/adwin/hardware_routines.h"
#include "core/adwin/rig.h"
#include "core/adwin/virtual_adwin.h"
#include "core/base/error.h"
#include "core/codegen/adbasic_generator.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "tools/adbasic/compiler.h"

namespace pexaro {
namespace {

double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const adbasic::TTarget kPro{adbasic::TSystem::Pro, adbasic::TProcessor::T9};

adbasic::TProcessImage Compile(const std::vector<std::string>& lines, const std::string& name) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    adbasic::TCompileRequest request;
    request.Source = std::filesystem::temp_directory_path().string() + "/" + name + ".BAS";
    request.Target = kPro;
    request.Process = 1;
    request.Text = text;
    adbasic::TCompilation c = adbasic::CompileSource(request, PEXARO_ADBASIC_INC_DIR);
    if (!c.Ok) {
        std::string messages;
        for (const auto& d : c.Diagnostics) messages += adbasic::ErrorFileLine(d) + "\n";
        throw EPexaro("compilation de " + name + " :\n" + messages);
    }
    return c.Image;
}

struct TRun {
    double Cpu = 0;
    long long Events = 0;
    long long Instructions = 0;
    double Seconds = 0;  // virtual
};

TRun Run(const adbasic::TProcessImage& image, double seconds, long long events = 0,
         std::shared_ptr<adwin::TVirtualRig> rig = nullptr) {
    // A program that ends (the demo's trials last 2 or 3 s) is started again on a
    // fresh machine, as a session's trials are, until the virtual time is reached.
    TRun run;
    // A remainder shorter than a millisecond holds no event of these programs.
    while (run.Seconds < seconds - 1e-3 || (events > 0 && run.Events < events)) {
        adwin::TVirtualAdwin machine(kPro, adwin::SystemRoutines(kPro.System, rig));
        machine.Boot("ADwin9.btl");
        if (!machine.LoadProcessImage(image, "bench") || !machine.StartProcess(1))
            throw EPexaro(machine.LastError().Message);
        adwin::TEmulationOptions options;
        options.Duration = events > 0 ? 0 : seconds - run.Seconds;
        options.Events = events > 0 ? events - run.Events : 0;
        const double start = CpuSeconds();
        const adwin::TEmulationResult result = adwin::RunEmulation(machine, options, nullptr);
        run.Cpu += CpuSeconds() - start;
        run.Events += result.Events;
        run.Seconds += result.Seconds;
        run.Instructions += machine.InstructionCount(1);
        if (!result.Faults.empty()) throw EPexaro(result.Faults.front().Message);
        if (events > 0) break;
    }
    return run;
}

void DemoTrialTypes() {
    TXMLDocument document;
    document.LoadFromFile(PEXARO_DEMO_PATH);
    TXMLROOTType root = document.Root();
    root.EXPERIENCE().SetFEG(10000);
    TGenerationSettings settings;  // the ADwin-Pro, process 1
    settings.AppDir = PEXARO_RESOURCES_DIR "/";
    settings.ExperimentDir = std::filesystem::temp_directory_path().string() + "/";
    std::printf("%-16s %-14s %10s %14s %9s %12s %14s %10s\n", "séquence type", "banc", "événements", "instructions",
                "CPU (s)", "évén./s", "instr./s", "× temps réel");
    for (int i = 0; i < root.ST().Count(); ++i) {
        const std::string name = root.ST().Items(i).NOM();
        const adbasic::TProcessImage image = Compile(GenerateProgramLines(root, i, settings, nullptr), name);
        // The default rig's slow sines, then the input held at 0 V: a program that waits
        // inside its events for an input (Perturbation waits for Force to drop) spends
        // the waiting time converting, as the processor would.
        auto still = std::make_shared<adwin::TVirtualRig>(adwin::TVirtualRig::Default());
        for (int n = 1; n <= adwin::TVirtualRig::kAnalogInputs; ++n)
            still->SetAnalogSource(n, adwin::TRigSource::MakeConstant(0));
        const struct {
            const char* Rig;
            std::shared_ptr<adwin::TVirtualRig> Wiring;
        } rigs[] = {{"défaut", nullptr}, {"entrées à 0 V", still}};
        for (const auto& rig : rigs) {
            const TRun run = Run(image, 60.0, 0, rig.Wiring);
            std::printf("%-16s %-14s %10lld %14lld %9.3f %12.0f %14.0f %10.0f\n", name.c_str(), rig.Rig, run.Events,
                        run.Instructions, run.Cpu, static_cast<double>(run.Events) / run.Cpu,
                        static_cast<double>(run.Instructions) / run.Cpu, run.Seconds / run.Cpu);
        }
    }
}

// The same loop in ADbasic and in C++: integer sums with wrapping, a bit mix, a
// compare and a branch, a float product and its conversion back.
const int kLoop = 1000;
const std::vector<std::string> kDispatchProgram = {
    "DIM i, a, b AS LONG", "DIM x AS FLOAT", "INIT:", "  a = 1", "  x = 0.5", "EVENT:", "  FOR i = 1 TO 1000",
    "    a = a + i * 3", "    b = b XOR a", "    IF (a > 1000000) THEN", "      a = a - 1000000", "    ENDIF",
    "    x = x * 0.999 + i", "  NEXT i", "  Par_1 = a", "  Par_2 = b", "  FPar_1 = x"};

struct TLoopState {
    int32_t a = 1, b = 0;
    float x = 0.5f;
};

__attribute__((noinline)) void BareEvent(TLoopState& s) {
    for (int32_t i = 1; i <= kLoop; ++i) {
        s.a = static_cast<int32_t>(static_cast<uint32_t>(s.a) + static_cast<uint32_t>(i) * 3u);
        s.b ^= s.a;
        if (s.a > 1000000) s.a -= 1000000;
        s.x = s.x * 0.999f + static_cast<float>(i);
    }
}

void Dispatch() {
    const long long events = 20000;
    const TRun vm = Run(Compile(kDispatchProgram, "Dispatch"), 0, events);
    TLoopState state;
    const double start = CpuSeconds();
    for (long long e = 0; e < events; ++e) BareEvent(state);
    const double bare = CpuSeconds() - start;
    std::printf("\n%-32s %12s %12s\n", "boucle de 1000 itérations", "ns/itér.", "instr./itér.");
    const double iterations = static_cast<double>(events) * kLoop;
    std::printf("%-32s %12.2f %12.1f\n", "machine virtuelle", vm.Cpu / iterations * 1e9,
                static_cast<double>(vm.Instructions) / iterations);
    std::printf("%-32s %12.2f\n", "C++ (même arithmétique)", bare / iterations * 1e9);
    std::printf("%-32s %12.2f   (objectif : 3 au plus)\n", "rapport", vm.Cpu / bare);
    std::printf("(contrôle : a=%d b=%d x=%g)\n", state.a, state.b, static_cast<double>(state.x));
}

}  // namespace
}  // namespace pexaro

int main() {
    try {
        pexaro::DemoTrialTypes();
        pexaro::Dispatch();
    } catch (const pexaro::EPexaro& e) {
        std::fprintf(stderr, "Erreur : %s\n", e.what());
        return 1;
    }
    return 0;
}
