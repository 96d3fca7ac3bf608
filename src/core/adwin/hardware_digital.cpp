// Digital lines and counters of the virtual ADwin, per system. Lines are the
// hardware's 0..31 here (line n of the workstation is bit n − 1); a line set as
// output reads back its latch, an input line reads the rig.

#include "core/adwin/hardware_state.h"

namespace pexaro::adwin::hardware {

namespace {

bool IsLine(int32_t bit) { return bit >= 0 && bit <= 31; }
uint32_t Bit(int32_t bit) { return uint32_t{1} << bit; }
int32_t Word(uint32_t w) { return static_cast<int32_t>(w); }

void SetLine(const THardwarePtr& hw, int32_t bit, bool on) {
    if (!IsLine(bit)) return;
    hw->SetLatch(on ? hw->Latch | Bit(bit) : hw->Latch & ~Bit(bit));
}

int32_t ReadLine(const THardwarePtr& hw, TVirtualProcess& p, int32_t bit) {
    return IsLine(bit) && (hw->InputWord(Seconds(p)) & Bit(bit)) != 0 ? 1 : 0;
}

// The lines that changed since the last call of the same kind: edge 0 the
// falling ones, any other value the rising ones. The first call of a kind sees
// no edge. Changes between two calls that cancel out are not seen.
int32_t Edges(const THardwarePtr& hw, TVirtualProcess& p, int32_t edge) {
    const size_t k = edge == 0 ? 0 : 1;
    const uint32_t now = hw->InputWord(Seconds(p));
    const uint32_t last = hw->EdgeSeen[k] ? hw->EdgeLast[k] : now;
    hw->EdgeSeen[k] = true;
    hw->EdgeLast[k] = now;
    return Word(k == 0 ? last & ~now : ~last & now);
}

// One bit per group of 8 lines (bits 0-3), 1 = output: CONF_DIO and P2_DIGPROG.
void GroupsOf8(const THardwarePtr& hw, int32_t pattern) {
    for (int g = 0; g < 4; ++g) hw->SetGroup(8 * g, 8, (pattern >> g) & 1);
    hw->Publish();
}

// One bit per group of 4 lines (bits 0-3) from line `first`: DIGPROG1 (0-15), DIGPROG2 (16-31).
void GroupsOf4(const THardwarePtr& hw, int first, int32_t pattern) {
    for (int g = 0; g < 4; ++g) hw->SetGroup(first + 4 * g, 4, (pattern >> g) & 1);
    hw->Publish();
}

}  // namespace

void AddGoldDigital(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Sub("CONF_DIO", 1, [hw](TVirtualProcess&, const int32_t* a) { GroupsOf8(hw, a[0]); }));
    // DIGIN_WORD and DIGOUT_WORD take the whole bank, bit k for line k, as SET_DIGOUT
    // numbers the lines (the library reads lines 0-15 from DIGIN_WORD); what the Gold
    // does with the lines beyond 16 is not established.
    t.Add(Fn("DIGIN_WORD", 0, [hw](TVirtualProcess& p, const int32_t*) { return Word(hw->InputWord(Seconds(p))); }));
    t.Add(Sub("DIGOUT_WORD", 1, [hw](TVirtualProcess&, const int32_t* a) { hw->SetLatch(static_cast<uint32_t>(a[0])); }));
    t.Add(Sub("SET_DIGOUT", 1, [hw](TVirtualProcess&, const int32_t* a) { SetLine(hw, a[0], true); }));
    t.Add(Sub("CLEAR_DIGOUT", 1, [hw](TVirtualProcess&, const int32_t* a) { SetLine(hw, a[0], false); }));
}

void AddGoldIIDigital(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Sub("CONF_DIO", 1, [hw](TVirtualProcess&, const int32_t* a) { GroupsOf8(hw, a[0]); }));
    t.Add(Sub("DIGOUT", 2, [hw](TVirtualProcess&, const int32_t* a) { SetLine(hw, a[0], a[1] != 0); }));
    t.Add(Fn("DIGIN", 1, [hw](TVirtualProcess& p, const int32_t* a) { return ReadLine(hw, p, a[0]); }));
    t.Add(Fn("DIGIN_LONG", 0, [hw](TVirtualProcess& p, const int32_t*) { return Word(hw->InputWord(Seconds(p))); }));
    t.Add(Sub("DIGOUT_BITS", 2, [hw](TVirtualProcess&, const int32_t* a) {
        hw->SetLatch((hw->Latch | static_cast<uint32_t>(a[0])) & ~static_cast<uint32_t>(a[1]));
    }));
    t.Add(Fn("DIGIN_EDGE", 1, [hw](TVirtualProcess& p, const int32_t* a) { return Edges(hw, p, a[0]); }));
    t.Add(Fn("DIGIN_WORD1", 0, [hw](TVirtualProcess& p, const int32_t*) {
        return Word(hw->InputWord(Seconds(p)) & 0xFFFFu);
    }));
}

