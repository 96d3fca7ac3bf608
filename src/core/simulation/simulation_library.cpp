#include "core/simulation/simulation_library.h"

#include <signal.h>
#include <setjmp.h>
#include <xmmintrin.h>

#include <cstring>

#include "core/base/error.h"

namespace pexaro {

const char* const kSimulatorReady = "Simulateur prêt";

namespace {

// The call in progress in this process: where a fault or an escaped exception
// returns to, and what it said. One call at a time: the stepping is one thread.
sigjmp_buf t_return;
volatile sig_atomic_t t_inCall = 0;
char t_error[1024];

const char* FaultText(int signal) {
    switch (signal) {
        case SIGSEGV: return "violation d'accès mémoire";
        case SIGBUS: return "erreur de bus";
        case SIGFPE: return "erreur arithmétique";
        case SIGILL: return "instruction illégale";
        default: return "signal inattendu";
    }
}

extern "C" void OnFault(int signal) {
    if (!t_inCall) {
        // A fault of our own: the default action, as if nothing were installed.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    std::strncpy(t_error, FaultText(signal), sizeof t_error - 1);
    siglongjmp(t_return, 1);
}

// A fault of the library's code comes back to the call, on a stack of its own so
// that a stack overflow is caught too.
void InstallFaultHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    static char altStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = altStack;
    stack.ss_size = sizeof altStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFault;
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::sigaction(s, &action, nullptr);
}

}  // namespace

const char* SegmentName(TSimulationSegment segment) {
    switch (segment) {
        case TSimulationSegment::Init: return "INIT";
        case TSimulationSegment::Event: return "EVENT";
        default: return "FINISH";
    }
}

TSimulationLibrary::TSimulationLibrary(const std::string& path) {
    // The library's run-time may set the floating-point control to its liking when
    // it loads: its calls get that, our code keeps its own.
    hostCsr_ = _mm_getcsr();
    try {
        library_ = TDynamicLibrary(path);
    } catch (const EPexaro&) {
        message_ = "Impossible de Charger : " + path;
        return;
    }
    libraryCsr_ = _mm_getcsr();
    _mm_setcsr(hostCsr_);
    init_ = library_.Function<TSimulationEntry>("INIT");
    event_ = library_.Function<TSimulationEntry>("EVENT");
    finish_ = library_.Function<TSimulationEntry>("FINISH");
    message_ = Loaded() ? kSimulatorReady : "Impossible de Charger : \"INIT\", \"EVENT\" ou \"FINISH\"";
}

TSimulationEntry TSimulationLibrary::Entry(TSimulationSegment segment) const {
    switch (segment) {
        case TSimulationSegment::Init: return init_;
        case TSimulationSegment::Event: return event_;
        default: return finish_;
    }
}

bool TSimulationLibrary::Call(TSimulationSegment segment, int32_t* index, double* data, double* params, int32_t* state,
                              std::string& error) {
    InstallFaultHandlers();
    const TSimulationEntry entry = Entry(segment);
    const bool swapCsr = libraryCsr_ != hostCsr_;
    // The signal mask is not saved: it costs a system call per step, and the fault
    // handler runs with SA_NODEFER, so a fault leaves the mask as it was.
    if (sigsetjmp(t_return, 0) != 0) {
        t_inCall = 0;
        if (swapCsr) _mm_setcsr(hostCsr_);
        error = t_error;
        return false;
    }
    if (swapCsr) _mm_setcsr(libraryCsr_);
    t_inCall = 1;
    entry(index, data, params, state);
    t_inCall = 0;
    if (swapCsr) _mm_setcsr(hostCsr_);
    return true;
}

}  // namespace pexaro

// Called by pexaLib with the message of an exception the library's code let
// escape; never returns to it. Exported from every program that steps a library
// (see the CMake list of the simulation library).
extern "C" __attribute__((visibility("default"))) void pexaro_simulation_error(const char* message) {
    using namespace pexaro;
    if (!t_inCall) return;
    std::strncpy(t_error, message ? message : "", sizeof t_error - 1);
    t_error[sizeof t_error - 1] = '\0';
    siglongjmp(t_return, 1);
}
