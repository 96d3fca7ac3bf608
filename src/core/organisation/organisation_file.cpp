/*
 * Converts the session plan to and from an INI file with one [SESSIONn] section per session.
 * Export first walks every session and trial, collecting INI entries and every problem in
 * TProblems. Only when none was found does it open the file, check that it is INI, erase the
 * numbered session sections and write the entries. Import checks the size, reads the whole file
 * and gathers every structural and value problem while building a list of TSessionData. The
 * document changes only afterwards, through one ReplaceSessions call, and both directions use the
 * code page chosen by FileCodePage.
 */
#include "core/organisation/organisation_file.h"

#include <filesystem>
#include <map>
#include <set>

#include "core/base/convert.h"
#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "core/base/strings.h"
#include "core/organisation/elements.h"
#include "core/organisation/plan.h"

namespace pexaro {

namespace {

// An organisation file of a large plan is a few megabytes.
constexpr std::uintmax_t kMaxOrganisationFileBytes = 64u << 20;
// Past this many problems a refusal counts the rest.
constexpr size_t kMaxProblems = 20;

class TProblems {
public:
    // The first kMaxProblems messages are kept and later ones are only counted. With 23 problems,
    // Text lists 20 and ends with "… et 3 autres problèmes."
    void Add(std::string problem) {
        if (list_.size() < kMaxProblems)
            list_.push_back(std::move(problem));
        else
            ++dropped_;
    }
    bool Empty() const { return list_.empty(); }
    std::string Text(const std::string& heading) const {
        std::string text = heading;
        for (const std::string& p : list_) text += "\n  - " + p;
        if (dropped_ > 0)
            text += "\n  … et " + IntToStr(static_cast<long long>(dropped_)) +
                    (dropped_ > 1 ? " autres problèmes." : " autre problème.");
        return text;
    }

private:
    std::vector<std::string> list_;
    size_t dropped_ = 0;
};

// The code page of an existing file: UTF-8 when its bytes are, else the
// Windows-1252 of files written on Windows workstations.
TCodePage FileCodePage(const std::string& path) {
    // A file that does not exist yet is written as UTF-8; an existing one is read whole to decide.
    if (!FileExists(path)) return TCodePage::Utf8;
    return IsValidUtf8(ReadFileBytes(path)) ? TCodePage::Utf8 : TCodePage::Windows1252;
}

// Values are trimmed and lose enclosing quotes when read: such values are
// written quoted so that they come back as they were.
std::string IniValue(const std::string& value) {
    const bool quoted = value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                              (value.front() == '\'' && value.back() == '\''));
    // " A" and "'x'" are written quoted, so the reader's trimming and unquoting give back the same
    // text. A value such as "A;Manuel;EFFECTUE" is written as it is.
    return Trim(value) != value || quoted ? "\"" + value + "\"" : value;
}

// A whole number from 1 written plainly: digits, no leading zero.
bool ParseNumber(const std::string& text, int& value) {
    // Nine digits at most keep std::stoi within int. Refusing a leading zero gives each number one
    // spelling, so "Essai01" cannot stand for the same trial as "Essai1", and "0" cannot start the
    // numbering.
    if (text.empty() || text.size() > 9 || text[0] == '0') return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

// "SESSION12" -> 12, with the prefix compared without case as INI names are.
bool NumberedName(const std::string& name, const std::string& prefix, int& value) {
    // The length test requires a number after the prefix.
    return name.size() > prefix.size() && SameTextAscii(name.substr(0, prefix.size()), prefix) &&
           ParseNumber(name.substr(prefix.size()), value);
}

// The INI wrapper reads any text; before it writes over an existing file, that
// file must be an INI file, so that a document chosen by mistake is not rewritten.
void CheckIniTarget(const TIniFile& ini, const std::string& path) {
    // A file that does not exist is simply created.
    if (!ini.Existed()) return;
    bool keysOutsideSections = false;
    for (const std::string& section : ini.ReadSections())
        if (section.empty()) keysOutsideSections = true;
    // An empty section name holds keys written before the first section header. Such a file is
    // treated as not INI, as is any file the reader warned about.
    if (!ini.Warnings().empty() || keysOutsideSections)
        throw EPexaro("Le fichier \"" + path + "\" existe et n'est pas un fichier INI : il n'est pas remplacé par "
                      "le plan.");
}

}  // namespace

std::string DefaultOrganisationFile(const std::string& documentPath) { return ChangeFileExt(documentPath, ".ini"); }

void ExportOrganisation(TXMLROOTType root, const std::string& path) {
    const TCodePage page = FileCodePage(path);
    TProblems problems;
    struct TEntry {
        std::string Section, Key, Value;
    };
    std::vector<TEntry> entries;
    // A text that fails CheckStorableText gets only that message, not also the separator and
    // encoding ones.
    auto check = [&problems, page](const std::string& what, const std::string& text, bool semicolon) {
        try {
            organisation::CheckStorableText(what, text);
        } catch (const EPexaro& e) {
            problems.Add(e.what());
            return;
        }
        // Type and start mode are followed by another field, so a ";" in them would split the
        // value on import. The state is last, and everything after the second ";" is read back as
        // the state.
        if (semicolon && text.find(';') != std::string::npos)
            problems.Add(what + " \"" + text + "\" contient \";\", qui sépare les champs d'un essai dans le fichier.");
        // The page is the existing file's, so a Windows-1252 file refuses characters it cannot
        // hold instead of being converted.
        if (!CanEncode(text, page))
            problems.Add(what + " \"" + text + "\" a des caractères que le fichier existant (Windows-1252) ne peut "
                         "pas contenir.");
    };
    int n = 0;
    for (TXMLSESSIONType session : root.SESSION()) {
        // Sections are numbered from 1 in document order, whatever the sessions' names.
        const std::string section = "SESSION" + IntToStr(++n);
        const std::string name = session.NOM();
        check("Le nom de la session " + IntToStr(n), name, false);
        entries.push_back({section, "NOM", IniValue(name)});
        int j = 0;
        for (pugi::xml_node t = session.Node().child("ESSAI"); t; t = t.next_sibling("ESSAI")) {
            const std::string where = "Session " + IntToStr(n) + ", essai " + IntToStr(++j) + " : ";
            const std::string type = AttributeText(t, "NOMST"), mode = AttributeText(t, "MODEDEM"),
                              state = AttributeText(t, "ETAT");
            check(where + "la séquence type", type, true);
            check(where + "le mode de démarrage", mode, true);
            check(where + "l'état", state, false);
            entries.push_back({section, "Essai" + IntToStr(j), IniValue(type + ";" + mode + ";" + state)});
        }
    }
    if (n == 0) throw EPexaro("Le plan n'a aucune session : rien n'est exporté vers \"" + path + "\".");
    // Both refusals come before the file is opened, so nothing on disk changes.
    if (!problems.Empty()) throw EPexaro(problems.Text("Le plan n'est pas exporté vers \"" + path + "\" :"));

    TIniFile ini(path, page);
    CheckIniTarget(ini, path);
    // The plan is written whole: sessions or trials of an earlier, longer export
    // must not come back with the next import. Other sections and comments stay.
    for (const std::string& section : ini.ReadSections()) {
        int number = 0;
        // The prefix is matched without case and the number must be plain, so [session3] is erased
        // too while [SESSION03] stays as a foreign section.
        if (NumberedName(section, "SESSION", number)) ini.EraseSection(section);
    }
    // Entries are written only after every check has passed.
    for (const TEntry& e : entries) ini.WriteString(e.Section, e.Key, e.Value);
    ini.UpdateFile();
}

TImportResult ImportOrganisation(TXMLROOTType root, const std::string& path) {
    if (!FileExists(path)) throw EPexaro("Le fichier d'organisation \"" + path + "\" n'existe pas.");
    std::error_code ec;
    // On an error, file_size returns the largest value, hence the !ec test: a size that cannot be
    // read does not refuse the file.
    if (std::filesystem::file_size(path, ec) > kMaxOrganisationFileBytes && !ec)
        throw EPexaro("Le fichier \"" + path + "\" est trop grand pour être un fichier d'organisation (plus de 64 Mo) ; "
                      "le plan n'est pas changé.");
    const TIniFile ini(path, FileCodePage(path));
    TProblems problems;
    // The reader's own warnings join the problems first.
    for (const std::string& warning : ini.Warnings()) problems.Add(warning);

    // Sessions by number, then checked to run from 1 without a gap.
    std::map<int, std::string> sections;
    for (const std::string& section : ini.ReadSections()) {
        int number = 0;
        if (section.empty())
            problems.Add("des clés précèdent la première section.");
        else if (NumberedName(section, "SESSION", number))
            sections[number] = section;
        else
            problems.Add("la section [" + section + "] n'appartient pas à un fichier d'organisation (sections "
                         "[SESSION1], [SESSION2]…).");
    }
    if (sections.empty()) problems.Add("il ne contient aucune session : la section [SESSION1] manque.");
    // The map is ordered, so the first number that differs from its rank marks the first gap. With
    // sections 1, 2 and 4 the message names [SESSION3], and only that gap is reported.
    int expected = 1;
    for (const auto& [number, section] : sections) {
        if (number != expected) {
            problems.Add("la section [SESSION" + IntToStr(expected) + "] manque avant [" + section +
                         "] : les sessions se suivent à partir de 1.");
            break;
        }
        ++expected;
    }

    std::vector<TSessionData> plan;
    // Every section is still read after earlier problems, so one refusal lists as many as
    // kMaxProblems allows. The plan built here is dropped on any problem.
    for (const auto& [number, section] : sections) {
        TSessionData session;
        const std::string where = "[" + section + "] ";
        std::map<int, std::string> trialKeys;
        bool hasName = false;
        for (const std::string& key : ini.ReadSection(section)) {
            int j = 0;
            if (SameTextAscii(key, "NOM"))
                hasName = true;
            else if (NumberedName(key, "Essai", j))
                trialKeys[j] = key;
            else
                problems.Add(where + "la clé \"" + key + "\" est inconnue (NOM, Essai1, Essai2…).");
        }
        if (!hasName) {
            problems.Add(where + "la clé NOM manque.");
        } else {
            session.Name = ini.ReadString(section, "NOM");
            try {
                CheckSessionName(session.Name);
            } catch (const EPexaro& e) {
                problems.Add(where + e.what());
            }
        }
        // The trials are still read after this message.
        if (trialKeys.size() > static_cast<size_t>(kMaxTrialsPerSession))
            problems.Add(where + "plus de " + IntToStr(kMaxTrialsPerSession) + " essais.");
        int next = 1;
        for (const auto& [j, key] : trialKeys) {
            // Only the first gap of a section is reported, and its later keys are not checked.
            if (j != next) {
                problems.Add(where + "la clé Essai" + IntToStr(next) + " manque avant " + key +
                             " : les essais se suivent à partir de 1.");
                break;
            }
            ++next;
            const std::string value = ini.ReadString(section, key);
            const std::string at = where + key + " : ";
            const size_t first = value.find(';');
            const size_t second = first == std::string::npos ? first : value.find(';', first + 1);
            // The value needs two ";", so "A;Manuel" is refused and skipped. Anything after the
            // second ";" belongs to the state, so "A;Manuel;EFFECTUE;x" fails the state check.
            if (second == std::string::npos) {
                problems.Add(at + "\"" + value + "\" n'a pas la forme séquence type;mode de démarrage;état.");
                continue;
            }
            // Only the start mode and the state are trimmed; the trial type is kept exactly as
            // read, spaces included.
            TTrialRow trial{value.substr(0, first), Trim(value.substr(first + 1, second - first - 1)),
                            Trim(value.substr(second + 1))};
            if (trial.TrialType.empty()) problems.Add(at + "la séquence type est vide (\"?\" pour aucune).");
            if (trial.StartMode != kStartManual && trial.StartMode != kStartAutomatic)
                problems.Add(at + "le mode de démarrage \"" + trial.StartMode + "\" n'est ni \"Manuel\" ni \"Automatique\".");
            if (trial.State != kNotDone && trial.State != kDone)
                problems.Add(at + "l'état \"" + trial.State + "\" n'est ni \"NON EFFECTUE\" ni \"EFFECTUE\".");
            try {
                organisation::CheckStorableText("la séquence type", trial.TrialType);
            } catch (const EPexaro& e) {
                problems.Add(at + e.what());
            }
            session.Trials.push_back(std::move(trial));
        }
        plan.push_back(std::move(session));
    }
    if (!problems.Empty())
        throw EPexaro(problems.Text("Le fichier \"" + path + "\" n'est pas un fichier d'organisation valide ; le plan "
                                    "n'est pas changé :"));

    TImportResult result;
    std::set<std::string> known, reported;
    for (TXMLSTType st : root.ST()) known.insert(st.NOM());
    for (const TSessionData& session : plan) {
        ++result.Sessions;
        for (const TTrialRow& trial : session.Trials) {
            ++result.Trials;
            // Each unknown type is reported once, through reported, and kNoTrialType is never
            // reported.
            if (trial.TrialType != kNoTrialType && known.count(trial.TrialType) == 0 &&
                reported.insert(trial.TrialType).second)
                result.Warnings.push_back("La séquence type \"" + trial.TrialType +
                                          "\" du fichier n'existe pas dans le document : ses essais la gardent.");
        }
    }
    // Reached only with a fully checked plan, so the document changes in one step.
    ReplaceSessions(root.SESSION(), plan);
    return result;
}

}  // namespace pexaro
