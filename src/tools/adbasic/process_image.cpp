/*
 * Writes a compiled process image as line-based text and parses that text back into a
 * TProcessImage. WriteProcessImage emits a magic-and-version header, then one keyword line per
 * option, file, global, system entry, routine and section, then a CODE count followed by that many
 * numbered instruction lines, then END. ReadProcessImage splits the text into lines, checks the
 * header and dispatches each later line on its first word. Words handles quoting, and Bad throws
 * an EPexaro naming the 1-based line. Indexed records must arrive in order from 0, and reading
 * stops at END.
 */
#include "tools/adbasic/process_image.h"

#include <cstdlib>
#include <sstream>

#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro::adbasic {

// Sections is a plain array, so it is compared element by element before the other members.
bool TProcessImage::operator==(const TProcessImage& o) const {
    for (int i = 0; i < 4; ++i)
        if (Sections[i] != o.Sections[i]) return false;
    return Version == o.Version && Source == o.Source && System == o.System && Processor == o.Processor &&
           Process == o.Process && Options == o.Options && Files == o.Files && Globals == o.Globals &&
           SystemEntries == o.SystemEntries && Routines == o.Routines && Code == o.Code;
}

namespace {

std::string Quoted(const std::string& s) {
    // Wraps in double quotes, escaping quotes and backslashes and writing a tab as \t, which Words
    // reverses; for example a"b becomes "a\"b".
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\t') {
            out += "\\t";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

bool NeedsQuotes(const std::string& s) {
    // Quotes are needed when the word is empty, since it would vanish between spaces, when it
    // starts with @, or when it holds a space, quote, backslash or tab.
    if (s.empty() || s[0] == '@') return true;
    for (char c : s)
        if (c == ' ' || c == '"' || c == '\\' || c == '\t') return true;
    return false;
}

// The writer forces quotes for PUSHS operands, so string operands are always written quoted.
std::string Operand(const std::string& s, bool forceQuotes) { return forceQuotes || NeedsQuotes(s) ? Quoted(s) : s; }

[[noreturn]] void Bad(size_t line, const std::string& why) {
    throw EPexaro("Fichier de process incorrect, ligne " + std::to_string(line) + " : " + why);
}

// Words of a line; quoted words lose their quotes and escapes.
std::vector<std::string> Words(const std::string& line, size_t number) {
    // Splits on single spaces. A quoted word runs to the next unescaped quote: \t becomes a tab
    // and any other escaped character is kept as is, so "a\"b" gives a"b. An unclosed quote
    // throws.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size()) {
                    const char e = line[i++];
                    w += e == 't' ? '\t' : e;
                } else {
                    w += c;
                }
            }
            if (!closed) Bad(number, "guillemet non fermé");
        } else {
            while (i < line.size() && line[i] != ' ') w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

long long Number(const std::string& s, size_t line) {
    // The number is accepted only when strtoll uses up the whole word, so 12x or a lone sign is
    // rejected.
    if (s.empty()) Bad(line, "nombre attendu");
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0') Bad(line, "nombre attendu au lieu de " + s);
    return v;
}

int Int(const std::string& s, size_t line) { return static_cast<int>(Number(s, line)); }

}  // namespace

