/*
 * Writes each sample of a data file as a text line "value;time" beside it. ExportFilesToText walks
 * the names in order. ExportFileToText gets each file's frequency from ExportFrequency before
 * anything is written, so a bad channel or step throws with no file touched. It then streams the
 * blocks through AppendExportNumber into a buffer that WriteFileAtomic receives in pieces.
 */
#include "core/analysis/text_export.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"

namespace pexaro {

namespace {

// |value| × 10^6 is exact in double for any single-precision value below this
// (24 + 20 significant bits), and fits a 64-bit integer: the fast path.
constexpr double kFastLimit = 1e12;

// Collects the digits lowest first and appends them reversed. The do loop writes "0" for n = 0,
// and 24 places hold the 20 digits of the largest 64-bit value.
void AppendDigits(std::string& out, unsigned long long n) {
    char digits[24];
    int i = 0;
    do {
        digits[i++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (i > 0) out.push_back(digits[--i]);
}

}  // namespace

void AppendExportNumber(std::string& out, double value, char decimalSeparator) {
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    unsigned long long whole;
    unsigned long long micro;
    const double magnitude = std::fabs(value);
    if (magnitude < kFastLimit) {
        // llround rounds half away from zero before the split into whole and millionths: 2.5000004
        // gives 2500000, so whole 2 and micro 500000, written "2.5".
        const auto scaled = static_cast<unsigned long long>(std::llround(magnitude * 1e6));
        whole = scaled / 1000000;
        micro = scaled % 1000000;
    } else {
        // Large values: the C library rounds them to six decimals exactly.
        char buffer[400];
        // Reached only at 1e12 or more, so the value never rounds to zero here. For example, 1e12
        // prints "1000000000000.000000", whose decimals are all dropped together with the
        // separator.
        std::snprintf(buffer, sizeof buffer, "%.6f", magnitude);
        const char* point = std::strchr(buffer, '.');
        if (value < 0) out.push_back('-');
        out.append(buffer, static_cast<size_t>(point - buffer));
        std::string decimals(point + 1);
        while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
        if (!decimals.empty()) {
            out.push_back(decimalSeparator);
            out += decimals;
        }
        return;
    }
    // A negative value whose rounded magnitude is zero, such as -0.0000004, writes "0" with no
    // sign.
    if (value < 0 && (whole != 0 || micro != 0)) out.push_back('-');
    AppendDigits(out, whole);
    if (micro == 0) return;
    out.push_back(decimalSeparator);
    char decimals[6];
    // Fills all six places from the right, keeping leading zeros: micro 50 gives "000050", which
    // is trimmed to "00005". The trim stops because micro is not zero.
    for (int i = 5; i >= 0; --i) {
        decimals[i] = static_cast<char>('0' + micro % 10);
        micro /= 10;
    }
    int length = 6;
    while (decimals[length - 1] == '0') --length;
    out.append(decimals, static_cast<size_t>(length));
}

std::string ExportNumber(double value, char decimalSeparator) {
    std::string out;
    AppendExportNumber(out, value, decimalSeparator);
    return out;
}

std::string TextExportPath(const std::string& dataPath) {
    // A path shorter than three characters gets "txt" appended rather than replaced.
    if (dataPath.size() < 3) return dataPath + "txt";
    return dataPath.substr(0, dataPath.size() - 3) + "txt";
}

float ExportFrequency(const std::string& fileName, const TExportSnapshot& snapshot) {
    // The channel comes from the name by the naming rule of the recordings, not by
    // the first channel whose name occurs anywhere in it: that would give EAN10's
    // files the time base of EAN1.
    const TInspectionContext& context = snapshot.Inspection;
    const TFileChannel channel = ChannelOfFile(fileName, context.Format, context.Channels, context.Known);
    if (channel.Row < 0) throw EPexaro("Exportation de \"" + fileName + "\" impossible : " +
                                       UnknownChannelMessage(fileName, channel));
    const std::string& divisorText = context.Channels.Divisor[static_cast<size_t>(channel.Row)];
    double divisor = 0.0;
    if (!TryStrToFloat(divisorText, divisor) || !(divisor > 0.0))
        throw EPexaro("Exportation de \"" + fileName + "\" impossible : le pas d'échantillonnage \"" + divisorText +
                      "\" du canal \"" + channel.Channel + "\" n'est pas un nombre positif !");
    // Example: FEG 1000 and step "4" give 250 Hz. TryStrToFloat rejects non-finite text, so the
    // divisor is positive and finite.
    return static_cast<float>(static_cast<double>(snapshot.Feg) / divisor);
}

void ExportFileToText(const std::string& folder, const std::string& fileName, const TExportSnapshot& snapshot,
                      const TNumberFormat& format, const TJobControl& control) {
    const float frequency = ExportFrequency(fileName, snapshot);
    const std::string dataPath = snapshot.FolderDir(folder) + fileName;
    const char separator = format.DecimalSeparator;
    // An exception from the reader or from CheckCancel leaves the producer, so WriteFileAtomic
    // deletes its temporary and any earlier text file stays as it was.
    WriteFileAtomic(TextExportPath(dataPath), [&](const TChunkWriter& write) {
        std::string text;
        text.reserve(1 << 20);
        // k counts samples across all blocks, so sample k is at k / frequency, computed in double
        // and then narrowed to float: at 250 Hz, sample 3 is at 0.012 s.
        long long k = 0;
        ReadSauBlocks(dataPath, [&](const float* values, size_t count) {
            control.CheckCancel();
            for (size_t i = 0; i < count; ++i, ++k) {
                const float time = static_cast<float>(static_cast<double>(k) / frequency);
                AppendExportNumber(text, values[i], separator);
                text.push_back(';');
                AppendExportNumber(text, time, separator);
                text += "\r\n";
            }
            // Flushed only after a whole block, once the buffer holds at least 1 MiB. The
            // remainder is written after reading ends.
            if (text.size() >= (1u << 20)) {
                write(text.data(), text.size());
                text.clear();
            }
        });
        write(text.data(), text.size());
    });
}

void ExportFilesToText(const std::string& folder, const std::vector<std::string>& fileNames,
                       const TExportSnapshot& snapshot, const TNumberFormat& format, const TJobControl& control) {
    for (size_t i = 0; i < fileNames.size(); ++i) {
        control.CheckCancel();
        // Progress comes before each file with its index and name, then once more with the count
        // as index and an empty name.
        control.Step(i, fileNames.size(), fileNames[i]);
        ExportFileToText(folder, fileNames[i], snapshot, format, control);
    }
    control.Step(fileNames.size(), fileNames.size(), std::string());
}

}  // namespace pexaro
