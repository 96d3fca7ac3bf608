/*
 * Holds stimuli as plain sample vectors, imports their values from text or 32-bit float files, and
 * reads and writes a whole set in the binary stimulus file. The file is a 16-byte header (FEG,
 * duration, channel count), then per channel a CP1252 name, CR LF and an integer divisor, then
 * every channel's samples as little-endian doubles; a channel's frequency is FEG / divisor and its
 * count comes from StimulusSampleCount. Reading checks every header against the file's size before
 * allocating samples and builds the channels aside, so a refused file leaves the set empty.
 * Imports and SetDuration likewise compute their result before replacing anything, so a refusal
 * changes nothing.
 */
#include "core/stimuli/stimuli.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/little_endian.h"
#include "core/samples/sau_file.h"

namespace pexaro {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The declared count as a real, before any conversion: a header may claim anything.
double RawSampleCount(double frequency, double durationMs) { return std::trunc(frequency * durationMs / 1000.0) + 1; }

// Carriage returns are trimmed too, since lines are split on LF only and CR LF files leave a CR at
// each line's end.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

}  // namespace

// Both ends of the duration get a sample: 1000 Hz for 100 ms gives 101.
size_t StimulusSampleCount(double frequency, double durationMs) {
    if (!std::isfinite(durationMs) || durationMs < 0)
        throw EPexaro("La durée des stimuli doit être un nombre positif ou nul (ms) : " + FloatToStr(durationMs) +
                      " ne convient pas.");
    if (!std::isfinite(frequency) || frequency <= 0)
        throw EPexaro("La fréquence d'échantillonnage d'un stimulus doit être positive : " + FloatToStr(frequency) +
                      " Hz ne convient pas.");
    const double n = RawSampleCount(frequency, durationMs);
    // The negated test also refuses a product that overflowed to infinity.
    if (!(n <= static_cast<double>(kMaxStimulusSamples)))
        throw EPexaro("Durée trop longue : " + FloatToStr(durationMs) + " ms à " + FloatToStr(frequency) +
                      " Hz donneraient plus de " + IntToStr(kMaxStimulusSamples) + " échantillons par stimulus.");
    return static_cast<size_t>(n);
}

// Without the tolerance, FEG 10000 with a stimulus at 10000 / 3 Hz could give a quotient just
// under 3 and a divisor of 2. A frequency above FEG gives a divisor below 1, which is refused.
int32_t StimulusDivisor(int feg, double frequency) {
    // Trunc(FEG / Frequency), where a quotient that is a whole number but for the
    // last bits of the division (FEG / (FEG / 3)) counts as that number.
    const double q = static_cast<double>(feg) / frequency;
    const double nearest = std::round(q);
    const double d = std::fabs(q - nearest) <= 1e-9 * std::fabs(nearest) ? nearest : std::trunc(q);
    if (!(d >= 1 && d <= 2147483647.0))
        throw EPexaro("Le stimulus à " + FloatToStr(frequency) + " Hz ne peut pas être enregistré avec une FEG de " +
                      IntToStr(feg) + " Hz : son pas d'échantillonnage serait " + FloatToStr(d) + ".");
    return static_cast<int32_t>(d);
}

// ---------------------------------------------------------------- TStimulus

TStimulus::TStimulus(std::string name, double frequency, double durationMs)
    : Name(std::move(name)), Frequency(frequency), Values(StimulusSampleCount(frequency, durationMs), 0.0) {}

// 0.999 becomes 0, 1 and 2.5 become 1, negative values 0.
void TStimulus::Binarise() {
    for (double& v : Values) v = v >= 1 ? 1.0 : 0.0;
}

