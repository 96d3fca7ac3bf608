/*
 * Holds the sample buffer of one simulated input's generator and the rule by which a run reads it.
 * Load, ImportText and ImportBinary fill Values from a .sim, text or .sau file, then pass the
 * values through Binarise, so an "int" generator holds only 0 and 1. SetDuration resizes the
 * buffer, and Save writes it back under the remembered file name. ValueAt maps a trial type's step
 * index to a sample through SampleAtStep, reading one sample every Trunc(feg / Frequency) steps.
 */
#include "core/simulation/generator.h"

#include <cmath>
#include <utility>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"
#include "core/simulation/sim_file.h"
#include "core/stimuli/stimuli.h"

namespace pexaro {

namespace {

// Appended to refusal texts, and passed to ReadTextValues, to say that the buffer was left as it
// was.
const char* const kUnchanged = "Le générateur n'est pas modifié.";

// The buffer grown to `count` when shorter, each sample from `source` or 0 past it.
template <class T>
std::vector<double> Spread(const std::vector<T>& source, size_t count) {
    // The result has max(count, source size) samples: 3 values into count 5 give [v0, v1, v2, 0,
    // 0], and 7 values into count 5 give 7 samples.
    std::vector<double> values(std::max(count, source.size()), 0.0);
    for (size_t i = 0; i < source.size(); ++i) values[i] = static_cast<double>(source[i]);
    return values;
}

}  // namespace

TGenerator::TGenerator(double frequency, std::string kind)
    : Frequency(frequency), Kind(std::move(kind)), Values(1, 0.0) {}

// For example, 11 samples at 1000 Hz last 11 ms.
double TGenerator::DurationMs() const { return static_cast<double>(Count()) * 1000.0 / Frequency; }

// resize keeps the existing samples and fills new ones with 0.
void TGenerator::SetDuration(double durationMs) { Values.resize(StimulusSampleCount(Frequency, durationMs), 0.0); }

void TGenerator::Load(const std::string& path) {
    // The file is read into a local and then swapped in, so a ReadSimFile that throws leaves
    // Values and FileName unchanged.
    std::vector<double> values = ReadSimFile(path);
    Values.swap(values);
    FileName = path;
    Binarise();
}

void TGenerator::Save() const {
    if (FileName.empty())
        throw EPexaro("Le générateur n'a pas encore de fichier : choisissez « Enregistrer sous ... ».");
    WriteSimFile(FileName, Values);
}

void TGenerator::ImportText(const std::string& path) {
    const std::vector<double> lines = ReadTextValues(path, static_cast<size_t>(kMaxStimulusSamples), kUnchanged);
    Values = Spread(lines, Count());
    Binarise();
}

void TGenerator::ImportBinary(const std::string& path) {
    if (!FileExists(path)) throw EPexaro("Le fichier de données \"" + path + "\" n'existe pas.");
    const std::vector<float> file = ReadSauFile(path);
    // The size limit is checked before Values is replaced, so a refused file changes nothing.
    if (file.size() > static_cast<size_t>(kMaxStimulusSamples))
        throw EPexaro("Le fichier \"" + path + "\" contient trop d'échantillons pour un générateur. " + kUnchanged);
    Values = Spread(file, Count());
    Binarise();
}

double TGenerator::ValueAt(long long index, double feg) const {
    const double ratio = feg / Frequency;
    // `!(ratio >= 1.0)` also catches a NaN ratio, and isfinite catches a zero Frequency, which
    // gives an infinite ratio.
    if (!(ratio >= 1.0) || !std::isfinite(ratio))
        throw EPexaro("Le générateur (" + FloatToStr(Frequency) + " Hz) est plus rapide que la fréquence "
                      "d'échantillonnage de la séquence type (" + FloatToStr(feg) + " Hz) : la simulation s'arrête.");
    // The ratio is truncated: at 1000 Hz, a 300 Hz generator gives 3.33, which is read every 3
    // steps.
    return SampleAtStep(Values, static_cast<long long>(ratio), index);
}

double SampleAtStep(const std::vector<double>& values, long long step, long long index) {
    if (step < 1) step = 1;
    // With step 4, index 1 gives sample 0, index 5 gives sample 1, and index 6 gives 0.
    if (index < 1 || (index - 1) % step != 0) return 0.0;
    const unsigned long long k = static_cast<unsigned long long>((index - 1) / step);
    return k < values.size() ? values[k] : 0.0;
}

void TGenerator::Binarise() {
    if (Kind != "int") return;
    for (double& v : Values) v = v >= 1.0 ? 1.0 : 0.0;
}

}  // namespace pexaro
