// Analog inputs and outputs of the virtual ADwin, per system.

#include <cmath>

#include "core/adwin/hardware_state.h"

namespace pexaro::adwin::hardware {

namespace {

// A conversion takes its time on the clock (a couple of microseconds, about what
// the converters of every system need), so a program that waits inside an event
// for an input to cross a threshold sees the input move, as on the processor.
constexpr int64_t kConversionNs = 2000;

double Conversion(TVirtualProcess& p) {
    p.Spend(kConversionNs * p.Machine().TicksPerSecond() / 1'000'000'000);
    return Seconds(p);
}

// The ±10 V converters: 16-bit digits, 32768 for 0 V, 3276.8 digits per volt.
int32_t Digits16(const THardwarePtr& hw, int channel, double seconds) {
    return VoltsToDigits16(hw->Rig->AnalogIn(channel, seconds));
}

// The fast 12-bit converter of the Gold: its 12 bits left-aligned in 16, so the
// program converts them as the 16-bit ones.
int32_t Digits12(const THardwarePtr& hw, int channel, double seconds) { return Digits16(hw, channel, seconds) & 0xFFF0; }

// The Gold II's 24-bit scale (8 388 608 for 0 V): 18 useful bits, bits 0 to 5 zero.
int32_t Digits24(const THardwarePtr& hw, int channel, double seconds) {
    double v = hw->Rig->AnalogIn(channel, seconds);
    if (std::isnan(v)) v = 0;
    double d = std::round(v * 13107.2 + 131072.0);
    d = d < 0 ? 0 : d > 262143 ? 262143 : d;
    return static_cast<int32_t>(d) << 6;
}

void Dac(const THardwarePtr& hw, int32_t channel, int32_t digits) {
    hw->Rig->SetAnalogOut(channel, Digits16ToVolts(digits));
}

// The converter (1 or 2) a READADC names; −1 for another number, which reads 0.
int Converter(int32_t n) { return n == 1 || n == 2 ? n - 1 : -1; }

// Multiplexer 1 serves the odd inputs, multiplexer 2 the even ones: index i of
// multiplexer 1 is input 2i + 1, of multiplexer 2 input 2i + 2.
int MuxChannel(int mux, int32_t index) { return 2 * (index & 7) + 1 + mux; }

}  // namespace

void AddGoldAnalog(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Fn("ADC", 1, [hw](TVirtualProcess& p, const int32_t* a) { return Digits16(hw, a[0], Conversion(p)); }));
    t.Add(Fn("ADC12", 1, [hw](TVirtualProcess& p, const int32_t* a) { return Digits12(hw, a[0], Conversion(p)); }));
    // Bits 0-2: index of multiplexer 1, bits 3-5: of multiplexer 2; the gain bits
    // (6-9) are not emulated: the rig's inputs are read at gain 1.
    t.Add(Sub("SET_MUX", 1, [hw](TVirtualProcess&, const int32_t* a) {
        hw->Mux[0] = MuxChannel(0, a[0]);
        hw->Mux[1] = MuxChannel(1, a[0] >> 3);
    }));
    // Bit 0 / 1: the 16-bit converter 1 / 2; bit 3 / 4: the fast converter 1 / 2.
    t.Add(Sub("START_CONV", 1, [hw](TVirtualProcess& p, const int32_t* a) {
        const double s = Conversion(p);
        for (int k = 0; k < 2; ++k) {
            if (a[0] & (1 << k)) hw->Converted[k] = Digits16(hw, hw->Mux[k], s);
            if (a[0] & (8 << k)) hw->Fast[k] = Digits12(hw, hw->Mux[k], s);
        }
    }));
    // A conversion is done as soon as it starts on the virtual clock.
    t.Add(NoOp("WAIT_EOC", 1));
    t.Add(Fn("READADC", 1, [hw](TVirtualProcess&, const int32_t* a) {
        const int k = Converter(a[0]);
        return k < 0 ? 0 : hw->Converted[k];
    }));
    t.Add(Fn("READADC12", 1, [hw](TVirtualProcess&, const int32_t* a) {
        const int k = Converter(a[0]);
        return k < 0 ? 0 : hw->Fast[k];
    }));
    t.Add(Sub("DAC", 2, [hw](TVirtualProcess&, const int32_t* a) { Dac(hw, a[0], a[1]); }));
}

void AddGoldIIAnalog(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Fn("ADC", 1, [hw](TVirtualProcess& p, const int32_t* a) { return Digits16(hw, a[0], Conversion(p)); }));
    t.Add(Fn("ADC24", 1, [hw](TVirtualProcess& p, const int32_t* a) { return Digits24(hw, a[0], Conversion(p)); }));
    t.Add(Sub("SET_MUX1", 1, [hw](TVirtualProcess&, const int32_t* a) { hw->Mux[0] = MuxChannel(0, a[0]); }));
    t.Add(Sub("SET_MUX2", 1, [hw](TVirtualProcess&, const int32_t* a) { hw->Mux[1] = MuxChannel(1, a[0]); }));
    // Bit 0 / 1: converter 1 / 2.
    t.Add(Sub("START_CONV", 1, [hw](TVirtualProcess& p, const int32_t* a) {
        const double s = Conversion(p);
        for (int k = 0; k < 2; ++k)
            if (a[0] & (1 << k)) hw->Converted24[k] = Digits24(hw, hw->Mux[k], s);
    }));
    t.Add(NoOp("WAIT_EOC", 1));
    t.Add(Fn("READ_ADC24", 1, [hw](TVirtualProcess&, const int32_t* a) {
        const int k = Converter(a[0]);
        return k < 0 ? 0 : hw->Converted24[k];
    }));
    t.Add(Sub("DAC", 2, [hw](TVirtualProcess&, const int32_t* a) { Dac(hw, a[0], a[1]); }));
}