std::vector<double> ReadTextValues(const std::string& path, size_t limit, const std::string& unchanged) {
    if (!FileExists(path)) throw EPexaro("Le fichier texte " + Quoted(path) + " n'existe pas.");
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::string> lines;
    size_t start = 0;
    // Splitting stops after `limit` lines, so lines past it are never parsed; a final LF does not
    // add an empty line, but a blank line before it is refused below.
    while (start < bytes.size() && lines.size() < limit) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // A leading UTF-8 byte order mark is dropped so the first value parses.
    if (!lines.empty() && lines[0].compare(0, 3, "\xEF\xBB\xBF") == 0) lines[0].erase(0, 3);
    std::vector<double> values(lines.size(), 0.0);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trim(lines[i]);
        const std::string where = "La ligne " + IntToStr(static_cast<long long>(i + 1)) + " du fichier " + Quoted(path);
        if (line.empty())
            throw EPexaro(where + " est vide : le fichier doit contenir une valeur par ligne. " + unchanged);
        const size_t commas = static_cast<size_t>(std::count(line.begin(), line.end(), ','));
        const bool point = line.find('.') != std::string::npos;
        // Columns are detected before parsing: "1,5" passes to the parser, whereas "1,5.0",
        // "1,2,3", or any space, tab or semicolon inside the trimmed line is refused.
        if (line.find_first_of(" \t;") != std::string::npos || commas > 1 || (commas == 1 && point))
            throw EPexaro(where + " contient plusieurs colonnes (\"" + line +
                          "\") : le fichier doit contenir une seule valeur par ligne. " + unchanged);
        double v = 0;
        if (!TryStrToFloat(line, v) || !std::isfinite(v))
            throw EPexaro(where + " : '" + line + "' n'est pas une valeur en virgule flottante correcte. " + unchanged);
        values[i] = v;
    }
    return values;
}

void TStimulus::ImportText(const std::string& path) {
    // Everything is read before anything is written: a refused file changes nothing.
    std::vector<double> values = ReadTextValues(path, Values.size(), "Le stimulus n'est pas modifié.");
    // A file shorter than the stimulus leaves its remaining points at 0; the stimulus's length
    // never changes.
    values.resize(Values.size(), 0.0);
    Values.swap(values);
    if (Kind == "num") Binarise();
}

void TStimulus::ImportBinary(const std::string& path, bool extend) {
    if (!FileExists(path)) throw EPexaro("Le fichier de données " + Quoted(path) + " n'existe pas.");
    const std::vector<float> file = ReadSauFile(path);
    // Works on a copy swapped in at the end, so a refused size leaves the values as they were.
    std::vector<double> values = Values;
    // Extend only lengthens; a longer stimulus keeps its length and gets 0 past the file's end.
    if (extend && values.size() < file.size()) {
        if (file.size() > static_cast<size_t>(kMaxStimulusSamples))
            throw EPexaro("Le fichier " + Quoted(path) + " contient trop d'échantillons pour un stimulus.");
        values.resize(file.size(), 0.0);
    }
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i < file.size() ? Gain * static_cast<double>(file[i]) + Offset : 0.0;
    Values.swap(values);
    if (Kind == "num") Binarise();
}

// ---------------------------------------------------------------- TStimuli

TStimuli::TStimuli(const std::string& path) {
    // LoadFromFile sets Modified; the constructor clears it so a freshly opened file counts as
    // unmodified.
    if (!path.empty()) LoadFromFile(path);
    Modified = false;
}

