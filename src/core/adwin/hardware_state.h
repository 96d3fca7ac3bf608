#pragma once

// Inside the hardware routines only: the virtual machine's hardware state and the
// helpers the routine files share.

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "core/adwin/device.h"
#include "core/adwin/rig.h"
#include "core/adwin/routines.h"
#include "core/adwin/virtual_adwin.h"
#include "core/adwin/virtual_process.h"

namespace pexaro::adwin::hardware {

// Virtual time of a routine's call, in seconds.
inline double Seconds(TVirtualProcess& p) {
    return static_cast<double>(p.Now()) / static_cast<double>(p.Machine().TicksPerSecond());
}

// The state the routines of one table share.
struct THardware {
    explicit THardware(std::shared_ptr<TVirtualRig> rig) : Rig(std::move(rig)) {}

    std::shared_ptr<TVirtualRig> Rig;

    // Digital lines, bit k = line k + 1: direction (1 = output, all inputs at boot)
    // and the output latch, which output lines show.
    uint32_t Outputs = 0;
    uint32_t Latch = 0;
    // P2_DIG_WRITE_LATCH waits for P2_DIG_LATCH, which also latches the inputs.
    uint32_t WriteLatch = 0;
    uint32_t ReadLatch = 0;
    // DIGIN_EDGE: the lines as the last call of each kind (0 falling, 1 rising) saw them.
    std::array<bool, 2> EdgeSeen{};
    std::array<uint32_t, 2> EdgeLast{};

    // Step-by-step conversion: the channel each multiplexer selects and the last
    // conversion of each converter (16-bit, fast 12-bit, 24-bit).
    std::array<int, 2> Mux{{1, 2}};
    std::array<int32_t, 2> Converted{{32768, 32768}};
    std::array<int32_t, 2> Fast{{32768, 32768}};
    std::array<int32_t, 2> Converted24{{1 << 23, 1 << 23}};

    // P2_WRITE_DAC values waiting for P2_SYNC_ALL.
    std::array<double, TVirtualRig::kAnalogOutputs> Pending{};
    uint32_t PendingMask = 0;

    struct TCounter {
        bool Enabled = false;
        int64_t Base = 0;   // counts up to Since
        int64_t Since = 0;  // processor units
        int32_t Latched = 0;
    };
    std::array<TCounter, TVirtualRig::kCounters> Counters{};

    // The bytes of each serial port's stream already read or lost.
    std::array<uint64_t, TVirtualRig::kSerialPorts> SerialTaken{};

    // What the lines read: output lines their latch, input lines the rig.
    uint32_t InputWord(double seconds) const {
        uint32_t word = Latch & Outputs;
        for (int line = 1; line <= TVirtualRig::kDigitalLines; ++line) {
            const uint32_t bit = uint32_t{1} << (line - 1);
            if ((Outputs & bit) == 0 && Rig->DigitalIn(line, seconds)) word |= bit;
        }
        return word;
    }
    // The output lines to the rig, all at once; an input line shows 0.
    void Publish() { Rig->SetDigitalOuts(Outputs & Latch); }
    void SetLatch(uint32_t latch) {
        Latch = latch;
        Publish();
    }
    void SetDirections(uint32_t outputs) {
        Outputs = outputs;
        Publish();
    }
    // Lines first..first+count−1 (0-based) set to output or input as `output` says.
    void SetGroup(int first, int count, bool output) {
        for (int k = first; k < first + count && k < 32; ++k) {
            const uint32_t bit = uint32_t{1} << k;
            if (output) Outputs |= bit;
            else Outputs &= ~bit;
        }
    }

    // Counter n (1-based) at `now`; 0 for another number.
    int64_t CounterValue(int n, int64_t now, int64_t ticksPerSecond) const {
        if (n < 1 || n > TVirtualRig::kCounters) return 0;
        const TCounter& c = Counters[static_cast<size_t>(n - 1)];
        if (!c.Enabled || now <= c.Since) return c.Base;
        const double counts =
            std::floor(Rig->CounterRate(n) * static_cast<double>(now - c.Since) / static_cast<double>(ticksPerSecond));
        return c.Base + (counts >= 9.0e18 ? int64_t{9'000'000'000'000'000'000} : static_cast<int64_t>(counts));
    }
};

using THardwarePtr = std::shared_ptr<THardware>;

inline constexpr int kMaxArgs = 8;

// A SUB whose arguments are all LONG: f(process, args).
template <typename F>
TSystemRoutine Sub(const char* name, int argc, F f) {
    return {name, argc, TRoutineResult::None, [f, argc](TVirtualProcess& p, const TValue* a, TValue&) {
                int32_t v[kMaxArgs] = {};
                for (int i = 0; i < argc; ++i)
                    if (!ArgLong(p, a[i], v[i])) return false;
                f(p, v);
                return true;
            }};
}

// A FUNCTION ... AS LONG whose arguments are all LONG: f(process, args) gives the result.
template <typename F>
TSystemRoutine Fn(const char* name, int argc, F f) {
    return {name, argc, TRoutineResult::Long, [f, argc](TVirtualProcess& p, const TValue* a, TValue& r) {
                int32_t v[kMaxArgs] = {};
                for (int i = 0; i < argc; ++i)
                    if (!ArgLong(p, a[i], v[i])) return false;
                r = TValue::Long(f(p, v));
                return true;
            }};
}

// Accepted and without effect.
inline TSystemRoutine NoOp(const char* name, int argc) {
    return {name, argc, TRoutineResult::None, [](TVirtualProcess&, const TValue*, TValue&) { return true; }};
}

// A FUNCTION that always gives the same answer.
inline TSystemRoutine Answer(const char* name, int argc, int32_t value) {
    return {name, argc, TRoutineResult::Long, [value](TVirtualProcess&, const TValue*, TValue& r) {
                r = TValue::Long(value);
                return true;
            }};
}

// The routine files; `m` is the number of leading module arguments a system's
// routines take (0 on Gold and Gold II, 1 for the modules of Pro and Pro II).
void AddGoldAnalog(TRoutineTable& t, const THardwarePtr& hw);
void AddGoldIIAnalog(TRoutineTable& t, const THardwarePtr& hw);
void AddProAnalog(TRoutineTable& t, const THardwarePtr& hw);
void AddProIIAnalog(TRoutineTable& t, const THardwarePtr& hw);

void AddGoldDigital(TRoutineTable& t, const THardwarePtr& hw);
void AddGoldIIDigital(TRoutineTable& t, const THardwarePtr& hw);
void AddProDigital(TRoutineTable& t, const THardwarePtr& hw);
void AddProIIDigital(TRoutineTable& t, const THardwarePtr& hw);

void AddGoldCounters(TRoutineTable& t, const THardwarePtr& hw);
void AddGoldIICounters(TRoutineTable& t, const THardwarePtr& hw);
void AddProIICounters(TRoutineTable& t, const THardwarePtr& hw);

}  // namespace pexaro::adwin::hardware