std::string WriteProcessImage(const TProcessImage& image) {
    std::ostringstream out;
    // The reader requires exactly two words here, the magic and the version.
    out << kProcessMagic << ' ' << image.Version << '\n';
    out << "SOURCE " << Quoted(image.Source) << '\n';
    out << "SYSTEM " << image.System << '\n';
    out << "PROCESSOR " << image.Processor << '\n';
    out << "PROCESS " << image.Process << '\n';
    for (const auto& o : image.Options) out << "OPTION " << Quoted(o.first) << ' ' << Quoted(o.second) << '\n';
    for (size_t i = 0; i < image.Files.size(); ++i) out << "FILE " << i << ' ' << Quoted(image.Files[i]) << '\n';
    for (size_t i = 0; i < image.Globals.size(); ++i) {
        const TGlobal& g = image.Globals[i];
        // Name and Type are written unquoted and split on spaces when read. The index i must match
        // the reading order, and FIFO and AT= are optional trailing attributes.
        out << "GLOBAL " << i << ' ' << g.Name << ' ' << g.Type << ' ' << g.Size;
        if (g.Fifo) out << " FIFO";
        if (!g.Place.empty()) out << " AT=" << g.Place;
        out << '\n';
    }
    for (const TSystemEntry& s : image.SystemEntries) {
        // VARIABLE writes its type then its size; FUNCTION and SUB write the parameter count then
        // the type, which matches how the reader splits w[2] and w[3].
        out << "SYSTEM-" << s.Kind << ' ' << s.Name << ' ';
        if (s.Kind == "VARIABLE")
            out << s.Type << ' ' << s.Size << '\n';
        else
            out << s.Params << ' ' << s.Type << '\n';
    }
    for (size_t i = 0; i < image.Routines.size(); ++i) {
        const TRoutineEntry& r = image.Routines[i];
        out << "ROUTINE " << i << ' ' << (r.Function ? "FUNCTION" : "SUB") << ' ' << r.Name << ' ' << r.Result << ' '
            << r.Params << ' ' << r.Entry << '\n';
    }
    // Sections are written by name, so the reader finds their slot through kSectionNames; an
    // absent section is written as -1.
    for (int i = 0; i < 4; ++i) out << "SECTION " << kSectionNames[i] << ' ' << image.Sections[i] << '\n';
    // The count comes first, so the reader takes exactly that many following lines as
    // instructions, whatever they contain.
    out << "CODE " << image.Code.size() << '\n';
    for (size_t a = 0; a < image.Code.size(); ++a) {
        const TInstruction& ins = image.Code[a];
        out << a << ' ' << ins.Op;
        for (const std::string& o : ins.Operands) out << ' ' << Operand(o, ins.Op == "PUSHS");
        out << " @" << ins.File << ':' << ins.Line << '\n';
    }
    out << "END\n";
    return out.str();
}

