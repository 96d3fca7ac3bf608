/*
 * Reads a virtual-rig file into a TVirtualRig in two passes. Parse splits the text into sections
 * and Key=Value entries, checking headers, numbers and duplicates. Apply then turns each section
 * into a source, a counter rate or a serial stream on a copy of the default rig. Keys and section
 * names are compared after Fold, so case and the listed accents do not matter. Every check appends
 * a (line, message) pair to one list instead of throwing, so one run reports every problem; Read
 * throws once at the end if the list is not empty, which is why a partly configured rig is never
 * returned. Data files named by entries resolve against the rig file's directory.
 */
#include "core/adwin/rig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/base/convert.h"
#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/samples/sau_file.h"

// BancVirtuel.ini: what differs from the default rig, read strictly (every problem
// listed with its line, nothing half-applied); its format is the help page
// banc_virtuel.html.

namespace pexaro::adwin {

namespace {

// Checked against the size on disk before the file is read into memory, so a path to a large file
// fails at once.
constexpr std::uintmax_t kMaxRigFileBytes = 1 << 20;           // a rig file is a few lines
// Applies to every data file through DataFile; at four bytes a sample, this is the 64 M the note
// counts.
constexpr std::uintmax_t kMaxReplayFileBytes = 256ull << 20;   // 64 M samples of a .sau
// Text replay files and serial byte files get this lower cap on top of the 256 MiB one.
constexpr std::uintmax_t kMaxReplayTextBytes = 64ull << 20;    // about 8 M values as text
// Only this many problems are written into the message; the rest are counted in one closing line.
constexpr size_t kMaxProblems = 50;
// Bounds every level key (Valeur, Haut, Bas, Debut, Fin, Decalage) and the amplitudes.
constexpr double kMaxLevel = 1e6;   // volts, or any level a source gives
// Upper bound for every frequency, Cadence and counter rate.
constexpr double kMaxRate = 1e9;    // Hz, samples or counts per second

// A text of the file in a message: long ones cut, on a character boundary.
std::string Shown(const std::string& text) {
    // Counted in bytes, not characters.
    constexpr size_t kMax = 60;
    if (text.size() <= kMax) return text;
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "…";
}

// Capitals without accents: "Fréquence", "FREQUENCE" and "frequence" are one key.
std::string Fold(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A two-byte UTF-8 letter starting with 0xC3 becomes one plain capital when its second
        // byte falls in a listed range. Any other byte, including an unlisted 0xC3 pair, passes
        // through, with only ASCII a–z raised.
        if (c == 0xC3 && i + 1 < s.size()) {
            // Clearing bit 0x20 maps each lower-case accented letter onto its capital's second
            // byte, so one range test covers both cases.
            const unsigned char d = static_cast<unsigned char>(s[i + 1]) & 0xDF;  // the capital's code
            char plain = 0;
            if (d >= 0x80 && d <= 0x86) plain = 'A';
            else if (d == 0x87) plain = 'C';
            else if (d >= 0x88 && d <= 0x8B) plain = 'E';
            else if (d >= 0x8C && d <= 0x8F) plain = 'I';
            else if (d >= 0x92 && d <= 0x96) plain = 'O';
            else if (d >= 0x99 && d <= 0x9C) plain = 'U';
            if (plain != 0) {
                out += plain;
                // Skips the second byte, which has already been consumed.
                ++i;
                continue;
            }
        }
        // Only ASCII letters are raised; other bytes keep their values, so multibyte text outside
        // the table is copied unchanged.
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    }
    return out;
}

// One Key=Value line of a section. Folded is what lookups compare, and Line is where problems
// about the entry point. Used is set by Find and checked by Unused.
struct TEntry {
    std::string Key;  // as written
    std::string Folded;
    std::string Value;
    int Line = 0;
    bool Used = false;
};

enum class TSectionKind { AnalogInput, DigitalLine, Counter, SerialPort };

// A header accepted by Parse: its kind and bank number, the name as written for messages, and the
// header line, where a missing required key is reported.
struct TSection {
    TSectionKind Kind = TSectionKind::AnalogInput;
    int Number = 0;
    std::string Name;
    int Line = 0;
    std::vector<TEntry> Entries;
};

// The sections of a rig file: the folded name before the number, and what the
// number counts on the rig.
struct TSectionName {
    const char* Prefix;
    TSectionKind Kind;
    int Count;
    const char* What;
};
// Prefixes are tried in this order and none is a prefix of another, so at most one matches a
// folded name.
const TSectionName kSectionNames[] = {
    {"ENTREEANALOGIQUE", TSectionKind::AnalogInput, TVirtualRig::kAnalogInputs, "l'entrée analogique"},
    {"VOIENUMERIQUE", TSectionKind::DigitalLine, TVirtualRig::kDigitalLines, "la voie numérique"},
    {"COMPTEUR", TSectionKind::Counter, TVirtualRig::kCounters, "le compteur"},
    {"PORTSERIE", TSectionKind::SerialPort, TVirtualRig::kSerialPorts, "le port série"},
};

// "ENTREEANALOGIQUE12" → 12 when the prefix matches and the number is a plain decimal.
int SectionNumber(const std::string& folded, const std::string& prefix) {
    // Requires one to three characters after the prefix, so a bare prefix is rejected and n never
    // exceeds 999 or overflows. Leading zeros are accepted: "COMPTEUR01" gives 1, and "COMPTEUR0"
    // gives 0, which the caller's range check rejects.
    if (folded.size() <= prefix.size() || folded.size() > prefix.size() + 3 || folded.compare(0, prefix.size(), prefix) != 0)
        return -1;
    int n = 0;
    for (size_t i = prefix.size(); i < folded.size(); ++i) {
        if (folded[i] < '0' || folded[i] > '9') return -1;
        n = n * 10 + (folded[i] - '0');
    }
    return n;
}

std::string LinePrefix(int line) { return "ligne " + std::to_string(line) + " : "; }

class TRigFileReader {
public:
    // The directory comes from the absolute path, so relative data file names resolve beside the
    // rig file and not against the current directory.
    explicit TRigFileReader(const std::string& path) : path_(path), dir_(ExtractFileDir(AbsolutePath(path))) {}

