/*
 * Turns a subject's ".prm" text into a TParameterTable and back, and checks it against the
 * document's internal channels of kind "PARAMETRE". Reading goes through ReadParameterFile, which
 * enforces the size limit, then ParseParameterText, which refuses NUL bytes, handles the encoding
 * and splits on ";". CheckParameterTable compares the table with the channels and returns French
 * messages: at most kMaxProblems, plus one line counting the rest. ShowParameterFile combines
 * these for the grid, while WriteParameterFile and ImportParameterFile throw EPexaro before
 * writing anything.
 */
#include "core/organisation/parameter_file.h"

#include <filesystem>
#include <map>
#include <set>

#include "core/base/convert.h"
#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/organisation/subjects.h"

namespace pexaro {

namespace {

// A parameter file is a few lines; anything much larger is not one, and would
// not fit a grid anyway.
constexpr std::uintmax_t kMaxParameterFileBytes = 16u << 20;
// One message box per message: past this many, the rest is counted.
constexpr size_t kMaxProblems = 20;

// Splits at every ";" and trims each field. A trailing ";" adds no empty field, but a gap between
// two ";" does: "1;;2;" gives "1", "", "2", and an empty line gives no field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    if (line.empty()) return fields;
    size_t start = 0;
    while (true) {
        const size_t semi = line.find(';', start);
        if (semi == std::string::npos) {
            if (start < line.size()) fields.push_back(Trim(line.substr(start)));
            break;
        }
        fields.push_back(Trim(line.substr(start, semi - start)));
        start = semi + 1;
    }
    return fields;
}

// Only n above 1 takes an "s": Plural(3, "colonne") is "3 colonnes" and Plural(0, "colonne") is "0
// colonne".
std::string Plural(size_t n, const char* word) {
    return IntToStr(static_cast<long long>(n)) + " " + word + (n > 1 ? "s" : "");
}

// Keeps the first kMaxProblems messages and only counts the rest in `dropped`, which
// CheckParameterTable turns into one closing line.
void Add(std::vector<std::string>& problems, size_t& dropped, std::string problem) {
    if (problems.size() < kMaxProblems)
        problems.push_back(std::move(problem));
    else
        ++dropped;
}

}  // namespace

std::vector<std::string> ParameterChannelNames(TXMLROOTType root) {
    std::vector<std::string> names;
    for (TXMLCANINTType c : root.CANINT())
        if (c.GENRE() == "PARAMETRE") names.push_back(c.NOM());
    return names;
}

TParameterTable NewParameterTable(TXMLROOTType root) { return TParameterTable{ParameterChannelNames(root), {}}; }

TParameterTable ParseParameterText(const std::string& bytes, const std::string& fileName,
                                   std::vector<std::string>& problems) {
    // The NUL test runs on the raw bytes first, so UTF-16 text, which has a NUL byte beside each
    // ASCII character, is refused rather than decoded.
    if (bytes.find('\0') != std::string::npos)
        throw EPexaro("Le fichier de paramètres \"" + fileName + "\" n'est pas un fichier texte lisible (UTF-16 ou "
                      "fichier binaire) : enregistrez-le en texte UTF-8.");
    std::string text = StartsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    if (!IsValidUtf8(text)) {
        // The encoding note goes straight into `problems`, outside the kMaxProblems limit, and the
        // table is still built from the converted text.
        text = ToUtf8(text, TCodePage::Windows1252);
        problems.push_back("Le fichier de paramètres \"" + fileName + "\" n'est pas en UTF-8 : il est lu en "
                           "Windows-1252.");
    }
    std::vector<std::string> lines = SplitLines(text);
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    TParameterTable table;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first line, even a blank one, becomes the header; CheckParameterTable reports an
        // empty header only when rows follow it.
        if (i == 0)
            table.Header = Fields(lines[i]);
        else
            table.Rows.push_back(Fields(lines[i]));
    }
    return table;
}

TParameterTable ReadParameterFile(const std::string& path, std::vector<std::string>& problems) {
    std::error_code ec;
    // The error_code overload puts a missing or unreadable path into ec instead of throwing, so
    // the refusal stays a French EPexaro.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) throw EPexaro("Le fichier de paramètres \"" + path + "\" ne peut pas être lu : " + ec.message() + ".");
    // 16u << 20 is 16 777 216 bytes, the "16 Mo" of the message, checked before the file is read
    // into memory.
    if (size > kMaxParameterFileBytes)
        throw EPexaro("Le fichier \"" + path + "\" est trop grand pour être un fichier de paramètres (plus de 16 Mo).");
    return ParseParameterText(ReadFileBytes(path), path, problems);
}

