#include "core/analysis/spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/analysis/complexs.h"
#include "core/analysis/ffts.h"
#include "core/base/error.h"

namespace pexaro {

const std::vector<std::string>& SpectrumThresholds() {
    static const std::vector<std::string> thresholds = {
        "0.1",      "0.01",      "0.001",      "0.0001",      "0.00001",
        "0.000001", "0.0000001", "0.00000001", "0.000000001", "0.0000000001"};
    return thresholds;
}

namespace {

template <class T>
struct TFftwFree {
    void operator()(T* p) const { fftwf_free(p); }
};
template <class T>
using TFftwBuffer = std::unique_ptr<T[], TFftwFree<T>>;

// Aligned, so that FFTW runs its plan on it directly.
template <class T>
TFftwBuffer<T> Allocate(size_t count, size_t n) {
    TFftwBuffer<T> buffer(static_cast<T*>(fftwf_malloc(sizeof(T) * count)));
    if (!buffer) throw EPexaro("Mémoire insuffisante pour le spectre de " + std::to_string(n) + " points.");
    return buffer;
}

void CheckArguments(size_t n, double frequency) {
    if (!(frequency > 0.0) || !std::isfinite(frequency))
        throw EPexaro("Le spectre demande une fréquence d'échantillonnage positive.");
    CheckTransformLength(n);
}

// The samples are real, so X_(n−k) is the conjugate of X_k: one real transform
// gives both halves, and the module and the phase of a negative frequency are
// those of its positive twin, the phase negated (π stays π, the interval being
// (−π, π]). Half the transform and half the arctangents of doing it naively.
TSpectrum SpectrumOf(float* samples, size_t n, double frequency, double threshold) {
    TFftwBuffer<TComplex> data = Allocate<TComplex>(n / 2 + 1, n);
    RealTransform(samples, data.get(), n);

    TSpectrum result;
    result.Points = n;
    result.Df = frequency / static_cast<double>(n);
    result.Frequency.resize(n);
    result.Module.resize(n);
    result.Phase.resize(n);
    const size_t half = n / 2;
    // Negative frequencies (k above n/2) first, then 0 up to +n/2: k = 0 sits at
    // index `zero`, −k at zero − k.
    const size_t zero = n - half - 1;
    const double scale = 1.0 / static_cast<double>(n);
    const float pi = static_cast<float>(M_PI);
    for (size_t k = 0; k <= half; ++k) {
        const float module = static_cast<float>(Modulus(data[k]) * scale);
        const float phase = module >= threshold ? Argument(data[k]) : 0.0f;
        const double f = static_cast<double>(k) * result.Df;
        result.Frequency[zero + k] = f;
        result.Module[zero + k] = module;
        result.Phase[zero + k] = phase;
        if (k >= 1 && k <= zero) {
            result.Frequency[zero - k] = -f;
            result.Module[zero - k] = module;
            result.Phase[zero - k] = phase == 0.0f || phase == pi ? phase : -phase;
        }
    }
    return result;
}

}  // namespace

TSpectrum ComputeSpectrum(const TSampleAt& sample, size_t n, double frequency, double threshold) {
    if (n == 0) return {};
    CheckArguments(n, frequency);
    TFftwBuffer<float> input = Allocate<float>(n, n);
    for (size_t j = 0; j < n; ++j) input[j] = sample(j);
    return SpectrumOf(input.get(), n, frequency, threshold);
}

TSpectrum ComputeSpectrum(const std::vector<float>& samples, double frequency, double threshold) {
    const size_t n = samples.size();
    if (n == 0) return {};
    CheckArguments(n, frequency);
    TFftwBuffer<float> input = Allocate<float>(n, n);
    std::copy(samples.begin(), samples.end(), input.get());
    return SpectrumOf(input.get(), n, frequency, threshold);
}

std::string SpectrumCaption(const std::string& title, size_t n, double df, const TNumberFormat& format) {
    return "TFD de " + title + " - " + std::to_string(n) + " points - df = " + format.Float(df);
}

}  // namespace pexaro
