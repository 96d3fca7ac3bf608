#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/adwin/rig.h"
#include "core/adwin/routines.h"
#include "core/adwin/target.h"

namespace pexaro::adwin {

// The hardware routines of one ADwin system on the virtual rig: converters,
// digital lines, counters, serial ports fed by the rig's byte streams, and silent
// CAN buses, with exactly the argument counts and result types of the compiler's
// bundled declaration files for that system (the same name takes other
// arguments on another system: Gold ADC(channel), Pro ADC(module, channel)).
// Module numbers select nothing: the rig has one bank of each kind, which every
// module of every kind reads and writes. Channel and line numbers outside the
// bank read 0 V / 0 and their writes are dropped, as the help page
// banc_virtuel.html says.
//
// The routines keep the machine's hardware state (line directions, output latch,
// multiplexers, counters, outputs waiting for P2_SYNC_ALL) in a state of their own,
// made by each call of AddHardwareRoutines: a table serves one virtual device.
// A null rig is the default rig.
void AddHardwareRoutines(TRoutineTable& table, adbasic::TSystem system, std::shared_ptr<TVirtualRig> rig);

// BaseRoutines() and the hardware of that system: the table of a virtual device.
TRoutineTable SystemRoutines(adbasic::TSystem system, std::shared_ptr<TVirtualRig> rig);

// The routines declared by the bundled files that the virtual ADwin deliberately
// does not emulate: a program that calls one is refused at load, the routine
// named in the message, rather than run on values it would not get on the rig.
const std::vector<std::string>& NotEmulatedRoutines();

// What the silent devices answer. A serial port receives only the bytes of the
// rig's stream for its channel (TVirtualRig::SerialStream), at most 64 waiting:
// without one, or once they are read, READ_FIFO and P2_READ_FIFO give −1, "FIFO
// empty", which is what a program tests before taking a byte (a byte is 0..255);
// WRITE_FIFO and P2_WRITE_FIFO give 0,
// "written", and the byte is dropped; CHECK_SHIFT_REG gives 0, "all sent". A CAN
// bus never receives either: READ_MSG and READ_MSG_CON give −1, "no new message",
// and CAN_MSG keeps what the program put there; GET_CAN_REG gives 0.
inline constexpr int32_t kSerialNothingReceived = -1;
inline constexpr int32_t kSerialWritten = 0;
inline constexpr int32_t kSerialAllSent = 0;
inline constexpr int32_t kCanNoMessage = -1;

}  // namespace pexaro::adwin