void TStimuli::LoadFromFile(const std::string& path) {
    // Loading appends nothing: it requires an empty set so a failure can leave the set empty.
    if (!items_.empty()) throw EPexaro("Un fichier stimuli ne peut être lu que dans un ensemble vide.");
    if (!FileExists(path)) throw EPexaro("Le fichier stimuli " + Quoted(path) + " n'existe pas.");
    const std::string b = ReadFileBytes(path);
    const std::string bad = "Le fichier stimuli " + Quoted(path) + " n'est pas lisible : ";
    const size_t size = b.size();
    if (size < 16) throw EPexaro(bad + "il est tronqué (" + IntToStr(static_cast<long long>(size)) +
                                 " octets, l'en-tête seul en compte 16).");
    // Header layout: FEG at 0, duration at 4, channel count at 12, all little-endian.
    const int32_t feg = ReadInt32LE(b.data() + 0);
    const double duration = ReadDoubleLE(b.data() + 4);
    const int32_t n = ReadInt32LE(b.data() + 12);
    if (feg <= 0) throw EPexaro(bad + "sa FEG (" + IntToStr(feg) + " Hz) n'est pas positive.");
    if (!std::isfinite(duration) || duration < 0)
        throw EPexaro(bad + "sa durée (" + FloatToStr(duration) + " ms) n'est pas un nombre positif.");
    // Each channel takes at least its CR LF, its divisor and one sample.
    if (n < 0 || static_cast<double>(n) * 14 > static_cast<double>(size - 16))
        throw EPexaro(bad + "il annonce " + IntToStr(n) + " stimuli, que ses " + IntToStr(static_cast<long long>(size)) +
                      " octets ne peuvent pas contenir (fichier tronqué ou d'un autre nombre de canaux).");
    struct THeader {
        std::string Name;
        double Frequency;
        size_t Samples;
    };
    std::vector<THeader> headers;
    headers.reserve(static_cast<size_t>(n));
    size_t at = 16;
    for (int32_t k = 0; k < n; ++k) {
        const size_t crlf = b.find("\r\n", at);
        // Each channel header needs its CR LF and four divisor bytes inside the file.
        if (crlf == std::string::npos || crlf + 2 + 4 > size)
            throw EPexaro(bad + "l'en-tête du canal " + IntToStr(k + 1) + " sur " + IntToStr(n) +
                          " est tronqué (fichier tronqué ou d'un autre nombre de canaux).");
        THeader h;
        h.Name = Cp1252ToUtf8(b.substr(at, crlf - at));
        const int32_t d = ReadInt32LE(b.data() + crlf + 2);
        if (d <= 0)
            throw EPexaro(bad + "le pas d'échantillonnage du canal \"" + h.Name + "\" (" + IntToStr(d) +
                          ") n'est pas positif.");
        // The frequency is rebuilt from FEG / divisor, so it may differ from the frequency the
        // file was saved from.
        h.Frequency = static_cast<double>(feg) / static_cast<double>(d);
        headers.push_back(h);
        at = crlf + 2 + 4;
    }
    // Summed as doubles so an absurd header cannot wrap the byte count before it is compared with
    // the file size.
    double expected = 0;  // bytes of the sample blocks, as a real: no overflow
    for (THeader& h : headers) {
        const double count = RawSampleCount(h.Frequency, duration);
        expected += count * 8;
        if (expected > static_cast<double>(size - at) || count > static_cast<double>(kMaxStimulusSamples))
            throw EPexaro(bad + "ses en-têtes annoncent plus d'échantillons que le fichier n'en contient (" +
                          IntToStr(static_cast<long long>(size)) +
                          " octets) : fichier tronqué ou d'un autre nombre de canaux.");
        h.Samples = static_cast<size_t>(count);
    }
    // The sample blocks must fill the rest of the file exactly; the subtraction below cannot wrap
    // because the loop already refused any total above the remaining bytes.
    if (expected != static_cast<double>(size - at))
        throw EPexaro(bad + "il contient " + IntToStr(static_cast<long long>(size - at - static_cast<size_t>(expected))) +
                      " octets de plus que ce que ses en-têtes annoncent (fichier d'un autre nombre de canaux ?).");
    // Channels are built in a local vector and moved in only once all are read.
    std::vector<std::unique_ptr<TStimulus>> items;
    for (const THeader& h : headers) {
        // A duration of 0 yields one sample, then the vector is resized to the header's count.
        auto s = std::make_unique<TStimulus>(h.Name, h.Frequency, 0.0);
        s->Values.resize(h.Samples);
        for (size_t j = 0; j < h.Samples; ++j, at += 8) s->Values[j] = ReadDoubleLE(b.data() + at);
        s->Visible = false;
        items.push_back(std::move(s));
    }
    items_ = std::move(items);
    Duration = duration;
    FileFeg = feg;
    Modified = true;
}

