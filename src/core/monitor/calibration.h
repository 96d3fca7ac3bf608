#pragma once

#include <string>

#include "core/model/channels.h"

namespace pexaro::monitor {

// The two-point calibration of an analog input: AMIN volts read as UMIN units,
// AMAX volts as UMAX units, a straight line through both.
struct TCalibration {
    double AMin = -10;
    double AMax = 10;
    double UMin = -10;
    double UMax = 10;
};

TCalibration ReadCalibration(TXMLEANType channel);

// UMIN + (UMAX − UMIN) / (AMAX − AMIN) × (volts − AMIN). With AMIN = AMAX the
// line has no slope to speak of: the volts are given back unchanged, as the
// generated programs' calibration does, rather than an infinity or NaN that
// would blank the chart.
double Calibrated(const TCalibration& calibration, double volts);

// The calibration dialog's four fields, as typed (a point or a comma).
struct TCalibrationTexts {
    std::string AMin;
    std::string AMax;
    std::string UMin;
    std::string UMax;
};

// Converts the four texts and writes AMIN, AMAX, UMIN, UMAX in that order. A text
// that is not a number throws "'<text>' n'est pas une valeur en virgule flottante
// correcte" before anything is written, so the channel never keeps half of a
// new calibration.
void WriteCalibration(TXMLEANType channel, const TCalibrationTexts& texts);

}  // namespace pexaro::monitor
