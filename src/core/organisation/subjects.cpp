/*
 * Manages the subjects of an experiment document: listing and finding them by name, checking
 * names, and adding, renaming and deleting them together with their data directory and parameter
 * file in the experiment directory. RenameSubject and DeleteSubject make every check that can
 * throw before they touch the disk or the document. After that, disk failures come back as
 * messages, and the document is changed anyway. The attribute and trial functions read or rewrite
 * a subject's children. The plan functions copy sessions between the root and the chosen subjects.
 * An empty experiment directory skips all file work.
 */
#include "core/organisation/subjects.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/organisation/elements.h"

namespace fs = std::filesystem;

namespace pexaro {

using organisation::CheckRow;
using organisation::CheckRows;
using organisation::Elements;

namespace {

// A file name holds 255 bytes; the parameter file adds ".prm" to the name.
constexpr size_t kMaxSubjectNameBytes = 251;

// AddSubject and RenameSubject share this message, so both refuse a taken name with the same
// words.
const char* kSameName = "Un autre sujet porte le même nom !";

// Turns CheckSubjectName's exception into a boolean. A stored name that would now be refused, such
// as "..", is then never joined to the experiment directory as a directory to move or delete.
bool IsPlainSubjectName(const std::string& name) {
    try {
        CheckSubjectName(name);
        return true;
    } catch (const EPexaro&) {
        return false;
    }
}

// Anything of that name, a dangling link included.
bool EntryExists(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow the link, so a link whose target is missing still counts. The
    // error_code overload keeps a lookup failure from throwing, and that failure reads as absent.
    return fs::exists(fs::symlink_status(path, ec));
}

// An empty path counts as relative, so Resolved maps it to the experiment directory itself.
bool IsRelative(const std::string& path) { return path.empty() || path[0] != '/'; }

std::string ParameterFileValue(const std::string& experimentDir, const std::string& name, bool relative) {
    // With experimentDir "/exp/" and name "S1", this gives "/exp/S1.prm", or "S1.prm" when
    // relative.
    return (relative ? std::string() : experimentDir) + name + ".prm";
}

// A relative value is appended to experimentDir, which ends with '/': "S1.prm" becomes
// "/exp/S1.prm".
std::string Resolved(const std::string& value, const std::string& experimentDir) {
    return IsRelative(value) ? experimentDir + value : value;
}

bool IsExperimentParameterFile(const std::string& path, const std::string& experimentDir) {
    // Both tests gate moving and deleting a parameter file, so a PARAMSFILEPATH that points
    // elsewhere or to another kind of file is left alone.
    return EndsWith(path, ".prm") && IsInsideDirectory(path, experimentDir);
}

}  // namespace

std::vector<std::string> SubjectNames(TXMLROOTType root) {
    std::vector<std::string> names;
    for (TXMLSUJETType subject : root.SUJET()) names.push_back(subject.NOM());
    return names;
}

// Positions count every SUJET item in document order; the first exact match wins.
int SubjectIndex(TXMLROOTType root, const std::string& name) {
    int i = 0;
    for (TXMLSUJETType subject : root.SUJET()) {
        if (subject.NOM() == name) return i;
        ++i;
    }
    return -1;
}

std::vector<int> SubjectIndexes(TXMLROOTType root, const std::vector<std::string>& names) {
    // emplace does not overwrite, so with duplicate names the first position is kept, as in
    // SubjectIndex.
    std::unordered_map<std::string, int> positions;  // the first subject of each name
    int i = 0;
    for (TXMLSUJETType subject : root.SUJET()) positions.emplace(subject.NOM(), i++);
    std::vector<int> indexes;
    for (const std::string& name : names) {
        const auto found = positions.find(name);
        // One unknown name throws, and no partial list is returned.
        if (found == positions.end()) throw EPexaro("Le sujet \"" + name + "\" n'existe pas dans le document.");
        indexes.push_back(found->second);
    }
    return indexes;
}

// With two subjects this proposes "SUJET3", which may already be taken; AddSubject then refuses it
// with kSameName.
std::string ProposedSubjectName(TXMLROOTType root) { return "SUJET" + std::to_string(root.SUJET().Count() + 1); }

void CheckSubjectName(const std::string& name) {
    if (name.empty()) throw EPexaro("Le nom du sujet ne peut pas être vide.");
    const std::string refused = "Le nom de sujet \"" + name + "\" ne peut pas être utilisé : il est aussi le nom de "
                                "son répertoire de données";
    if (name.find('/') != std::string::npos) throw EPexaro(refused + " et ne doit pas contenir \"/\".");
    if (name == "." || name == "..") throw EPexaro(refused + ".");
    organisation::CheckStorableText("Le nom du sujet", name);
    // The length is counted in bytes, not characters, and 251 leaves room for ".prm" within a
    // 255-byte file name.
    if (name.size() > kMaxSubjectNameBytes)
        throw EPexaro(refused + " et dépasse la longueur d'un nom de fichier (" +
                      std::to_string(kMaxSubjectNameBytes) + " octets au plus).");
}

std::string SubjectDataDirectory(const std::string& experimentDir, const std::string& name) {
    // Plain concatenation, so experimentDir must carry its final '/'. The callers here only call
    // it with a non-empty directory.
    return experimentDir + name;
}

std::string SubjectParameterFile(TXMLSUJETType subject, const std::string& experimentDir) {
    // An empty PARAMSFILEPATH resolves to the experiment directory itself, which is why
    // RenameSubject and DeleteSubject test for an empty field first.
    return Resolved(subject.PARAMSFILEPATH(), experimentDir);
}

TXMLSUJETType AddSubject(TXMLROOTType root, const std::string& name, const std::string& experimentDir) {
    // Both refusals come before Add, so a refused name leaves the document unchanged.
    CheckSubjectName(name);
    if (SubjectIndex(root, name) >= 0) throw EPexaro(kSameName);
    TXMLSUJETType subject = root.SUJET().Add();
    subject.SetNOM(name);
    // Without an experiment directory the stored path is relative ("name.prm"); otherwise it is
    // absolute.
    subject.SetPARAMSFILEPATH(ParameterFileValue(experimentDir, name, experimentDir.empty()));
    return subject;
}

std::vector<std::string> RenameSubject(TXMLROOTType root, TXMLSUJETType subject, const std::string& newName,
                                       const std::string& experimentDir) {
    CheckSubjectName(newName);
    const std::string oldName = subject.NOM();
    const int other = SubjectIndex(root, newName);
    // A match is refused only when it is a different subject; finding the subject itself under the
    // new name is allowed.
    if (other >= 0 && root.SUJET().Items(other) != subject) throw EPexaro(kSameName);
    // Returns before any path is built, so renaming to the same name touches nothing.
    if (newName == oldName) return {};

    // A relative stored path stays relative. An absolute one is rewritten as the absolute path in
    // the experiment directory. Without a directory the path is always relative.
    const bool relative = IsRelative(subject.PARAMSFILEPATH()) || experimentDir.empty();
    const std::string newValue = ParameterFileValue(experimentDir, newName, relative);
    std::vector<std::string> messages;
    // With no experiment directory only the document changes.
    if (experimentDir.empty()) {
        subject.SetNOM(newName);
        subject.SetPARAMSFILEPATH(newValue);
        return messages;
    }

    // Everything on disk is checked before anything is touched.
    const std::string oldDir = SubjectDataDirectory(experimentDir, oldName);
    const std::string newDir = SubjectDataDirectory(experimentDir, newName);
    // A missing data directory is not an error: it is simply not moved. A name that
    // CheckSubjectName refuses never names a directory to move.
    const bool moveDir = IsPlainSubjectName(oldName) && DirectoryExists(oldDir);
    if (moveDir && !IsInsideDirectory(oldDir, experimentDir))
        throw EPexaro("Le répertoire de données \"" + oldDir + "\" mène hors du répertoire de l'expérience \"" +
                      experimentDir + "\" : le sujet n'est pas renommé.");
    // EntryExists also sees a dangling link at the target, so the move never lands on an existing
    // entry.
    if (moveDir && EntryExists(newDir))
        throw EPexaro("Le répertoire \"" + newDir + "\" existe déjà : le sujet n'est pas renommé, pour que les "
                      "données de deux sujets ne se mêlent pas.");
    const std::string oldParams = SubjectParameterFile(subject, experimentDir);
    const std::string newParams = Resolved(newValue, experimentDir);
    // The file moves only when the field is set, the file exists and its path really changes. For
    // example, "S1.prm" renamed to S2 goes from "/exp/S1.prm" to "/exp/S2.prm".
    const bool moveParams = !subject.PARAMSFILEPATH().empty() && FileExists(oldParams) && oldParams != newParams;
    if (moveParams && !IsExperimentParameterFile(oldParams, experimentDir))
        throw EPexaro("Le fichier de paramètres \"" + oldParams + "\" n'est pas un fichier .prm du répertoire de "
                      "l'expérience \"" + experimentDir + "\" : le sujet n'est pas renommé.");
    if (moveParams && EntryExists(newParams))
        throw EPexaro("Le fichier de paramètres \"" + newParams + "\" existe déjà : le sujet n'est pas renommé.");

    // The directory move comes first. Its failure is only reported, and the document is renamed
    // all the same.
    if (moveDir && !RenamePath(oldDir, newDir))
        messages.push_back("Impossible de renommer le repertoire \"" + experimentDir + oldName + "\"");
    subject.SetNOM(newName);
    subject.SetPARAMSFILEPATH(newValue);
    if (moveParams && !RenamePath(oldParams, newParams))
        messages.push_back("Impossible de renommer le fichier de paramètres \"" + oldParams + "\"");
    return messages;
}

std::vector<std::string> DeleteSubject(TXMLROOTType root, TXMLSUJETType subject, bool confirmed,
                                       const std::string& experimentDir) {
    std::vector<std::string> messages;
    // An unconfirmed call returns an empty list without even checking the subject.
    if (!confirmed) return messages;
    // The node must be a direct SUJET child of this root. A subject of another document is refused
    // before any file is deleted.
    if (subject.Node().parent() != root.Node() || std::strcmp(subject.Node().name(), "SUJET") != 0)
        throw EPexaro("Le sujet à supprimer n'appartient pas au document.");
    const std::string name = subject.NOM();
    if (!experimentDir.empty()) {
        const std::string dir = SubjectDataDirectory(experimentDir, name);
        // As in RenameSubject, a missing directory, or a name CheckSubjectName refuses, means no
        // directory is deleted.
        const bool hasDir = IsPlainSubjectName(name) && DirectoryExists(dir);
        if (hasDir && !IsInsideDirectory(dir, experimentDir))
            throw EPexaro("Le répertoire de données \"" + dir + "\" mène hors du répertoire de l'expérience \"" +
                          experimentDir + "\" : le sujet n'est pas supprimé.");
        // An empty field gives an empty path, so no parameter file is looked for.
        const std::string params = subject.PARAMSFILEPATH().empty() ? std::string()
                                                                     : SubjectParameterFile(subject, experimentDir);

        // A failed tree deletion is reported, and the parameter file and the subject are still
        // handled.
        if (hasDir && !DeleteTree(dir)) messages.push_back("Impossible de supprimer \"" + experimentDir + name + "\"");
        if (!params.empty() && EntryExists(params)) {
            // Unlike the directory, a parameter file outside the experiment does not refuse the
            // deletion. It is kept and reported.
            if (!IsExperimentParameterFile(params, experimentDir))
                messages.push_back("Le fichier \"" + params + "\" n'est pas supprimé : seuls les fichiers .prm du "
                                   "répertoire de l'expérience le sont.");
            else if (!DeleteFileIfExists(params))
                messages.push_back("Impossible de supprimer \"" + params + "\"");
        }
    }
    // Removal comes last, after the disk steps, and happens even when some of them failed.
    root.SUJET().TXMLNodeList::Remove(subject);
    return messages;
}

std::vector<TAttribute> SubjectAttributes(TXMLSUJETType subject) {
    std::vector<TAttribute> rows;
    for (TXMLATTRIBUTType a : subject.ATTRIBUT()) rows.push_back({a.NOM(), a.VALEUR()});
    return rows;
}

void SetSubjectAttributes(TXMLSUJETType subject, const std::vector<TAttribute>& rows) {
    // The first pass checks every row before Clear, so a refusal leaves the existing attributes as
    // they were.
    std::set<std::string> names;
    for (const TAttribute& row : rows) {
        // Empty names are skipped in both passes, so they are neither written nor counted as
        // duplicates.
        if (row.Name.empty()) continue;
        organisation::CheckStorableText("Le nom d'attribut", row.Name);
        organisation::CheckStorableText("La valeur de l'attribut \"" + row.Name + "\"", row.Value);
        // Rows {"age","30"}, {"","x"}, {"age","31"} throw on the second "age".
        if (!names.insert(row.Name).second) throw EPexaro("L'attribut \"" + row.Name + "\" est donné deux fois.");
    }
    TXMLATTRIBUTSTypeList list = subject.ATTRIBUT();
    list.Clear();
    for (const TAttribute& row : rows) {
        if (row.Name.empty()) continue;
        TXMLATTRIBUTType a = list.Add();
        a.SetNOM(row.Name);
        a.SetVALEUR(row.Value);
    }
    MarkModified(subject.Document());
}

std::vector<TSubjectTrialRow> SubjectTrialRows(TXMLSUJETType subject) {
    std::vector<TSubjectTrialRow> rows;
    for (TXMLSESSIONType session : subject.SESSION()) {
        const std::string name = session.NOM();
        // The session name is repeated on each trial row; a session without trials gives no row.
        for (TXMLESSAIType trial : session.ESSAI()) rows.push_back({name, trial.NOMST(), trial.MODEDEM(), trial.ETAT()});
    }
    return rows;
}

std::vector<TSubjectProgress> SubjectsProgress(TXMLROOTType root) {
    std::vector<TSubjectProgress> all;
    // Walks the pugi nodes directly, counting sessions, trials and done trials in one pass.
    for (pugi::xml_node subject = root.Node().child("SUJET"); subject; subject = subject.next_sibling("SUJET")) {
        TSubjectProgress p;
        p.Name = AttributeText(subject, "NOM");
        for (pugi::xml_node s = subject.child("SESSION"); s; s = s.next_sibling("SESSION")) {
            ++p.Sessions;
            for (pugi::xml_node t = s.child("ESSAI"); t; t = t.next_sibling("ESSAI")) {
                ++p.Progress.Trials;
                // A trial counts as done only when its ETAT equals kDone exactly.
                if (std::strcmp(AttributeText(t, "ETAT"), kDone) == 0) ++p.Progress.Done;
            }
        }
        all.push_back(std::move(p));
    }
    return all;
}

void ApplyPlanToSubjects(TXMLROOTType root, const std::vector<int>& subjects) {
    const std::vector<pugi::xml_node> nodes = Elements(root.SUJET());
    // Every index is checked against the subject count before any copy is made.
    CheckRows(subjects, nodes.size(), "Le sujet", "le document");
    // The std::set drops repeated indices, so a subject listed twice is copied once.
    for (int index : std::set<int>(subjects.begin(), subjects.end()))
        ReplaceSessionsWithCopies(TXMLSUJETType(nodes[static_cast<size_t>(index)], root.Document()).SESSION(),
                                  root.SESSION());
}

void ImportPlanFromSubject(TXMLROOTType root, int subject) {
    const std::vector<pugi::xml_node> nodes = Elements(root.SUJET());
    CheckRow(subject, nodes.size(), "Le sujet", "le document");
    // The reverse of ApplyPlanToSubjects: the root's sessions are the target, the chosen subject's
    // are the source.
    ReplaceSessionsWithCopies(root.SESSION(), TXMLSUJETType(nodes[static_cast<size_t>(subject)], root.Document()).SESSION());
}

}  // namespace pexaro