// Pro (I) modules, also in a Pro II rack (ADwinPro1.inc).
void AddProDigital(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Sub("DIGPROG1", 2, [hw](TVirtualProcess&, const int32_t* a) { GroupsOf4(hw, 0, a[1]); }));
    t.Add(Sub("DIGPROG2", 2, [hw](TVirtualProcess&, const int32_t* a) { GroupsOf4(hw, 16, a[1]); }));
    t.Add(Fn("DIGIN_WORD1", 1, [hw](TVirtualProcess& p, const int32_t*) {
        return Word(hw->InputWord(Seconds(p)) & 0xFFFFu);
    }));
    t.Add(Fn("DIGIN_WORD2", 1, [hw](TVirtualProcess& p, const int32_t*) {
        return Word(hw->InputWord(Seconds(p)) >> 16);
    }));
    t.Add(Sub("DIGOUT_WORD1", 2, [hw](TVirtualProcess&, const int32_t* a) {
        hw->SetLatch((hw->Latch & 0xFFFF0000u) | (static_cast<uint32_t>(a[1]) & 0xFFFFu));
    }));
    t.Add(Sub("DIGOUT_WORD2", 2, [hw](TVirtualProcess&, const int32_t* a) {
        hw->SetLatch((hw->Latch & 0xFFFFu) | (static_cast<uint32_t>(a[1]) << 16));
    }));
    // Written at once: SYNCALL, which would wait for it, is without effect here.
    t.Add(Sub("DIG_WRITELATCH32", 2, [hw](TVirtualProcess&, const int32_t* a) {
        hw->SetLatch(static_cast<uint32_t>(a[1]));
    }));
}

void AddProIIDigital(TRoutineTable& t, const THardwarePtr& hw) {
    // The CPU's own lines are the same bank: one bit per line, 1 = output.
    t.Add(Sub("CPU_DIG_IO_CONFIG", 1, [hw](TVirtualProcess&, const int32_t* a) {
        hw->SetDirections(static_cast<uint32_t>(a[0]));
    }));
    t.Add(Sub("CPU_DIGOUT", 2, [hw](TVirtualProcess&, const int32_t* a) { SetLine(hw, a[0], a[1] != 0); }));

    t.Add(Sub("P2_DIGPROG", 2, [hw](TVirtualProcess&, const int32_t* a) { GroupsOf8(hw, a[1]); }));
    t.Add(Sub("P2_DIGOUT", 3, [hw](TVirtualProcess&, const int32_t* a) { SetLine(hw, a[1], a[2] != 0); }));
    t.Add(Sub("P2_DIGOUT_LONG", 2, [hw](TVirtualProcess&, const int32_t* a) {
        hw->SetLatch(static_cast<uint32_t>(a[1]));
    }));
    t.Add(Fn("P2_DIGIN_LONG", 1, [hw](TVirtualProcess& p, const int32_t*) { return Word(hw->InputWord(Seconds(p))); }));
    t.Add(Fn("P2_DIGIN_EDGE", 2, [hw](TVirtualProcess& p, const int32_t* a) { return Edges(hw, p, a[1]); }));
    t.Add(Sub("P2_DIG_WRITE_LATCH", 2, [hw](TVirtualProcess&, const int32_t* a) {
        hw->WriteLatch = static_cast<uint32_t>(a[1]);
    }));
    // The inputs are latched as they stand, then the outputs take the write latch.
    t.Add(Sub("P2_DIG_LATCH", 1, [hw](TVirtualProcess& p, const int32_t*) {
        hw->ReadLatch = hw->InputWord(Seconds(p));
        hw->SetLatch(hw->WriteLatch);
    }));
    t.Add(Fn("P2_DIG_READ_LATCH", 1, [hw](TVirtualProcess&, const int32_t*) { return Word(hw->ReadLatch); }));
    // The lines whose bit is 1 go to 0.
    t.Add(Sub("P2_DIGOUT_RESET", 2, [hw](TVirtualProcess&, const int32_t* a) {
        hw->SetLatch(hw->Latch & ~static_cast<uint32_t>(a[1]));
    }));
}

// ---------------------------------------------------------------------------
// Counters 1..4: bit k of a pattern is counter k + 1. A counter counts at the
// rig's rate while enabled; the pattern of CNT_ENABLE gives every counter's state
// (0 stops it, keeping its count). The mode and input settings are accepted
// without effect: every counter counts up.