TProcessImage ReadProcessImage(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    TProcessImage image;
    if (lines.empty()) Bad(1, "fichier vide");
    {
        const auto w = Words(lines[0], 1);
        if (w.size() != 2 || w[0] != kProcessMagic) Bad(1, std::string("en-tête ") + kProcessMagic + " attendu");
        image.Version = Int(w[1], 1);
        if (image.Version != kProcessFormatVersion)
            Bad(1, "version " + w[1] + " inconnue (version lue : " + std::to_string(kProcessFormatVersion) + ")");
    }
    // i indexes lines from 0, while n below is the 1-based number used in messages.
    size_t i = 1;
    bool ended = false;
    // The loop stops once END is seen; any lines after END are ignored.
    for (; i < lines.size() && !ended; ++i) {
        const size_t n = i + 1;
        const auto w = Words(lines[i], n);
        if (w.empty()) continue;
        const std::string& key = w[0];
        // The count includes the keyword itself, so need(3) reports that 2 values are expected.
        auto need = [&](size_t count) {
            if (w.size() != count) Bad(n, key + " : " + std::to_string(count - 1) + " valeur(s) attendue(s)");
        };
        if (key == "SOURCE") {
            need(2);
            image.Source = w[1];
        } else if (key == "SYSTEM") {
            need(2);
            image.System = w[1];
        } else if (key == "PROCESSOR") {
            need(2);
            image.Processor = w[1];
        } else if (key == "PROCESS") {
            need(2);
            image.Process = Int(w[1], n);
        } else if (key == "OPTION") {
            need(3);
            image.Options.emplace_back(w[1], w[2]);
        } else if (key == "FILE") {
            need(3);
            // FILE indices must run 0, 1, 2 in order, because each one must equal the number of
            // files read so far.
            if (Number(w[1], n) != static_cast<long long>(image.Files.size())) Bad(n, "fichiers hors d'ordre");
            image.Files.push_back(w[2]);
        } else if (key == "GLOBAL") {
            if (w.size() < 5) Bad(n, "GLOBAL incomplet");
            if (Number(w[1], n) != static_cast<long long>(image.Globals.size())) Bad(n, "variables hors d'ordre");
            TGlobal g;
            g.Name = w[2];
            g.Type = w[3];
            g.Size = Number(w[4], n);
            // Trailing attributes may come in any order; any other word throws.
            for (size_t k = 5; k < w.size(); ++k) {
                if (w[k] == "FIFO")
                    g.Fifo = true;
                else if (StartsWith(w[k], "AT="))
                    g.Place = w[k].substr(3);
                else
                    Bad(n, "attribut inconnu : " + w[k]);
            }
            image.Globals.push_back(g);
        } else if (StartsWith(key, "SYSTEM-")) {
            need(4);
            TSystemEntry s;
            // Kind is the text after "SYSTEM-", so SYSTEM-SUB gives SUB.
            s.Kind = key.substr(7);
            s.Name = w[1];
            if (s.Kind == "VARIABLE") {
                s.Type = w[2];
                s.Size = Number(w[3], n);
            } else if (s.Kind == "FUNCTION" || s.Kind == "SUB") {
                s.Params = Int(w[2], n);
                s.Type = w[3];
            } else {
                Bad(n, "entrée système inconnue : " + key);
            }
            image.SystemEntries.push_back(s);
        } else if (key == "ROUTINE") {
            need(7);
            if (Number(w[1], n) != static_cast<long long>(image.Routines.size())) Bad(n, "routines hors d'ordre");
            TRoutineEntry r;
            if (w[2] != "FUNCTION" && w[2] != "SUB") Bad(n, "FUNCTION ou SUB attendu");
            r.Function = w[2] == "FUNCTION";
            r.Name = w[3];
            r.Result = w[4];
            r.Params = Int(w[5], n);
            r.Entry = Int(w[6], n);
            image.Routines.push_back(r);
        } else if (key == "SECTION") {
            need(3);
            int k = 0;
            while (k < 4 && w[1] != kSectionNames[k]) ++k;
            if (k == 4) Bad(n, "section inconnue : " + w[1]);
            image.Sections[k] = Int(w[2], n);
        } else if (key == "CODE") {
            need(2);
            const long long count = Number(w[1], n);
            // CODE consumes the following lines itself by advancing the shared i, and the outer
            // loop's ++i then moves past the last instruction.
            for (long long a = 0; a < count; ++a) {
                ++i;
                const size_t m = i + 1;
                if (i >= lines.size()) Bad(m, "instructions manquantes");
                auto iw = Words(lines[i], m);
                // Each instruction line needs an index, an op and a place, and its index must
                // equal a.
                if (iw.size() < 3 || Number(iw[0], m) != a) Bad(m, "instruction " + std::to_string(a) + " attendue");
                const std::string& place = iw.back();
                const size_t colon = place.find(':');
                // The place must be at least four characters, such as @0:1, with a leading @ and a
                // colon separating the file from the line.
                if (place.size() < 4 || place[0] != '@' || colon == std::string::npos) Bad(m, "@fichier:ligne attendu");
                TInstruction ins;
                ins.Op = iw[1];
                // The operands are all the words between the op and the place.
                ins.Operands.assign(iw.begin() + 2, iw.end() - 1);
                ins.File = Int(place.substr(1, colon - 1), m);
                ins.Line = Int(place.substr(colon + 1), m);
                image.Code.push_back(std::move(ins));
            }
        } else if (key == "END") {
            ended = true;
        } else {
            Bad(n, "mot clé inconnu : " + key);
        }
    }
    // A missing END is an error even when everything else parsed; it is reported at the last
    // line's number.
    if (!ended) Bad(lines.size(), "END attendu");
    return image;
}

}  // namespace pexaro::adbasic
