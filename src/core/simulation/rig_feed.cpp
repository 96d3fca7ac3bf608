/*
 * Turns the virtual rig's input lines into per-step feeds for the run's input channels, matching
 * each channel by name against the analog inputs (EAN) first and then the digital ones (ENUM).
 * Analog feeds go through AnalogInputValue, which quantizes to 16 bits, clamps to the gain's range
 * and maps to physical units.
 */
#include "core/simulation/rig_feed.h"

#include <algorithm>
#include <cmath>

namespace pexaro {

namespace {

// Any gain code other than 2, 4 or 8 counts as 1, so the range stays ±10 V.
int ValidGain(int code) { return code == 2 || code == 4 || code == 8 ? code : 1; }

}  // namespace

double AnalogInputValue(double volts, int gainCode, double amin, double amax, double umin, double umax) {
    // Gain 4, for example, gives a limit of 2.5, so the value is held within ±2.5 V.
    const double limit = 10.0 / ValidGain(gainCode);
    const double v = std::clamp(adwin::Digits16ToVolts(adwin::VoltsToDigits16(volts)), -limit, limit);
    // Equal AMIN and AMAX would divide by zero, so the clamped volts are returned unscaled.
    if (amax == amin) return v;
    return umin + ((v - amin) * (umax - umin)) / (amax - amin);
}

double ConverterStep(int /*gainCode*/, double amin, double amax, double umin, double umax) {
    const double volts = 20.0 / 65536.0;
    return amax == amin ? volts : std::fabs(volts * (umax - umin) / (amax - amin));
}

void FeedFromRig(std::vector<TSimulationChannel>& channels, TXMLROOTType root,
                 std::shared_ptr<const adwin::TVirtualRig> rig) {
    const double feg = root.EXPERIENCE().FEG();
    for (TSimulationChannel& c : channels) {
        if (c.Role != TSimulationChannel::TRole::Input || c.Feed) continue;
        for (TXMLEANType a : root.EAN()) {
            if (a.NOM() != c.Name) continue;
            const int n = a.NUMERO(), gain = a.GAIN();
            const double amin = a.AMIN(), amax = a.AMAX(), umin = a.UMIN(), umax = a.UMAX();
            // The lambda keeps its own copies of the rig pointer and the scaling, so it does not
            // depend on root after this call.
            c.Feed = [rig, feg, n, gain, amin, amax, umin, umax](long long index, double) {
                return AnalogInputValue(rig->AnalogIn(n, static_cast<double>(index) / feg), gain, amin, amax, umin, umax);
            };
            break;
        }
        // A name found among the analog inputs is not looked up among the digital ones.
        if (c.Feed) continue;
        for (TXMLENUMType d : root.ENUM()) {
            if (d.NOM() != c.Name) continue;
            const int n = d.NUMERO();
            c.Feed = [rig, feg, n](long long index, double) {
                return rig->DigitalIn(n, static_cast<double>(index) / feg) ? 1.0 : 0.0;
            };
            break;
        }
    }
}

}  // namespace pexaro
