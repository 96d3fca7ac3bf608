#pragma once

// Subjects: their names, attributes, data directories and copies of the plan.
//
// The organisation page calls, on its "Sujets" tab:
//  - SubjectNames for the subject list, ProposedSubjectName for the subject dialog;
//  - AddSubject, RenameSubject, DeleteSubject (after asking "Etes-vous certain de
//    vouloir supprimer ce sujet ?", whose answer it passes) for the buttons and the
//    double click; the returned messages are shown one by one;
//  - SubjectAttributes / SetSubjectAttributes for the attribute editor;
//  - SubjectTrialRows for the subject's trials grid;
// and on the "Sessions - Essais" tab ApplyPlanToSubjects and ImportPlanFromSubject
// ("Appliquer aux Sujets...", "Importer du Sujet..."). The run dialog and the
// command line use SubjectsProgress.
//
// `experimentDir` is the experiment directory (with its final '/'), where the
// subjects' data directories and parameter files lie; files and directories are
// only ever touched inside it. With an empty one, no file is touched.
// Every function checks its input first: a refusal throws EPexaro with a French
// message and changes nothing, on disk or in the document.

#include <string>
#include <vector>

#include "core/model/root.h"
#include "core/organisation/plan.h"

namespace pexaro {

std::vector<std::string> SubjectNames(TXMLROOTType root);
// The position of the subject of that exact name, or -1.
int SubjectIndex(TXMLROOTType root, const std::string& name);
// The positions of the named subjects, in the order given; an unknown name is refused.
std::vector<int> SubjectIndexes(TXMLROOTType root, const std::vector<std::string>& names);

// "SUJET" + (number of subjects + 1).
std::string ProposedSubjectName(TXMLROOTType root);
// A subject's name is its data directory's name: not empty, no "/", not "." or
// "..", no control character, valid UTF-8, short enough for a file name.
void CheckSubjectName(const std::string& name);

// Where a subject's recorded data lie: the experiment directory + name.
std::string SubjectDataDirectory(const std::string& experimentDir, const std::string& name);
// The subject's parameter file on disk: PARAMSFILEPATH, a relative path being
// taken from the experiment directory.
std::string SubjectParameterFile(TXMLSUJETType subject, const std::string& experimentDir);

// A new subject without sessions or attributes; its parameter file path is the
// experiment directory + name + ".prm". "Un autre sujet porte le même nom !" when taken.
TXMLSUJETType AddSubject(TXMLROOTType root, const std::string& name, const std::string& experimentDir);
// Renames the subject, its data directory and its parameter file. Refused when
// another subject has the name, when the directory or the file leads outside the
// experiment, or when the new directory or file already exists (two subjects'
// data would mix). Renaming to its own name changes nothing. Returns the messages
// of what failed on disk once the rename had been decided (the subject is renamed
// all the same).
std::vector<std::string> RenameSubject(TXMLROOTType root, TXMLSUJETType subject, const std::string& newName,
                                       const std::string& experimentDir);
// With `confirmed` false, nothing happens. Deletes the subject's data directory
// with all its content, its parameter file and the subject. Refused when the data
// directory leads outside the experiment (a link); a parameter file outside the
// experiment, or that is no ".prm" file, is kept. Returns the messages of what
// could not be deleted (the subject is deleted all the same).
std::vector<std::string> DeleteSubject(TXMLROOTType root, TXMLSUJETType subject, bool confirmed,
                                       const std::string& experimentDir);

struct TAttribute {
    std::string Name;
    std::string Value;
};
std::vector<TAttribute> SubjectAttributes(TXMLSUJETType subject);
// Rewrites the attributes from the editor's rows, in order; rows with an empty
// name are left out. Refused when a name comes twice.
void SetSubjectAttributes(TXMLSUJETType subject, const std::vector<TAttribute>& rows);

// One row per trial of the subject's sessions, in order.
struct TSubjectTrialRow {
    std::string Session;
    std::string TrialType;
    std::string StartMode;
    std::string State;
};
std::vector<TSubjectTrialRow> SubjectTrialRows(TXMLSUJETType subject);

struct TSubjectProgress {
    std::string Name;
    int Sessions = 0;
    TProgress Progress;
};
// Every subject's trials and done trials, in one walk of the document.
std::vector<TSubjectProgress> SubjectsProgress(TXMLROOTType root);

// Each chosen subject's sessions become deep copies of the plan's, states included.
void ApplyPlanToSubjects(TXMLROOTType root, const std::vector<int>& subjects);
// The plan becomes deep copies of the subject's sessions, states included.
void ImportPlanFromSubject(TXMLROOTType root, int subject);

}  // namespace pexaro
