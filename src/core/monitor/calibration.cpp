/*
 * Converts between a channel's stored calibration and TCalibration, applies the calibration line
 * to a reading, and writes back the four texts typed in the dialog.
 */
#include "core/monitor/calibration.h"

#include "core/base/convert.h"

namespace pexaro::monitor {

TCalibration ReadCalibration(TXMLEANType channel) {
    return {channel.AMIN(), channel.AMAX(), channel.UMIN(), channel.UMAX()};
}

double Calibrated(const TCalibration& c, double volts) {
    if (c.AMax == c.AMin) return volts;
    // With AMin 0, AMax 10, UMin 0 and UMax 100, 2.5 V gives 0 + 100 / 10 × 2.5 = 25.
    return c.UMin + (c.UMax - c.UMin) / (c.AMax - c.AMin) * (volts - c.AMin);
}

void WriteCalibration(TXMLEANType channel, const TCalibrationTexts& texts) {
    const double aMin = StrToFloat(texts.AMin);
    const double aMax = StrToFloat(texts.AMax);
    const double uMin = StrToFloat(texts.UMin);
    const double uMax = StrToFloat(texts.UMax);
    channel.SetAMIN(aMin);
    channel.SetAMAX(aMax);
    channel.SetUMIN(uMin);
    channel.SetUMAX(uMax);
}

}  // namespace pexaro::monitor
