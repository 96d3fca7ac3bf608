/*
 * Reads and writes the text form of a compiled process image. The form is a header line with the
 * format name and version; keyword lines for source, system, processor, options, files, globals,
 * system entries, routines and sections; then a CODE block of numbered instructions and an end
 * marker. Writing goes through a callback in pieces of about 64 KiB, so large programs are never
 * held as one string; the string overload just collects those pieces. Reading splits each line
 * into words, rebuilds the text and real tables through Text and Real, and rejects any malformed
 * or out-of-order line with an EPexaro naming its line. The kOps table ties each op code to its
 * name and operand form, and both directions use it.
 */
#include "core/adwin/process_image.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/error.h"
#include "core/base/strings.h"
#include "core/adwin/target.h"

namespace pexaro::adbasic {

// Compares every saved field but not textIndex_ and realIndex_, which only mirror Texts and Reals.
bool TProcessImage::operator==(const TProcessImage& o) const {
    for (int i = 0; i < 4; ++i)
        if (Sections[i] != o.Sections[i]) return false;
    return Version == o.Version && Source == o.Source && System == o.System && Processor == o.Processor &&
           Process == o.Process && Options == o.Options && Files == o.Files && Globals == o.Globals &&
           SystemEntries == o.SystemEntries && Routines == o.Routines && Code == o.Code && Reals == o.Reals &&
           Texts == o.Texts;
}

// An equal text already present returns its index, so each distinct text is stored once.
int TProcessImage::Text(const std::string& text) {
    const auto found = textIndex_.find(text);
    if (found != textIndex_.end()) return found->second;
    Texts.push_back(text);
    return textIndex_[text] = static_cast<int>(Texts.size()) - 1;
}

// Keys on the exact bit pattern, not on ==. So 0.0 and -0.0 get separate entries, and a NaN finds
// its earlier entry, which == could never match.
int TProcessImage::Real(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const auto found = realIndex_.find(bits);
    if (found != realIndex_.end()) return found->second;
    Reals.push_back(value);
    return realIndex_[bits] = static_cast<int>(Reals.size()) - 1;
}

namespace {

// What follows each operation in the process file.
enum class TOperands { None, Long, Real, Text, Ref, Address, Call, SysCall };

struct TOpInfo {
    TOpCode Op;
    const char* Name;
    TOperands Operands;
};

// Info indexes this table by the op code's value, so the entries must stay in TOpCode order. An
// entry out of place would give another op's name and operands.
const TOpInfo kOps[] = {
    {TOpCode::PushL, "PUSHL", TOperands::Long},     {TOpCode::PushF, "PUSHF", TOperands::Real},
    {TOpCode::PushS, "PUSHS", TOperands::Text},     {TOpCode::Load, "LOAD", TOperands::Ref},
    {TOpCode::Store, "STORE", TOperands::Ref},      {TOpCode::LoadX, "LOADX", TOperands::Ref},
    {TOpCode::StoreX, "STOREX", TOperands::Ref},    {TOpCode::StoreStr, "STORESTR", TOperands::Ref},
    {TOpCode::FifoRead, "FIFOREAD", TOperands::Ref}, {TOpCode::FifoWrite, "FIFOWRITE", TOperands::Ref},
    {TOpCode::Array, "ARRAY", TOperands::Ref},      {TOpCode::Inc, "INC", TOperands::Ref},
    {TOpCode::Dec, "DEC", TOperands::Ref},          {TOpCode::IncX, "INCX", TOperands::Ref},
    {TOpCode::DecX, "DECX", TOperands::Ref},        {TOpCode::Neg, "NEG", TOperands::None},
    {TOpCode::Not, "NOT", TOperands::None},         {TOpCode::Add, "ADD", TOperands::None},
    {TOpCode::Sub, "SUB", TOperands::None},         {TOpCode::Mul, "MUL", TOperands::None},
    {TOpCode::Div, "DIV", TOperands::None},         {TOpCode::Pow, "POW", TOperands::None},
    {TOpCode::Eq, "EQ", TOperands::None},           {TOpCode::Ne, "NE", TOperands::None},
    {TOpCode::Lt, "LT", TOperands::None},           {TOpCode::Gt, "GT", TOperands::None},
    {TOpCode::Le, "LE", TOperands::None},           {TOpCode::Ge, "GE", TOperands::None},
    {TOpCode::And, "AND", TOperands::None},         {TOpCode::Or, "OR", TOperands::None},
    {TOpCode::Xor, "XOR", TOperands::None},         {TOpCode::Jump, "JUMP", TOperands::Address},
    {TOpCode::JumpZ, "JUMPZ", TOperands::Address},  {TOpCode::Call, "CALL", TOperands::Call},
    {TOpCode::SysCall, "SYSCALL", TOperands::SysCall}, {TOpCode::Pop, "POP", TOperands::None},
    {TOpCode::Return, "RETURN", TOperands::None},   {TOpCode::Stop, "STOP", TOperands::None},
    {TOpCode::Leave, "LEAVE", TOperands::None},
};

const TOpInfo& Info(TOpCode op) { return kOps[static_cast<size_t>(op)]; }

// Escapes quotes and backslashes with a backslash and turns tab, line feed and carriage return
// into \t, \n and \r; Words undoes exactly these escapes.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // A line end inside a word would cut its line in two.
        if (c == '\t' || c == '\n' || c == '\r') {
            out += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// An empty word would vanish when written bare, since Words skips spaces. So would a word starting
// with @ or holding a space, quote, backslash or line character lose its form; all of these are
// quoted.
bool NeedsQuotes(const std::string& s) {
    if (s.empty() || s[0] == '@') return true;
    for (char c : s)
        if (c == ' ' || c == '"' || c == '\\' || c == '\t' || c == '\n' || c == '\r') return true;
    return false;
}

// PUSHS texts are always quoted (forceQuotes); routine and system variable names only when needed.
std::string Operand(const std::string& s, bool forceQuotes) { return forceQuotes || NeedsQuotes(s) ? Quoted(s) : s; }

// Indexed by TRefKind, so the order must follow that enum. The System kind's prefix is followed by
// a name; the others by a number.
const char* const kRefPrefixes[] = {"G", "L", "PAR_", "FPAR_", "SV:"};

// An index outside the table gives "?", so writing never reads past the table.
std::string Table(const std::vector<std::string>& table, int index) {
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : "?";
}

[[noreturn]] void Bad(size_t line, const std::string& why) {
    throw EPexaro("Fichier de process incorrect, ligne " + std::to_string(line) + " : " + why);
}

// Words of a line; quoted words lose their quotes and escapes.
std::vector<std::string> Words(const std::string& line, size_t number) {
    // Spaces separate words. A quote opens a word that runs to the next unescaped quote, so it may
    // hold spaces. A backslash at the very end of the line is kept as a plain character.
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
                    w += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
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

// The whole word must be a base-10 integer: "12x" and an empty word are rejected, while a leading
// sign is accepted by strtoll.
long long Number(const std::string& s, size_t line) {
    if (s.empty()) Bad(line, "nombre attendu");
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0') Bad(line, "nombre attendu au lieu de " + s);
    return v;
}

int Int(const std::string& s, size_t line) { return static_cast<int>(Number(s, line)); }

}  // namespace

const char* OpCodeName(TOpCode op) { return Info(op).Name; }

std::string RealText(double v) {
    char buffer[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
        if (std::strtod(buffer, nullptr) == v) break;
    }
    std::string s = buffer;
    // A text without a point, exponent or n (inf, nan) gets ".0" so it reads back as a real: 3 is
    // written "3.0".
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

namespace {

// to_chars writes without allocating; 24 bytes hold any long long with its sign.
void AppendNumber(std::string& out, long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Millions of instructions are written: each appends to one buffer, without
// building strings of its own.
void AppendInstruction(std::string& out, const TProcessImage& image, const TInstruction& ins) {
    out += OpCodeName(ins.Op);
    switch (Info(ins.Op).Operands) {
        case TOperands::None: break;
        case TOperands::Long:
        case TOperands::Address:
            out += ' ';
            AppendNumber(out, ins.A);
            break;
        case TOperands::Real:
            out += ' ';
            // Reals are written as their value, not by table index; reading interns them again
            // through Real.
            out += ins.A >= 0 && static_cast<size_t>(ins.A) < image.Reals.size()
                       ? RealText(image.Reals[static_cast<size_t>(ins.A)])
                       : std::string("?");
            break;
        case TOperands::Text:
            out += ' ';
            out += Operand(Table(image.Texts, ins.A), true);
            break;
        case TOperands::Ref:
            out += ' ';
            // A system variable is written as its prefix plus its name from the text table; other
            // refs as prefix plus number, such as G3.
            if (ins.Ref == TRefKind::System) {
                out += Operand(kRefPrefixes[static_cast<size_t>(ins.Ref)] + Table(image.Texts, ins.A), false);
            } else {
                out += kRefPrefixes[static_cast<size_t>(ins.Ref)];
                AppendNumber(out, ins.A);
            }
            break;
        case TOperands::Call:
            out += ' ';
            AppendNumber(out, ins.A);
            out += ' ';
            AppendNumber(out, ins.B);
            break;
        // The routine's name from the text table, then B as a number.
        case TOperands::SysCall:
            out += ' ';
            out += Operand(Table(image.Texts, ins.A), false);
            out += ' ';
            AppendNumber(out, ins.B);
            break;
    }
}

// Text handed over in pieces of a fixed size: the text of a large program is
// several times its code.
class TPieces {
public:
    // write_ is held by reference, so the writer must outlive the TPieces.
    explicit TPieces(const TTextWriter& write) : write_(write) {}
    std::string& Out() { return out_; }
    // Flushes once 64 KiB (1 << 16 bytes) have built up, or at once when `always` is set. Callers
    // pass true at the end, or the tail would never reach the writer.
    void Pass(bool always = false) {
        if (always || out_.size() >= (1u << 16)) {
            write_(out_.data(), out_.size());
            out_.clear();
        }
    }

private:
    const TTextWriter& write_;
    std::string out_;
};

}  // namespace

std::string InstructionText(const TProcessImage& image, const TInstruction& ins) {
    std::string text;
    AppendInstruction(text, image, ins);
    return text;
}

// Line form is address, instruction, then @file:line, as in "12 PUSHL 5 @0:7". ReadProcessImage
// expects this order and takes the last word as the place.
void AppendInstructionLine(std::string& out, const TProcessImage& image, size_t address, const TInstruction& ins) {
    AppendNumber(out, static_cast<long long>(address));
    out += ' ';
    AppendInstruction(out, image, ins);
    out += " @";
    AppendNumber(out, ins.File);
    out += ':';
    AppendNumber(out, ins.Line);
    out += '\n';
}

// codeCount is passed in rather than read from image.Code, and the CODE line must be followed by
// exactly that many instruction lines for reading to succeed.
void WriteProcessHeader(const TProcessImage& image, size_t codeCount, const TTextWriter& write) {
    TPieces pieces(write);
    std::string& out = pieces.Out();
    out += std::string(kProcessMagic) + ' ' + std::to_string(image.Version) + '\n';
    out += "SOURCE " + Quoted(image.Source) + '\n';
    out += "SYSTEM " + image.System + '\n';
    out += "PROCESSOR " + image.Processor + '\n';
    out += "PROCESS " + std::to_string(image.Process) + '\n';
    for (const auto& o : image.Options) out += "OPTION " + Quoted(o.first) + ' ' + Quoted(o.second) + '\n';
    for (size_t i = 0; i < image.Files.size(); ++i) {
        out += "FILE " + std::to_string(i) + ' ' + Quoted(image.Files[i]) + '\n';
        // Passing after each file and global line keeps the buffer bounded when there are many;
        // option, system-entry and routine lines go out with the final pass.
        pieces.Pass();
    }
    for (size_t i = 0; i < image.Globals.size(); ++i) {
        const TGlobal& g = image.Globals[i];
        out += "GLOBAL " + std::to_string(i) + ' ' + g.Name + ' ' + g.Type + ' ' + std::to_string(g.Size);
        if (g.Fifo) out += " FIFO";
        if (!g.Place.empty()) out += " AT=" + g.Place;
        out += '\n';
        pieces.Pass();
    }
    for (const TSystemEntry& s : image.SystemEntries) {
        out += "SYSTEM-" + s.Kind + ' ' + s.Name + ' ';
        // A VARIABLE entry writes its type then its size; a FUNCTION or SUB writes its parameter
        // count then its type, the order ReadProcessImage reads them in.
        if (s.Kind == "VARIABLE")
            out += s.Type + ' ' + std::to_string(s.Size) + '\n';
        else
            out += std::to_string(s.Params) + ' ' + s.Type + '\n';
    }
    for (size_t i = 0; i < image.Routines.size(); ++i) {
        const TRoutineEntry& r = image.Routines[i];
        out += "ROUTINE " + std::to_string(i) + ' ' + (r.Function ? "FUNCTION" : "SUB") + ' ' + r.Name + ' ' +
               r.Result + ' ' + std::to_string(r.Params) + ' ' + std::to_string(r.Entry) + '\n';
    }
    for (int i = 0; i < 4; ++i)
        out += std::string("SECTION ") + kSectionNames[i] + ' ' + std::to_string(image.Sections[i]) + '\n';
    out += "CODE " + std::to_string(codeCount) + '\n';
    // The header is flushed whole before any instruction is written.
    pieces.Pass(true);
}

void WriteProcessImage(const TProcessImage& image, const TTextWriter& write) {
    WriteProcessHeader(image, image.Code.size(), write);
    // Header and code use separate TPieces, each flushed fully at its end, so the writer receives
    // the text in order.
    TPieces pieces(write);
    size_t address = 0;
    for (const TInstruction& ins : image.Code) {
        AppendInstructionLine(pieces.Out(), image, address++, ins);
        pieces.Pass();
    }
    pieces.Out() += kProcessEnd;
    pieces.Pass(true);
}

std::string WriteProcessImage(const TProcessImage& image) {
    std::string text;
    // Collects every piece into one string.
    WriteProcessImage(image, [&text](const char* data, size_t size) { text.append(data, size); });
    return text;
}

namespace {

// "G3", "SV:PROCESSDELAY"...; false when the word names no storage.
bool ReadRef(const std::string& word, TProcessImage& image, TInstruction& ins) {
    // Prefixes are tried in table order, and the word must be longer than its prefix, so "G" alone
    // names nothing.
    for (size_t k = 0; k < 5; ++k) {
        const std::string prefix = kRefPrefixes[k];
        if (word.size() <= prefix.size() || word.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = word.substr(prefix.size());
        ins.Ref = static_cast<TRefKind>(k);
        if (ins.Ref == TRefKind::System) {
            ins.A = image.Text(rest);
            return true;
        }
        // A numbered ref takes only digits, at most 9 of them, so atoi stays within int: "G12a" or
        // a 10-digit number is rejected.
        if (rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 9) return false;
        ins.A = std::atoi(rest.c_str());
        return true;
    }
    return false;
}

// The operands of one instruction line, its address and place already taken off.
void ReadOperands(const std::vector<std::string>& w, size_t line, TProcessImage& image, TInstruction& ins) {
    // Finds the op by name in kOps, then checks the word count: no operand, one, or two for CALL
    // and SYSCALL. So "ADD 1" is rejected.
    const TOpInfo* info = nullptr;
    for (const TOpInfo& i : kOps)
        if (w[0] == i.Name) info = &i;
    if (info == nullptr) Bad(line, "instruction inconnue : " + w[0]);
    ins.Op = info->Op;
    const size_t count = info->Operands == TOperands::None                                         ? 0
                         : info->Operands == TOperands::Call || info->Operands == TOperands::SysCall ? 2
                                                                                                      : 1;
    if (w.size() != count + 1) Bad(line, w[0] + " : " + std::to_string(count) + " opérande(s) attendu(s)");
    switch (info->Operands) {
        case TOperands::None: break;
        case TOperands::Long:
        case TOperands::Address: ins.A = static_cast<int32_t>(Number(w[1], line)); break;
        case TOperands::Real: {
            char* end = nullptr;
            // strtod must consume the whole word; the value is interned through Real, so equal
            // reals share one entry.
            const double v = std::strtod(w[1].c_str(), &end);
            if (w[1].empty() || *end != '\0') Bad(line, "réel attendu au lieu de " + w[1]);
            ins.A = image.Real(v);
            break;
        }
        case TOperands::Text: ins.A = image.Text(w[1]); break;
        case TOperands::Ref:
            if (!ReadRef(w[1], image, ins)) Bad(line, "variable attendue au lieu de " + w[1]);
            break;
        case TOperands::Call:
            ins.A = static_cast<int32_t>(Number(w[1], line));
            ins.B = static_cast<int32_t>(Number(w[2], line));
            break;
        case TOperands::SysCall:
            ins.A = image.Text(w[1]);
            ins.B = static_cast<int32_t>(Number(w[2], line));
            break;
    }
}

}  // namespace

// The first line must be exactly the format name and the current version. Other keyword lines may
// come in any order until END, and empty lines are skipped.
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
    size_t i = 1;
    bool ended = false, seenSource = false, seenProcess = false;
    // The CODE branch also advances i, so the loop resumes after the last instruction line.
    // Nothing after END is read.
    for (; i < lines.size() && !ended; ++i) {
        const size_t n = i + 1;
        const auto w = Words(lines[i], n);
        if (w.empty()) continue;
        const std::string& key = w[0];
        // The count includes the keyword, so need(3) reports 2 values expected.
        auto need = [&](size_t count) {
            if (w.size() != count) Bad(n, key + " : " + std::to_string(count - 1) + " valeur(s) attendue(s)");
        };
        if (key == "SOURCE") {
            need(2);
            image.Source = w[1];
            seenSource = true;
        } else if (key == "SYSTEM") {
            need(2);
            image.System = w[1];
        } else if (key == "PROCESSOR") {
            need(2);
            image.Processor = w[1];
        } else if (key == "PROCESS") {
            need(2);
            image.Process = Int(w[1], n);
            seenProcess = true;
        } else if (key == "OPTION") {
            need(3);
            image.Options.emplace_back(w[1], w[2]);
        } else if (key == "FILE") {
            need(3);
            // FILE, GLOBAL and ROUTINE lines carry their index and must come in order 0, 1, 2 and
            // so on; a gap or a repeat is rejected.
            if (Number(w[1], n) != static_cast<long long>(image.Files.size())) Bad(n, "fichiers hors d'ordre");
            image.Files.push_back(w[2]);
        } else if (key == "GLOBAL") {
            // A GLOBAL has an index, name, type and size, then any number of FIFO or AT=place
            // words in any order.
            if (w.size() < 5) Bad(n, "GLOBAL incomplet");
            if (Number(w[1], n) != static_cast<long long>(image.Globals.size())) Bad(n, "variables hors d'ordre");
            TGlobal g;
            g.Name = w[2];
            g.Type = w[3];
            g.Size = Number(w[4], n);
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
            // The kind is what follows "SYSTEM-"; only VARIABLE, FUNCTION and SUB are accepted.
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
            // The name must be one of the four kSectionNames; a section not listed keeps the value
            // TProcessImage starts with.
            int k = 0;
            while (k < 4 && w[1] != kSectionNames[k]) ++k;
            if (k == 4) Bad(n, "section inconnue : " + w[1]);
            image.Sections[k] = Int(w[2], n);
        } else if (key == "CODE") {
            need(2);
            // Reads exactly `count` following lines as instructions, numbered from 0 in order.
            // Each ends in a place of at least four characters with a colon, such as "@0:7"; a
            // count of 0 reads none.
            const long long count = Number(w[1], n);
            for (long long a = 0; a < count; ++a) {
                ++i;
                const size_t m = i + 1;
                if (i >= lines.size()) Bad(m, "instructions manquantes");
                auto iw = Words(lines[i], m);
                if (iw.size() < 3 || Number(iw[0], m) != a) Bad(m, "instruction " + std::to_string(a) + " attendue");
                const std::string& place = iw.back();
                const size_t colon = place.find(':');
                if (place.size() < 4 || place[0] != '@' || colon == std::string::npos) Bad(m, "@fichier:ligne attendu");
                TInstruction ins;
                // The address and the place are cut off before the operands are read.
                ReadOperands(std::vector<std::string>(iw.begin() + 1, iw.end() - 1), m, image, ins);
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
    // Reaching the last line without END means the file was cut short.
    if (!ended) Bad(lines.size(), "END attendu");
    // A process is only worth loading when it says what it was compiled for: a
    // file without these lines (cut, or made by hand) would be written back
    // unreadable and run on a system it was not made for.
    if (!seenSource || !seenProcess) Bad(lines.size(), "lignes SOURCE et PROCESS attendues");
    // The system must match one of kAllSystems by its code, and the processor must be T9 or T11 as
    // ProcessorFits allows for that system. An unknown processor name leaves fits false.
    bool knownSystem = false, fits = false;
    for (TSystem system : kAllSystems)
        if (image.System == SystemCode(system)) {
            knownSystem = true;
            for (TProcessor processor : {TProcessor::T9, TProcessor::T11})
                if (image.Processor == ProcessorName(processor)) fits = ProcessorFits(system, processor);
        }
    if (!knownSystem) Bad(lines.size(), "système inconnu : \"" + image.System + "\"");
    if (!fits) Bad(lines.size(), "processeur \"" + image.Processor + "\" inconnu pour le système " + image.System);
    return image;
}

}  // namespace pexaro::adbasic
