#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/adwin/device.h"
#include "core/system/system_traits.h"

namespace pexaro::monitor {

using adwin::TAdwinDevice;

// The calibration process's global parameters: what the PC asks through each.
enum TCalibrationPar : int {
    kParAnalogIn = 1,        // input number to read, 0 once answered
    kParAnalogRaw = 2,       // its 16-bit reading
    kParDigitalIn = 3,       // mask of the line to read, 0 once answered
    kParDigitalState = 4,    // non-zero when that line is high
    kParAnalogOut = 5,       // output number to write, 0 once written
    kParAnalogOutRaw = 6,    // its 16-bit value
    kParDigitalOut = 7,      // line − 1 to write, −1 once written
    kParDigitalOutValue = 8, // 0 or 1
    kParSetUp = 9,           // 1: set the lines' directions from Par_10 and Par_11
    kParLinesLow = 10,
    kParLinesHigh = 11,
    kParDifferential = 12,
    kParOutputLines = 13,    // the digital outputs' state, bit n − 1 for line n
    kParGain = 14,
};

// Bit n − 1 for every digital output n; numbers outside 1..32 name no line and add nothing.
uint32_t OutputLineMask(const std::vector<int>& outputs);
// One bit per group of 8 lines holding an output: 1 (lines 1-8), 2 (9-16), 4 (17-24), 8 (above 24).
int32_t OutputGroupsOf8(const std::vector<int>& outputs);

// Writes the set-up parameters of a system's calibration process before it
// starts: the inputs' mode and the output lines for the two-bank systems, the
// groups of 8 for the Pro II, nothing where the directions are fixed.
void WriteSetUp(TAdwinDevice& device, TDigitalSetup setup, bool differential, const std::vector<int>& outputs);

// The monitor's clock: a real system runs on its own while the PC waits; the
// virtual one only moves when told to.
class TMonitorClock {
public:
    virtual ~TMonitorClock() = default;
    // Lets the system run while the PC waits for its answer; false once the PC
    // has waited long enough to give up (`attempt` counts from 0).
    virtual bool AwaitAnswer(long long attempt) = 0;
    // Returns `seconds` after the first call (the monitor's steps).
    virtual void WaitUntil(double seconds) = 0;
};

// The exchanges with a running calibration process, one parameter protocol for
// every system. A process that neither answers nor stops makes a call throw
// EPexaro instead of holding the monitor for ever.
class TCalibrationLink {
public:
    TCalibrationLink(TAdwinDevice& device, TMonitorClock& clock, int process);

    int32_t ReadAnalog(int numero, int gain);
    int ReadDigital(int numero);
    // Whether the process holds digital output `numero` high.
    int DigitalOutputState(int numero);
    // Each write waits until the process has taken it: two outputs changed in
    // one step would otherwise overwrite each other's request.
    void WriteAnalog(int numero, int32_t raw);
    void WriteDigital(int numero, int value);

private:
    void Await(int par, int32_t idle);

    TAdwinDevice& device_;
    TMonitorClock& clock_;
    int process_;
};

// "Erreur ADWinPro - Erreur dans la fonction  "…" avec le message "…"", with the
// device's own detailed message after it when it says more.
std::string AdwinErrorMessage(const TAdwinDevice& device, const adwin::TAdwinError& error);

}  // namespace pexaro::monitor
