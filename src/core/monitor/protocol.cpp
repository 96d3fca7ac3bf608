/*
 * Implements the PC side of the calibration process's parameter protocol. WriteSetUp configures
 * the digital lines before the start. TCalibrationLink makes each request by writing its data
 * parameters, then the request parameter, then polling with Await until the process resets it.
 * Await leaves pacing and giving up to TMonitorClock, and stops waiting once the process no longer
 * runs.
 */
#include "core/monitor/protocol.h"

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro::monitor {

uint32_t OutputLineMask(const std::vector<int>& outputs) {
    uint32_t mask = 0;
    for (int n : outputs)
        if (n >= 1 && n <= 32) mask |= uint32_t{1} << (n - 1);
    return mask;
}

int32_t OutputGroupsOf8(const std::vector<int>& outputs) {
    int32_t groups = 0;
    for (int n : outputs) {
        // Outputs {3, 20} give 1 | 4 = 5; numbers below 1 add nothing.
        if (n >= 1 && n <= 8) groups |= 1;
        else if (n >= 9 && n <= 16) groups |= 2;
        else if (n >= 17 && n <= 24) groups |= 4;
        else if (n > 24) groups |= 8;
    }
    return groups;
}

void WriteSetUp(TAdwinDevice& device, TDigitalSetup setup, bool differential, const std::vector<int>& outputs) {
    switch (setup) {
        case TDigitalSetup::TwoBanksOf16: {
            const uint32_t m = OutputLineMask(outputs);
            device.SetPar(kParDifferential, differential ? 1 : 0);
            // The OR keeps any bits already in Par_10 and Par_11; the low 16 bits of the mask go
            // to Par_10, the high 16 to Par_11.
            device.SetPar(kParLinesLow, device.GetPar(kParLinesLow) | static_cast<int32_t>(m & 0xFFFF));
            device.SetPar(kParLinesHigh, static_cast<int32_t>(m >> 16) | device.GetPar(kParLinesHigh));
            // Par_9 is written last, once the parameters it reads are in place.
            device.SetPar(kParSetUp, 1);
            break;
        }
        case TDigitalSetup::BanksOf8:
            // Here Par_10 is overwritten, not ORed.
            device.SetPar(kParLinesLow, OutputGroupsOf8(outputs));
            device.SetPar(kParSetUp, 1);
            break;
        case TDigitalSetup::Fixed:
            break;
    }
}

TCalibrationLink::TCalibrationLink(TAdwinDevice& device, TMonitorClock& clock, int process)
    : device_(device), clock_(clock), process_(process) {}

void TCalibrationLink::Await(int par, int32_t idle) {
    for (long long attempt = 0;; ++attempt) {
        const int32_t value = device_.GetPar(par);
        // A stopped process ends the wait at once, and the caller then reads whatever the
        // parameter holds.
        if (value == idle || device_.ProcessStatus(process_) != 1) return;
        if (!clock_.AwaitAnswer(attempt))
            throw EPexaro("Le processus de calibration ne répond pas : Par_" + IntToStr(par) + " reste à " +
                          IntToStr(value) + ".");
    }
}

int32_t TCalibrationLink::ReadAnalog(int numero, int gain) {
    // The gain goes in before the input number, whose non-zero value is the request that Await
    // waits to see cleared.
    device_.SetPar(kParGain, gain);
    device_.SetPar(kParAnalogIn, numero);
    Await(kParAnalogIn, 0);
    return device_.GetPar(kParAnalogRaw);
}

int TCalibrationLink::ReadDigital(int numero) {
    if (numero < 1 || numero > 32) return 0;
    device_.SetPar(kParDigitalIn, static_cast<int32_t>(uint32_t{1} << (numero - 1)));
    Await(kParDigitalIn, 0);
    return device_.GetPar(kParDigitalState) != 0 ? 1 : 0;
}

int TCalibrationLink::DigitalOutputState(int numero) {
    if (numero < 1 || numero > 32) return 0;
    return (static_cast<uint32_t>(device_.GetPar(kParOutputLines)) >> (numero - 1)) & 1;
}

void TCalibrationLink::WriteAnalog(int numero, int32_t raw) {
    device_.SetPar(kParAnalogOutRaw, raw);
    device_.SetPar(kParAnalogOut, numero);
    Await(kParAnalogOut, 0);
}

void TCalibrationLink::WriteDigital(int numero, int value) {
    device_.SetPar(kParDigitalOutValue, value != 0 ? 1 : 0);
    device_.SetPar(kParDigitalOut, numero - 1);
    Await(kParDigitalOut, -1);
}

std::string AdwinErrorMessage(const TAdwinDevice& device, const adwin::TAdwinError& error) {
    const std::string text = device.ErrorText(error.Code);
    std::string message = "Erreur ADWinPro - Erreur dans la fonction  \"" + error.Function + "\" avec le message \"" +
                          text + "\"";
    if (!error.Message.empty() && error.Message != text) message += " : " + error.Message;
    return message;
}

}  // namespace pexaro::monitor
