/*
 * Reads and writes .sim files as raw little-endian doubles, eight bytes per sample, and refuses
 * bad files with French messages.
 */
#include "core/simulation/sim_file.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/little_endian.h"
#include "core/stimuli/stimuli.h"

namespace pexaro {

std::string SimBytes(const std::vector<double>& values) {
    std::string out(values.size() * 8, '\0');
    for (size_t k = 0; k < values.size(); ++k) WriteDoubleLE(values[k], &out[8 * k]);
    return out;
}

std::vector<double> ReadSimFile(const std::string& path) {
    if (!FileExists(path)) throw EPexaro("Le fichier de simulation \"" + path + "\" n'existe pas.");
    const std::string bad = "Le fichier de simulation \"" + path + "\" n'est pas lisible : ";
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before reading, so an oversized file is refused without being loaded. If
    // file_size fails, this check is skipped and the read below decides.
    if (!error && size / 8 > static_cast<uintmax_t>(kMaxStimulusSamples))
        throw EPexaro(bad + "il contient plus de " + IntToStr(kMaxStimulusSamples) + " échantillons.");
    const std::string b = ReadFileBytes(path);
    // For example, 20 bytes would be 2 samples plus 4 stray bytes, so the file is refused.
    if (b.size() % 8 != 0)
        throw EPexaro(bad + "sa taille (" + IntToStr(static_cast<long long>(b.size())) +
                      " octets) n'est pas un multiple de 8 : il est tronqué.");
    std::vector<double> values(b.size() / 8);
    for (size_t k = 0; k < values.size(); ++k) {
        values[k] = ReadDoubleLE(b.data() + 8 * k);
        // NaN and infinities are refused, and the message counts samples from 1.
        if (!std::isfinite(values[k]))
            throw EPexaro(bad + "l'échantillon " + IntToStr(static_cast<long long>(k + 1)) + " n'est pas un nombre.");
    }
    return values;
}

void WriteSimFile(const std::string& path, const std::vector<double>& values) {
    WriteFileAtomic(path, SimBytes(values));
}

}  // namespace pexaro
