#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/base/convert.h"

namespace pexaro {

// The two-sided spectrum of a curve: the plain transform of all its samples (no
// window, no padding, no mean removed), as amplitude |X_k| / n and phase, point by
// point from the most negative frequency to the most positive. With n even the
// point at +n/2 × df is on the positive side, once.
struct TSpectrum {
    size_t Points = 0;       // n
    double Df = 0.0;         // f / n, Hz
    std::vector<double> Frequency;
    std::vector<float> Module;
    // arg(X_k) in radians where the module reaches the threshold, else 0.
    std::vector<float> Phase;
};

// The thresholds offered for the phase ("Seuil de module : "), the initial one first
// in use: kDefaultThreshold.
const std::vector<std::string>& SpectrumThresholds();
constexpr const char* kDefaultThreshold = "0.0001";

// Sample j of the curve, for j < n: how a caller hands its values (a file's, or a
// curve's with gain and offset) without copying them first.
using TSampleAt = std::function<float(size_t index)>;

// n = 0 gives an empty spectrum. Throws EPexaro when the transform refuses the
// length (largest prime factor above 1021) or frequency is not above 0.
TSpectrum ComputeSpectrum(const TSampleAt& sample, size_t n, double frequency, double threshold);
TSpectrum ComputeSpectrum(const std::vector<float>& samples, double frequency, double threshold);

// "TFD de " + title + " - " + n + " points - df = " + df.
std::string SpectrumCaption(const std::string& title, size_t n, double df, const TNumberFormat& format);

}  // namespace pexaro