namespace {

int64_t Ticks(TVirtualProcess& p) { return p.Machine().TicksPerSecond(); }

void Enable(const THardwarePtr& hw, TVirtualProcess& p, int32_t pattern) {
    const int64_t now = p.Now();
    for (int n = 1; n <= TVirtualRig::kCounters; ++n) {
        auto& c = hw->Counters[static_cast<size_t>(n - 1)];
        const bool on = (pattern >> (n - 1)) & 1;
        if (on == c.Enabled) continue;
        c.Base = hw->CounterValue(n, now, Ticks(p));
        c.Since = now;
        c.Enabled = on;
    }
}

void Clear(const THardwarePtr& hw, TVirtualProcess& p, int32_t pattern) {
    for (int n = 1; n <= TVirtualRig::kCounters; ++n)
        if ((pattern >> (n - 1)) & 1) {
            auto& c = hw->Counters[static_cast<size_t>(n - 1)];
            c.Base = 0;
            c.Since = p.Now();
        }
}

void Latch(const THardwarePtr& hw, TVirtualProcess& p, int32_t pattern) {
    for (int n = 1; n <= TVirtualRig::kCounters; ++n)
        if ((pattern >> (n - 1)) & 1)
            hw->Counters[static_cast<size_t>(n - 1)].Latched = Wrap(hw->CounterValue(n, p.Now(), Ticks(p)));
}

int32_t Read(const THardwarePtr& hw, TVirtualProcess& p, int32_t counter) {
    return Wrap(hw->CounterValue(counter, p.Now(), Ticks(p)));
}

int32_t ReadLatch(const THardwarePtr& hw, int32_t counter) {
    return counter >= 1 && counter <= TVirtualRig::kCounters ? hw->Counters[static_cast<size_t>(counter - 1)].Latched : 0;
}

}  // namespace

void AddGoldCounters(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Sub("CNT_ENABLE", 1, [hw](TVirtualProcess& p, const int32_t* a) { Enable(hw, p, a[0]); }));
    t.Add(Sub("CNT_CLEAR", 1, [hw](TVirtualProcess& p, const int32_t* a) { Clear(hw, p, a[0]); }));
    // No preset value is known: the counters are set to 0, as CNT_CLEAR does.
    t.Add(Sub("CNT_SET", 1, [hw](TVirtualProcess& p, const int32_t* a) { Clear(hw, p, a[0]); }));
    t.Add(NoOp("CNT_MODE", 2));
    t.Add(NoOp("CNT_INPUTMODE", 2));
    t.Add(Sub("CNT_LATCH", 1, [hw](TVirtualProcess& p, const int32_t* a) { Latch(hw, p, a[0]); }));
    t.Add(Fn("CNT_READLATCH", 1, [hw](TVirtualProcess&, const int32_t* a) { return ReadLatch(hw, a[0]); }));
}

void AddGoldIICounters(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Sub("CNT_ENABLE", 1, [hw](TVirtualProcess& p, const int32_t* a) { Enable(hw, p, a[0]); }));
    t.Add(Sub("CNT_CLEAR", 1, [hw](TVirtualProcess& p, const int32_t* a) { Clear(hw, p, a[0]); }));
    t.Add(NoOp("CNT_MODE", 2));
    t.Add(Fn("CNT_READ", 1, [hw](TVirtualProcess& p, const int32_t* a) { return Read(hw, p, a[0]); }));
    t.Add(Sub("CNT_LATCH", 1, [hw](TVirtualProcess& p, const int32_t* a) { Latch(hw, p, a[0]); }));
    t.Add(Fn("CNT_READ_LATCH", 1, [hw](TVirtualProcess&, const int32_t* a) { return ReadLatch(hw, a[0]); }));
    t.Add(NoOp("CNT_SE_DIFF", 1));
}

void AddProIICounters(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(Sub("P2_CNT_ENABLE", 2, [hw](TVirtualProcess& p, const int32_t* a) { Enable(hw, p, a[1]); }));
    t.Add(Sub("P2_CNT_CLEAR", 2, [hw](TVirtualProcess& p, const int32_t* a) { Clear(hw, p, a[1]); }));
    t.Add(Sub("P2_CNT_LATCH", 2, [hw](TVirtualProcess& p, const int32_t* a) { Latch(hw, p, a[1]); }));
    t.Add(NoOp("P2_CNT_MODE", 3));
    t.Add(Fn("P2_CNT_READ", 2, [hw](TVirtualProcess& p, const int32_t* a) { return Read(hw, p, a[1]); }));
    t.Add(Fn("P2_CNT_READ_LATCH", 2, [hw](TVirtualProcess&, const int32_t* a) { return ReadLatch(hw, a[1]); }));
}

}  // namespace pexaro::adwin::hardware