// Pro (I) modules, also in a Pro II rack (ADwinPro1.inc): the module comes first.
void AddProAnalog(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Fn("ADC", 2, [hw](TVirtualProcess& p, const int32_t* a) { return Digits16(hw, a[1], Conversion(p)); }));
    // Single-ended or differential: the rig gives the voltage either way.
    t.Add(NoOp("SE_DIFF", 2));
    t.Add(Sub("DAC", 3, [hw](TVirtualProcess&, const int32_t* a) { Dac(hw, a[1], a[2]); }));
}

void AddProIIAnalog(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Fn("P2_ADC", 2, [hw](TVirtualProcess& p, const int32_t* a) { return Digits16(hw, a[1], Conversion(p)); }));
    t.Add(NoOp("P2_SE_DIFF", 2));
    t.Add(NoOp("P2_SET_AVERAGE_FILTER", 2));
    t.Add(Sub("P2_DAC", 3, [hw](TVirtualProcess&, const int32_t* a) { Dac(hw, a[1], a[2]); }));
    // Waits for P2_SYNC_ALL; a second write before it replaces the first.
    t.Add(Sub("P2_WRITE_DAC", 3, [hw](TVirtualProcess&, const int32_t* a) {
        const int32_t channel = a[1];
        if (channel < 1 || channel > TVirtualRig::kAnalogOutputs) return;
        hw->Pending[static_cast<size_t>(channel - 1)] = Digits16ToVolts(a[2]);
        hw->PendingMask |= uint32_t{1} << (channel - 1);
    }));
    // Every module takes part in the synchronisation: there is one bank.
    t.Add(NoOp("P2_SYNC_ENABLE", 2));
    t.Add(Sub("P2_SYNC_ALL", 1, [hw](TVirtualProcess&, const int32_t*) {
        for (int n = 1; n <= TVirtualRig::kAnalogOutputs; ++n)
            if (hw->PendingMask & (uint32_t{1} << (n - 1))) hw->Rig->SetAnalogOut(n, hw->Pending[static_cast<size_t>(n - 1)]);
        hw->PendingMask = 0;
    }));
}

}  // namespace pexaro::adwin::hardware