    TVirtualRig Read() {
        std::error_code ec;
        // Passing ec keeps filesystem errors from throwing, so a missing or unreadable path turns
        // into this message.
        if (!std::filesystem::is_regular_file(path_, ec))
            throw EPexaro("Le fichier du banc virtuel \"" + path_ + "\" n'existe pas ou n'est pas un fichier.");
        const std::uintmax_t size = std::filesystem::file_size(path_, ec);
        if (ec) throw EPexaro("Le fichier du banc virtuel \"" + path_ + "\" ne peut pas être lu : " + ec.message() + ".");
        if (size > kMaxRigFileBytes)
            throw EPexaro("Le fichier \"" + path_ + "\" est trop grand pour être un banc virtuel (plus de 1 Mo).");
        std::string text = ReadFileBytes(path_);
        // The UTF-8 byte-order mark is dropped before the encoding check so it does not end up in
        // the first line's text.
        if (StartsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
        // Text that is not valid UTF-8 is taken as Windows-1252 and converted, so Fold and the
        // messages always work on UTF-8.
        if (!IsValidUtf8(text)) text = ToUtf8(text, TCodePage::Windows1252);
        Parse(text);
        // Sections are applied on top of the default rig, so inputs the file does not mention keep
        // their default sine. A file with no sections gives exactly the default rig.
        TVirtualRig rig = TVirtualRig::Default();
        for (TSection& s : sections_) Apply(rig, s);
        if (!problems_.empty()) {
            // In the order of the file's lines, whatever the order they were found in.
            std::stable_sort(problems_.begin(), problems_.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::string message = "Le banc virtuel \"" + path_ + "\" est refusé :";
            // Up to kMaxProblems lines follow; for example, 53 problems give 50 lines and then "…
            // et 3 autres problèmes."
            for (size_t i = 0; i < problems_.size() && i < kMaxProblems; ++i) message += "\n" + problems_[i].second;
            if (problems_.size() > kMaxProblems) {
                const size_t more = problems_.size() - kMaxProblems;
                message += "\n… et " + std::to_string(more) + (more > 1 ? " autres problèmes." : " autre problème.");
            }
            // Throwing here discards the rig built so far, which is how nothing is half-applied.
            throw EPexaro(message);
        }
        return rig;
    }

private:
    // The message carries its own "ligne N : " prefix; the number is kept separately only for
    // sorting.
    void Problem(int line, const std::string& what) { problems_.emplace_back(line, LinePrefix(line) + what); }

    void Parse(const std::string& text) {
        const std::vector<std::string> lines = SplitLines(text);
        TSection* current = nullptr;
        // Set by every header and cleared only when the header is accepted. Keys under a refused
        // header are therefore skipped quietly instead of each being reported as outside any
        // section.
        bool inBadSection = false;
        std::map<std::string, int> seen;  // folded section name → its line
        for (size_t i = 0; i < lines.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            const std::string t = Trim(lines[i]);
            // Blank lines and lines starting with ';' or '#' are skipped as comments.
            if (t.empty() || t[0] == ';' || t[0] == '#') continue;
            if (t[0] == '[') {
                current = nullptr;
                inBadSection = true;
                if (t.back() != ']') {
                    Problem(number, "il manque \"]\" à l'en-tête de section \"" + Shown(t) + "\".");
                    continue;
                }
                const std::string name = Trim(t.substr(1, t.size() - 2));
                const std::string folded = Fold(name);
                TSection s;
                s.Name = name;
                s.Line = number;
                int n = -1;
                const TSectionName* known = nullptr;
                for (const TSectionName& k : kSectionNames)
                    if ((n = SectionNumber(folded, k.Prefix)) >= 0) {
                        known = &k;
                        break;
                    }
                if (known == nullptr) {
                    Problem(number, "section inconnue [" + Shown(name) +
                                        "] (attendu : [EntreeAnalogiqueN], [VoieNumeriqueN], [CompteurN] ou "
                                        "[PortSerieN]).");
                    continue;
                }
                // A known name with an out-of-range number, such as [Compteur5] with four
                // counters, is refused here, and its keys are then skipped under inBadSection.
                if (n < 1 || n > known->Count) {
                    Problem(number, std::string(known->What) + " " + std::to_string(n) + " n'existe pas (1 à " +
                                        std::to_string(known->Count) + ").");
                    continue;
                }
                s.Kind = known->Kind;
                s.Number = n;
                // The id is built from the kind and the parsed number, not the text, so
                // [EntreeAnalogique1] and [EntréeAnalogique01] are caught as the same section.
                const std::string id = std::to_string(static_cast<int>(s.Kind)) + ":" + std::to_string(n);
                const auto found = seen.find(id);
                if (found != seen.end()) {
                    Problem(number, "la section [" + Shown(name) + "] est déjà donnée ligne " +
                                        std::to_string(found->second) + ".");
                    continue;
                }
                seen.emplace(id, number);
                sections_.push_back(std::move(s));
                // The pointer is taken after push_back because growing sections_ can move earlier
                // sections; current is only used until the next header.
                current = &sections_.back();
                inBadSection = false;
                continue;
            }
            const size_t eq = t.find('=');
            if (eq == std::string::npos) {
                Problem(number, "\"" + Shown(t) + "\" n'est ni une section ni une clé (Clé=Valeur).");
                continue;
            }
            if (current == nullptr) {
                // Keys before the first header are reported. Keys under a refused header are not,
                // since that header was already reported.
                if (!inBadSection) Problem(number, "la clé \"" + Shown(Trim(t.substr(0, eq))) + "\" est hors de toute section.");
                continue;
            }
            TEntry e;
            e.Key = Trim(t.substr(0, eq));
            e.Folded = Fold(e.Key);
            e.Value = Trim(t.substr(eq + 1));
            // One pair of matching quotes around a value is removed, so Fichier="a b.txt" and
            // Fichier=a b.txt name the same file; mismatched quotes stay.
            if (e.Value.size() >= 2 && ((e.Value.front() == '"' && e.Value.back() == '"') ||
                                        (e.Value.front() == '\'' && e.Value.back() == '\'')))
                e.Value = e.Value.substr(1, e.Value.size() - 2);
            e.Line = number;
            if (e.Key.empty()) {
                Problem(number, "clé sans nom.");
                continue;
            }
            bool duplicate = false;
            // Keys are compared folded, so Frequence and FRÉQUENCE in one section count as a
            // duplicate. The first one stays and the later one is only reported.
            for (const TEntry& other : current->Entries)
                if (other.Folded == e.Folded) {
                    Problem(number, "la clé " + Shown(e.Key) + " est déjà donnée ligne " + std::to_string(other.Line) + ".");
                    duplicate = true;
                }
            if (!duplicate) current->Entries.push_back(std::move(e));
        }
    }

    // Marks the entry Used whether or not its value is valid, so a bad value is reported once, by
    // its checker, and not again by Unused.
    TEntry* Find(TSection& s, const char* folded) {
        for (TEntry& e : s.Entries)
            if (e.Folded == folded) {
                e.Used = true;
                return &e;
            }
        return nullptr;
    }

    // A missing key is reported at the section's header line, since it has no line of its own. The
    // null is passed on so the checker returns its default without a second problem.
    TEntry* Required(TSection& s, const char* folded, const char* shown, const std::string& why) {
        TEntry* e = Find(s, folded);
        if (e == nullptr) Problem(s.Line, "[" + Shown(s.Name) + "] : la clé " + shown + " manque" + why + ".");
        return e;
    }

    // A number of the entry within [lo, hi] (lo excluded when `openLow`), else `def` and a problem.
    double Number(TEntry* e, double lo, double hi, bool openLow, double def) {
        // A missing entry gives the default silently, which is how optional keys get their
        // defaults; Required has already reported a missing required key.
        if (e == nullptr) return def;
        double v = 0;
        if (!TryStrToFloat(e->Value, v)) {
            Problem(e->Line, e->Key + " = \"" + Shown(e->Value) + "\" n'est pas un nombre.");
            return def;
        }
        // The tests are negated so that NaN fails every comparison and is refused. For example,
        // Frequence=0 for Carre, with openLow set, fails !(0 > 0).
        if ((openLow ? !(v > lo) : !(v >= lo)) || !(v <= hi)) {
            Problem(e->Line, e->Key + " = " + Shown(e->Value) + " : la valeur doit être " +
                                 (openLow ? "supérieure à " : "comprise entre ") + FloatToStr(lo, ',') +
                                 (openLow ? " et au plus " : " et ") + FloatToStr(hi, ',') + ".");
            // The default only lets the section finish building; any problem makes Read throw, so
            // the value never reaches a returned rig.
            return def;
        }
        return v;
    }

    double Level(TEntry* e, double def = 0) { return Number(e, -kMaxLevel, kMaxLevel, false, def); }

    bool YesNo(TEntry* e, bool def) {
        if (e == nullptr) return def;
        const std::string v = Fold(e->Value);
        // Compared after Fold, so "oui", "Oui" and "OUI" all give true.
        if (v == "OUI" || v == "1" || v == "VRAI") return true;
        if (v == "NON" || v == "0" || v == "FAUX") return false;
        Problem(e->Line, e->Key + " = \"" + Shown(e->Value) + "\" : Oui ou Non attendu.");
        return def;
    }

    int Integer(TEntry* e, int lo, int hi, const std::string& what) {
        // Returns lo when the entry is absent, since the caller's Required has already reported
        // the missing key.
        if (e == nullptr) return lo;
        int v = 0;
        if (!TryStrToInt(e->Value, v) || v < lo || v > hi) {
            Problem(e->Line, e->Key + " = \"" + Shown(e->Value) + "\" : " + what + " de " + std::to_string(lo) + " à " +
                                 std::to_string(hi) + " attendu.");
            return lo;
        }
        return v;
    }

    uint64_t Seed(TEntry* e) {
        if (e == nullptr) return 0;
        const std::string& v = e->Value;
        uint64_t seed = 0;
        // An empty value, or one longer than 20 digits (the length of UINT64_MAX), is refused
        // before any digit is read.
        bool ok = !v.empty() && v.size() <= 20;
        for (char c : v) {
            if (!ok) break;
            if (c < '0' || c > '9') ok = false;
            else if (seed > (UINT64_MAX - static_cast<uint64_t>(c - '0')) / 10) ok = false;
            else seed = seed * 10 + static_cast<uint64_t>(c - '0');
        }
        // On a problem the digits read so far are returned; Read then throws, so they are never
        // used.
        if (!ok) Problem(e->Line, e->Key + " = \"" + Shown(v) + "\" : un entier de 0 à 18446744073709551615 attendu.");
        return seed;
    }

    // The file an entry names, beside the rig file unless absolute, and its size;
    // false with a problem when it cannot be used.
    bool DataFile(TEntry* e, std::string& name, std::string& resolved, std::uintmax_t& size) {
        name = e->Value;
        // Backslashes become slashes so that paths written with Windows separators also resolve.
        for (char& c : name)
            if (c == '\\') c = '/';
        if (name.empty()) {
            Problem(e->Line, e->Key + " : aucun fichier n'est donné.");
            return false;
        }
        // Only a leading '/' counts as absolute; any other name is joined to the rig file's
        // directory.
        resolved = name.front() == '/' ? name : dir_ + name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(resolved, ec)) {
            Problem(e->Line, "le fichier \"" + Shown(name) + "\" n'existe pas ou n'est pas un fichier (" + Shown(resolved) + ").");
            return false;
        }
        size = std::filesystem::file_size(resolved, ec);
        // ec is checked because file_size reports failure through it instead of throwing.
        if (ec || size > kMaxReplayFileBytes) {
            Problem(e->Line, "le fichier \"" + Shown(name) + "\" " +
                                 (ec ? "ne peut pas être lu." : "est trop grand (plus de 256 Mo)."));
            return false;
        }
        return true;
    }

    // The samples of a replay file, empty with a problem when it cannot be used.
    std::vector<float> Samples(TEntry* e, std::string& resolved) {
        std::string name;
        std::uintmax_t size = 0;
        if (!DataFile(e, name, resolved, size)) return {};
        std::vector<float> values;
        try {
            // The resolved path's extension decides the format, in any case: .sau is read as
            // binary samples, anything else as text with one number per line.
            if (EndsWith(UpperCaseAscii(resolved), ".SAU")) {
                values = ReadSauFile(resolved);
                // One non-finite sample refuses the whole file, and the message gives the 1-based
                // index of the first one.
                for (size_t i = 0; i < values.size(); ++i)
                    if (!std::isfinite(values[i])) {
                        Problem(e->Line, "le fichier \"" + Shown(name) + "\" : l'échantillon " + std::to_string(i + 1) +
                                             " n'est pas un nombre fini.");
                        return {};
                    }
            } else {
                // Text takes more bytes per value than a .sau sample, hence the lower cap.
                if (size > kMaxReplayTextBytes) {
                    Problem(e->Line, "le fichier texte \"" + Shown(name) + "\" est trop grand (plus de 64 Mo).");
                    return {};
                }
                // Line by line in place: a long recording is not split into a string per line first.
                const std::string text = ReadFileBytes(resolved);
                int bad = 0;
                size_t i = 0;
                // i counts every line, blank ones included, so the line numbers in messages match
                // the file; the loop increments it even when a line is skipped with continue.
                for (size_t start = 0; start < text.size(); ++i) {
                    size_t end = text.find_first_of("\r\n", start);
                    if (end == std::string::npos) end = text.size();
                    const std::string t = Trim(text.substr(start, end - start));
                    // "\r\n" counts as one break, and a lone '\r' or '\n' as one. When end is
                    // text.size(), start moves past the end and the loop stops.
                    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
                    if (t.empty()) continue;
                    double v = 0;
                    // Values outside float's range are refused along with non-numbers, since each
                    // value is stored as a float.
                    if (!TryStrToFloat(t, v) || std::fabs(v) > 3.4e38) {
                        // Only the first three bad lines are listed; the count of the rest follows
                        // in one problem.
                        if (++bad <= 3)
                            Problem(e->Line, "le fichier \"" + Shown(name) + "\", ligne " + std::to_string(i + 1) + " : \"" +
                                                 Shown(t) + "\" n'est pas un nombre.");
                        continue;
                    }
                    values.push_back(static_cast<float>(v));
                }
                if (bad > 3)
                    Problem(e->Line, "le fichier \"" + Shown(name) + "\" : " + std::to_string(bad - 3) +
                                         " autre(s) ligne(s) ne sont pas des nombres.");
                // A single bad line refuses the file, so a partial recording is never replayed.
                if (bad > 0) return {};
            }
        } catch (const EPexaro& x) {
            // Errors from ReadSauFile or ReadFileBytes become a problem on the entry's line
            // instead of escaping Read.
            Problem(e->Line, x.what());
            return {};
        } catch (const std::bad_alloc&) {
            Problem(e->Line, "le fichier \"" + Shown(name) + "\" est trop grand pour la mémoire.");
            return {};
        }
        // Reached only when reading succeeded, so a file of blank lines or a .sau with no samples
        // is refused here.
        if (values.empty()) Problem(e->Line, "le fichier \"" + Shown(name) + "\" ne contient aucune valeur.");
        return values;
    }

    // A serial port's byte stream: every byte of the file, as it is.
    void ApplySerial(TVirtualRig& rig, TSection& s) {
        // Problems are counted from here, so the stream is set only if none of this section's own
        // checks failed.
        const size_t before = problems_.size();
        TEntry* file = Required(s, "FICHIER", "Fichier", " (les octets qui arrivent sur le port)");
        TSerialStream stream;
        // Cadence must be above 0; without the key, the stream's own default rate stays.
        stream.Rate = Number(Find(s, "CADENCE"), 0, kMaxRate, true, stream.Rate);
        if (TEntry* end = Find(s, "APRESFIN")) {
            const std::string v = Fold(end->Value);
            // The default is Arret: without the key, the port goes silent after the last byte,
            // whereas a replay source loops by default.
            if (v == "BOUCLE") stream.Loop = true;
            else if (v != "ARRET")
                Problem(end->Line, end->Key + " = \"" + Shown(end->Value) + "\" : Boucle ou Arret attendu.");
        }
        // Called before the file is read, so unknown keys are reported even when the file cannot
        // be used.
        Unused(s);
        std::string name;
        std::uintmax_t size = 0;
        if (file == nullptr || !DataFile(file, name, stream.File, size)) return;
        if (size > kMaxReplayTextBytes) {
            Problem(file->Line, "le fichier \"" + Shown(name) + "\" est trop grand (plus de 64 Mo).");
            return;
        }
        try {
            // The bytes are kept exactly as read, with no encoding conversion, unlike the rig file
            // itself.
            stream.Bytes = std::make_shared<const std::string>(ReadFileBytes(stream.File));
        } catch (const EPexaro& x) {
            Problem(file->Line, x.what());
            return;
        }
        if (stream.Bytes->empty()) Problem(file->Line, "le fichier \"" + Shown(name) + "\" ne contient aucun octet.");
        if (problems_.size() == before) rig.SetSerialStream(s.Number, std::move(stream));
    }

    void Apply(TVirtualRig& rig, TSection& s) {
        const size_t before = problems_.size();
        if (s.Kind == TSectionKind::SerialPort) {
            ApplySerial(rig, s);
            return;
        }
        if (s.Kind == TSectionKind::Counter) {
            // The closed lower bound allows a counter rate of 0, a counter that stays still.
            const double rate = Number(Required(s, "FREQUENCE", "Frequence", " (coups par seconde)"), 0, kMaxRate, false, 0);
            Unused(s);
            if (problems_.size() == before) rig.SetCounterRate(s.Number, rate);
            return;
        }
        const bool analog = s.Kind == TSectionKind::AnalogInput;
        TEntry* kind = Required(s, "SOURCE", "Source", " (Constante, Sinus, Carre, Rampe, Bruit, Fichier ou Cablee)");
        // Without Source the other keys cannot be judged, so all are marked used to avoid a flood
        // of unknown-key problems after the one about Source.
        if (kind == nullptr) {
            for (TEntry& e : s.Entries) e.Used = true;
            return;
        }
        const std::string k = Fold(kind->Value);
        TRigSource src;
        if (k == "CONSTANTE") {
            src = TRigSource::MakeConstant(Level(Required(s, "VALEUR", "Valeur", "")));
        } else if (k == "SINUS") {
            // A sine may have frequency 0, which holds it at the constant Offset +
            // Amplitude·sin(Phase); Carre below needs a frequency above 0.
            const double f = Number(Required(s, "FREQUENCE", "Frequence", " (Hz)"), 0, kMaxRate, false, 1);
            const double a = Number(Required(s, "AMPLITUDE", "Amplitude", ""), 0, kMaxLevel, false, 0);
            const double o = Level(Find(s, "DECALAGE"));
            const double p = Number(Find(s, "PHASE"), -1e6, 1e6, false, 0);
            src = TRigSource::MakeSine(f, a, o, p);
        } else if (k == "CARRE") {
            const double f = Number(Required(s, "FREQUENCE", "Frequence", " (Hz)"), 0, kMaxRate, true, 1);
            const double h = Level(Required(s, "HAUT", "Haut", ""));
            const double l = Level(Required(s, "BAS", "Bas", ""));
            const double d = Number(Find(s, "RAPPORTCYCLIQUE"), 0, 100, false, 50);
            src = TRigSource::MakeSquare(f, h, l, d);
        } else if (k == "RAMPE") {
            const double a = Level(Required(s, "DEBUT", "Debut", ""));
            const double b = Level(Required(s, "FIN", "Fin", ""));
            // Duree must be above 0. Repetition is optional and defaults to Non.
            const double d = Number(Required(s, "DUREE", "Duree", " (secondes)"), 0, 1e9, true, 1);
            src = TRigSource::MakeRamp(a, b, d, YesNo(Find(s, "REPETITION"), false));
        } else if (k == "BRUIT") {
            const uint64_t seed = Seed(Required(s, "GRAINE", "Graine", ""));
            const double a = Number(Required(s, "AMPLITUDE", "Amplitude", ""), 0, kMaxLevel, false, 0);
            const double o = Level(Find(s, "DECALAGE"));
            // Cadence defaults to 1000 values a second when absent.
            const double r = Number(Find(s, "CADENCE"), 0, kMaxRate, true, 1000);
            src = TRigSource::MakeNoise(seed, a, o, r);
        } else if (k == "FICHIER") {
            TEntry* file = Required(s, "FICHIER", "Fichier", "");
            const double r = Number(Required(s, "CADENCE", "Cadence", " (valeurs par seconde)"), 0, kMaxRate, true, 1000);
            // A replay loops by default; Maintien holds the last sample instead.
            bool loop = true;
            if (TEntry* end = Find(s, "APRESFIN")) {
                const std::string v = Fold(end->Value);
                if (v == "MAINTIEN") loop = false;
                else if (v != "BOUCLE")
                    Problem(end->Line, end->Key + " = \"" + Shown(end->Value) + "\" : Boucle ou Maintien attendu.");
            }
            // Without Fichier no replay is built; Required has already reported the key, so this
            // section never reaches the rig.
            if (file != nullptr) {
                std::string resolved;
                std::vector<float> values = Samples(file, resolved);
                // resolved is the full path, kept in the source for messages. When reading fails,
                // values is empty, but the recorded problem keeps the section off the rig.
                src = TRigSource::MakeReplay(std::move(values), r, loop, resolved);
            }
        } else if (k == "CABLEE") {
            const int count = analog ? TVirtualRig::kAnalogOutputs : TVirtualRig::kDigitalLines;
            src = TRigSource::MakeWired(Integer(Required(s, "SORTIE", "Sortie", analog ? " (sortie analogique)" : " (voie numérique)"), 1,
                                                count, analog ? "un numéro de sortie analogique" : "un numéro de voie numérique"));
        } else {
            Problem(kind->Line, "Source = \"" + Shown(kind->Value) +
                                    "\" : Constante, Sinus, Carre, Rampe, Bruit, Fichier ou Cablee attendu.");
            for (TEntry& e : s.Entries) e.Used = true;
            return;
        }
        Unused(s);
        // Any problem in this section, whether from a value or from Unused, leaves the rig
        // untouched.
        if (problems_.size() != before) return;
        if (analog) rig.SetAnalogSource(s.Number, std::move(src));
        else rig.SetDigitalSource(s.Number, std::move(src));
    }

    void Unused(TSection& s) {
        for (const TEntry& e : s.Entries)
            if (!e.Used) Problem(e.Line, "la clé " + Shown(e.Key) + " est inconnue ou sans effet dans [" + Shown(s.Name) + "].");
    }

    std::string path_;
    // Directory of the rig file, prefixed to relative data file names.
    std::string dir_;
    std::vector<TSection> sections_;
    // (line, message) pairs; the line is used only for sorting.
    std::vector<std::pair<int, std::string>> problems_;
};

}  // namespace

// Each call uses a new reader, so no sections or problems carry over from one file to the next.
TVirtualRig TVirtualRig::ReadFile(const std::string& path) { return TRigFileReader(path).Read(); }

}  // namespace pexaro::adwin