// Counts come from FEG / divisor, as a reader would derive them, so a stimulus is padded with 0 or
// cut: at 3000 Hz with FEG 10000 the divisor is 3, the file frequency 3333.33 Hz, and 100 ms gives
// 334 written samples for 301 stored.
std::string TStimuli::FileBytes(int feg) const {
    if (feg <= 0)
        throw EPexaro("Les stimuli ne peuvent pas être enregistrés : la FEG du protocole (" + IntToStr(feg) +
                      " Hz) n'est pas positive.");
    std::string out;
    AppendInt32LE(out, feg);
    AppendDoubleLE(out, Duration);
    AppendInt32LE(out, static_cast<int32_t>(items_.size()));
    std::vector<size_t> counts;
    for (const auto& s : items_) {
        const std::string name = Utf8ToCp1252(s->Name);
        // A name holding CR LF would end its header early and shift every later field.
        if (name.find("\r\n") != std::string::npos)
            throw EPexaro("Le nom de stimulus \"" + s->Name + "\" contient un retour à la ligne.");
        // A divisor outside 1 to 2147483647 throws here, before the output string leaves this
        // method.
        const int32_t d = StimulusDivisor(feg, s->Frequency);
        out += name;
        out += "\r\n";
        AppendInt32LE(out, d);
        // The count a reader derives from the header (the same as the stimulus's own
        // when its frequency is FEG / divisor): the file always matches its header.
        counts.push_back(StimulusSampleCount(static_cast<double>(feg) / d, Duration));
    }
    for (size_t k = 0; k < items_.size(); ++k) {
        const std::vector<double>& v = items_[k]->Values;
        for (size_t j = 0; j < counts[k]; ++j) AppendDoubleLE(out, j < v.size() ? v[j] : 0.0);
    }
    return out;
}

void TStimuli::SaveToFile(const std::string& path, int feg) const {
    if (path.empty()) throw EPexaro("Aucun nom de fichier stimuli n'est donné.");
    // The whole byte string is built first, so a refused name or divisor throws before the file is
    // touched.
    WriteFileAtomic(path, FileBytes(feg));
}

void TStimuli::SetDuration(double durationMs) {
    std::vector<size_t> counts;
    // All counts are computed before any resize, so a refused duration leaves every stimulus as it
    // was.
    for (const auto& s : items_) counts.push_back(StimulusSampleCount(s->Frequency, durationMs));
    // Frequency 1 only exercises the duration checks, so an empty set refuses the same durations.
    if (items_.empty()) StimulusSampleCount(1, durationMs);  // the same refusal for an empty set
    for (size_t k = 0; k < items_.size(); ++k) items_[k]->Values.resize(counts[k], 0.0);
    Duration = durationMs;
    Modified = true;
}

TStimulus& TStimuli::AddStimulus(const std::string& name, double frequency) {
    // The stimulus is constructed, and its frequency and the set's duration checked, before
    // push_back, so a refusal leaves the set unchanged.
    items_.push_back(std::make_unique<TStimulus>(name, frequency, Duration));
    Modified = true;
    return *items_.back();
}

// Matches by address; a pointer not in the set changes nothing and leaves Modified as it was.
void TStimuli::RemoveStimulus(const TStimulus* stimulus) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->get() == stimulus) {
            items_.erase(it);
            Modified = true;
            return;
        }
}

TStimulus* TStimuli::FindStimulus(const std::string& name) {
    // Searching from the end returns the last of several stimuli sharing a name.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if ((*it)->Name == name) return it->get();
    return nullptr;
}

const TStimulus* TStimuli::FindStimulus(const std::string& name) const {
    // Reuses the non-const search, which changes nothing.
    return const_cast<TStimuli*>(this)->FindStimulus(name);
}

// True when the set itself or any of its stimuli is flagged.
bool TStimuli::IsModified() const {
    if (Modified) return true;
    for (const auto& s : items_)
        if (s->Modified) return true;
    return false;
}

}  // namespace pexaro