std::vector<std::string> CheckParameterTable(TXMLROOTType root, const TParameterTable& table) {
    // Only parameter channels enter the map, so its keys are also the allowed column names; the
    // value is true for format "Entier".
    std::map<std::string, bool> isInteger;  // parameter channel -> integer format
    for (TXMLCANINTType c : root.CANINT())
        if (c.GENRE() == "PARAMETRE") isInteger[c.NOM()] = c.FORMAT() == "Entier";

    std::vector<std::string> problems;
    size_t dropped = 0;
    if (table.Header.empty() && !table.Rows.empty())
        Add(problems, dropped, "La première ligne doit nommer les paramètres : elle est vide.");
    std::set<std::string> seen;
    for (const std::string& name : table.Header) {
        if (isInteger.count(name) == 0) Add(problems, dropped, "Le canal " + name + " n'existe pas ou n'est pas un paramètre");
        // Each repeat after the first is reported: columns A, A, A give two messages.
        if (!seen.insert(name).second) Add(problems, dropped, "La colonne " + name + " est donnée deux fois.");
    }
    const size_t columns = table.Header.size();
    for (size_t r = 0; r < table.Rows.size(); ++r) {
        const std::vector<std::string>& row = table.Rows[r];
        // Rows[0] is the file's second line, after the header, so r + 2 is the line number seen in
        // an editor.
        const std::string line = "Ligne " + IntToStr(static_cast<long long>(r) + 2);
        // Example: with 3 columns, a row of 1 value gives "Ligne N : 2 valeurs manquent (3
        // colonnes)."
        if (row.size() < columns)
            Add(problems, dropped, line + " : " + Plural(columns - row.size(), "valeur") + " manque" +
                                       (columns - row.size() > 1 ? "nt" : "") + " (" + Plural(columns, "colonne") + ").");
        else if (row.size() > columns)
            Add(problems, dropped, line + " : " + Plural(row.size() - columns, "valeur") + " de trop (" +
                                       Plural(columns, "colonne") + ").");
        // Only cells under a header column are parsed; extra cells were already reported once for
        // the row.
        for (size_t c = 0; c < row.size() && c < columns; ++c) {
            const auto channel = isInteger.find(table.Header[c]);
            // A column that is not a parameter channel has already been reported and is checked as
            // a plain number.
            const bool integer = channel != isInteger.end() && channel->second;
            int i = 0;
            double d = 0;
            if (integer ? !TryStrToInt(row[c], i) : !TryStrToFloat(row[c], d))
                Add(problems, dropped, line + ", colonne " + table.Header[c] + " : \"" + row[c] +
                                           (integer ? "\" n'est pas un nombre entier." : "\" n'est pas un nombre."));
        }
    }
    if (dropped > 0)
        problems.push_back("… et " + IntToStr(static_cast<long long>(dropped)) +
                           (dropped > 1 ? " autres problèmes." : " autre problème."));
    return problems;
}

TParameterView ShowParameterFile(TXMLROOTType root, TXMLSUJETType subject, const std::string& experimentDir) {
    TParameterView view;
    const std::vector<std::string> names = ParameterChannelNames(root);
    const std::string path = SubjectParameterFile(subject, experimentDir);
    // Any of these three cases leaves Shown false with no message, so the grid stays hidden.
    if (names.empty() || subject.PARAMSFILEPATH().empty() || !FileExists(path)) return view;
    try {
        view.Table = ReadParameterFile(path, view.Messages);
    } catch (const EPexaro& e) {
        // A file that is refused stays hidden too, but its reason is kept among the messages.
        view.Messages.push_back(e.what());
        return view;
    }
    view.Shown = true;
    // An empty file, or one with only blank lines, is shown unchecked with every parameter channel
    // as a column, ready to fill.
    if (view.Table.Header.empty() && view.Table.Rows.empty()) {
        view.Table.Header = names;
        return view;
    }
    for (std::string& problem : CheckParameterTable(root, view.Table)) view.Messages.push_back(std::move(problem));
    return view;
}

namespace {

std::string Refusal(const std::string& path, const std::vector<std::string>& problems) {
    std::string message = "Le fichier de paramètres \"" + path + "\" n'est pas écrit :";
    for (const std::string& p : problems) message += "\n  - " + p;
    return message;
}

}  // namespace

void WriteParameterFile(TXMLROOTType root, TXMLSUJETType subject, const TParameterTable& table,
                        const std::string& experimentDir) {
    if (experimentDir.empty())
        throw EPexaro("Le document n'a pas encore de répertoire d'expérience : enregistrez-le avant d'écrire un "
                      "fichier de paramètres.");
    const std::string path = SubjectParameterFile(subject, experimentDir);
    std::vector<std::string> problems = CheckParameterTable(root, table);
    // A table with neither columns nor rows passes CheckParameterTable, so this problem is added
    // here, first in the refusal.
    if (table.Header.empty()) problems.insert(problems.begin(), "La table des paramètres n'a aucune colonne.");
    if (!problems.empty()) throw EPexaro(Refusal(path, problems));
    // Content is checked before the path, so a table with bad content is refused for its content
    // even when the path would also be refused.
    if (subject.PARAMSFILEPATH().empty() || !EndsWith(path, ".prm") || !IsInsideDirectory(path, experimentDir))
        throw EPexaro("Le fichier de paramètres \"" + path + "\" n'est pas un fichier .prm du répertoire de "
                      "l'expérience \"" + experimentDir + "\" : il n'est pas écrit.");
    // Each line ends with CR LF, the form ParseParameterText reads back.
    std::string text = Join(table.Header, ";") + "\r\n";
    for (const auto& row : table.Rows) text += Join(row, ";") + "\r\n";
    WriteFileAtomic(path, text);
}

void ImportParameterFile(TXMLROOTType root, TXMLSUJETType subject, const std::string& source,
                         const std::string& experimentDir) {
    std::vector<std::string> problems;
    // Read errors propagate as thrown; the encoding note from ReadParameterFile counts as a
    // problem here, so a source that is not UTF-8 is refused.
    const TParameterTable table = ReadParameterFile(source, problems);
    for (std::string& p : CheckParameterTable(root, table)) problems.push_back(std::move(p));
    if (!problems.empty()) {
        std::string message = "Le fichier de paramètres \"" + source + "\" n'est pas importé :";
        for (const std::string& p : problems) message += "\n  - " + p;
        throw EPexaro(message);
    }
    // WriteParameterFile checks the same table again and adds the path checks, so the import can
    // still be refused there with nothing written.
    WriteParameterFile(root, subject, table, experimentDir);
}

}  // namespace pexaro
