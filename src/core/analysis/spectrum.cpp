#include "core/analysis/spectrum.h"

#include <fftw3.h>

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

TSpectrum ComputeSpectrum(const TSampleAt& sample, size_t n, double frequency, double threshold) {
    TSpectrum result;
    if (n == 0) return result;
    if (!(frequency > 0.0) || !std::isfinite(frequency))
        throw EPexaro("Le spectre demande une fréquence d'échantillonnage positive.");
    CheckTransformLength(n);
    // Aligned buffers let FFTW run its plan on them directly; out of place, since
    // FFTW's in-place plans for such lengths are slower by half.
    struct TFree {
        void operator()(TComplex* p) const { fftwf_free(p); }
    };
    auto allocate = [n] {
        std::unique_ptr<TComplex[], TFree> buffer(static_cast<TComplex*>(fftwf_malloc(sizeof(TComplex) * n)));
        if (!buffer) throw EPexaro("Mémoire insuffisante pour le spectre de " + std::to_string(n) + " points.");
        return buffer;
    };
    std::unique_ptr<TComplex[], TFree> data = allocate();
    {
        std::unique_ptr<TComplex[], TFree> input = allocate();
        for (size_t j = 0; j < n; ++j) input[j] = TComplex{sample(j), 0.0f};
        Transform(input.get(), data.get(), n);
    }

    result.Points = n;
    result.Df = frequency / static_cast<double>(n);
    result.Frequency.resize(n);
    result.Module.resize(n);
    result.Phase.resize(n);
    const size_t half = n / 2;
    const double scale = 1.0 / static_cast<double>(n);
    // Negative frequencies (k above n/2) first, then 0 up to +n/2.
    size_t i = 0;
    auto put = [&](size_t k, double f) {
        const float module = static_cast<float>(Modulus(data[k]) * scale);
        result.Frequency[i] = f;
        result.Module[i] = module;
        result.Phase[i] = module >= threshold ? Argument(data[k]) : 0.0f;
        ++i;
    };
    for (size_t k = half + 1; k < n; ++k) put(k, -static_cast<double>(n - k) * result.Df);
    for (size_t k = 0; k <= half; ++k) put(k, static_cast<double>(k) * result.Df);
    return result;
}

TSpectrum ComputeSpectrum(const std::vector<float>& samples, double frequency, double threshold) {
    return ComputeSpectrum([&samples](size_t j) { return samples[j]; }, samples.size(), frequency, threshold);
}

std::string SpectrumCaption(const std::string& title, size_t n, double df, const TNumberFormat& format) {
    return "TFD de " + title + " - " + std::to_string(n) + " points - df = " + format.Float(df);
}

}  // namespace pexaro
