#include "core/adwin/hardware_routines.h"

#include "core/adwin/hardware_state.h"

namespace pexaro::adwin {

namespace {

using namespace hardware;

// A port's receive FIFO: bytes that arrive while it is full are lost, the
// oldest first, as a program that reads too slowly loses them on the rig.
constexpr uint64_t kSerialFifoBytes = 64;

// The next byte waiting on a serial channel at that time, or "nothing received".
int32_t ReadSerial(THardware& hw, int channel, double seconds) {
    if (channel < 1 || channel > TVirtualRig::kSerialPorts) return kSerialNothingReceived;
    const TSerialStream& stream = hw.Rig->SerialStream(channel);
    uint64_t& taken = hw.SerialTaken[static_cast<size_t>(channel - 1)];
    const uint64_t arrived = stream.ArrivedBy(seconds);
    if (arrived > taken + kSerialFifoBytes) taken = arrived - kSerialFifoBytes;
    if (taken >= arrived) return kSerialNothingReceived;
    return stream.Byte(taken++);
}

// Serial ports whose partner is the rig's byte stream, when it has one: `m`
// leading module arguments (0 on Gold and Gold II, 1 on Pro modules). What is
// written is dropped.
void AddSerial(TRoutineTable& t, int m, const THardwarePtr& hw) {
    t.Add(NoOp("RS_INIT", 6 + m));
    t.Add(NoOp("RS_RESET", m));
    t.Add(Answer("WRITE_FIFO", 2 + m, kSerialWritten));
    t.Add(Fn("READ_FIFO", 1 + m,
             [hw, m](TVirtualProcess& p, const int32_t* v) { return ReadSerial(*hw, v[m], Seconds(p)); }));
    t.Add(Answer("CHECK_SHIFT_REG", 1 + m, kSerialAllSent));
    t.Add(NoOp("RS485_SEND", 2 + m));
}

void AddProIISerial(TRoutineTable& t, const THardwarePtr& hw) {
    t.Add(NoOp("P2_RS_INIT", 7));
    t.Add(NoOp("P2_RS_RESET", 1));
    t.Add(Answer("P2_WRITE_FIFO", 3, kSerialWritten));
    t.Add(Fn("P2_READ_FIFO", 2,
             [hw](TVirtualProcess& p, const int32_t* v) { return ReadSerial(*hw, v[1], Seconds(p)); }));
}

// A CAN bus without a partner: `m` leading arguments (the CAN number on the Gold
// and Gold II, module and CAN number on Pro modules). CAN_MSG is the program's
// own: bytes 1-8, length in 9. The rate setting answers the rate asked for.
void AddCan(TRoutineTable& t, int m) {
    t.Add(NoOp("INIT_CAN", m));
    t.Add(NoOp("SET_CAN_REG", 2 + m));
    t.Add(Answer("GET_CAN_REG", 1 + m, 0));
    t.Add(Fn("SET_CAN_BAUDRATE", 1 + m, [m](TVirtualProcess&, const int32_t* v) { return v[m]; }));
    t.Add(NoOp("EN_RECEIVE", 3 + m));
    t.Add(NoOp("EN_TRANSMIT", 3 + m));
    t.Add(NoOp("TRANSMIT", 2 + m));
    t.Add(Answer("READ_MSG", 1 + m, kCanNoMessage));
    t.Add(Answer("READ_MSG_CON", 1 + m, kCanNoMessage));
    t.AddVariable({"CAN_MSG", TCellType::Long, 0, 9});
}

// Synchronisation and LEDs of the Pro (I) modules: the virtual clock has nothing to wait for.
void AddProCommon(TRoutineTable& t) {
    t.Add(NoOp("SYNCALL", 0));
    t.Add(NoOp("SYNCENABLE", 3));
    t.Add(NoOp("SETLED", 3));
}

}  // namespace

void AddHardwareRoutines(TRoutineTable& t, adbasic::TSystem system, std::shared_ptr<TVirtualRig> rig) {
    if (!rig) rig = std::make_shared<TVirtualRig>(TVirtualRig::Default());
    const THardwarePtr hw = std::make_shared<THardware>(std::move(rig));
    switch (system) {
        case adbasic::TSystem::Gold:  // Gold/System.inc, ADWGCAN.INC
            t.Add(NoOp("RESET_EVENT", 0));
            AddGoldAnalog(t, hw);
            AddGoldDigital(t, hw);
            AddGoldCounters(t, hw);
            AddSerial(t, 0, hw);
            AddCan(t, 1);
            break;
        case adbasic::TSystem::GoldII:  // ADwinGoldII.inc
            AddGoldIIAnalog(t, hw);
            AddGoldIIDigital(t, hw);
            AddGoldIICounters(t, hw);
            AddSerial(t, 0, hw);
            AddCan(t, 1);
            break;
        case adbasic::TSystem::Pro:  // ADWINPRO.INC, ADWPAD.INC, ADWPDA.INC, ADWPDIO.INC, ADWPEXT.INC
            AddProCommon(t);
            AddProAnalog(t, hw);
            AddProDigital(t, hw);
            AddSerial(t, 1, hw);
            AddCan(t, 2);
            break;
        case adbasic::TSystem::ProII:  // ProII/System.inc, ADwinPro1.inc, ADwinPro2.inc
            AddProCommon(t);
            AddProAnalog(t, hw);
            AddProDigital(t, hw);
            AddSerial(t, 1, hw);
            AddCan(t, 2);
            AddProIIAnalog(t, hw);
            AddProIIDigital(t, hw);
            AddProIICounters(t, hw);
            AddProIISerial(t, hw);
            t.Add(NoOp("P2_SET_LED", 2));
            break;
    }
}

TRoutineTable SystemRoutines(adbasic::TSystem system, std::shared_ptr<TVirtualRig> rig) {
    TRoutineTable t = BaseRoutines();
    AddHardwareRoutines(t, system, std::move(rig));
    return t;
}

const std::vector<std::string>& NotEmulatedRoutines() {
    static const std::vector<std::string> names = {
        // Raw memory of the ADwin: nothing behind the addresses here.
        "PEEK", "POKE",
        // Pro II bursts and packed outputs: sample sequences in module memory.
        "P2_BURST_INIT", "P2_BURST_START", "P2_BURST_READ_UNPACKED1", "P2_DAC8_PACKED",
    };
    return names;
}

}  // namespace pexaro::adwin
