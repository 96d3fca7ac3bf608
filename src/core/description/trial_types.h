#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/model/root.h"
#include "core/model/trial_type_names.h"

namespace pexaro {

// Where a trial type's files lie: its generated sources and process file in
// "BinSources", its simulation library files by position, its test directory.
struct TTrialTypeFiles {
    std::string ExperimentDir;  // with its final '/'
    char ProcessorChar = '9';
    int NumProcess = 1;

    std::string BinSources() const { return ExperimentDir + "BinSources/"; }
    std::string TestDirectory(const std::string& name) const { return ExperimentDir + "Test_" + name; }
    // name + ".BAS" and name + ".T" + processor character + process number.
    std::vector<std::string> ProgramFiles(const std::string& name) const;
    // "ST" + k + ".PAS", ".so", ".out" (k counted from 1).
    std::vector<std::string> SimulationFiles(int position) const;
};

// A new trial type at the end of the list, with its three blocks.
TXMLSTType CreateTrialType(TXMLROOTType root);

// Gives a trial type its (new) name: the trials of the session plan and of every
// subject follow, the generated program files of the old name are deleted, the
// test directory is renamed. Returns the messages of what could not be done.
std::vector<std::string> CommitTrialTypeName(TXMLROOTType root, TXMLSTType trialType, const std::string& newName,
                                             const TTrialTypeFiles& files);

// Deletes a trial type: its generated files, its test directory, and the trials
// that named it are marked "?". Returns the messages of what could not be done.
std::vector<std::string> DeleteTrialType(TXMLROOTType root, TXMLSTType trialType, const TTrialTypeFiles& files);

// The trial-type clipboard of the description page: one deep copy, pasted once.
class TTrialTypeClipboard {
public:
    bool HasCopy() const { return static_cast<bool>(copy_.document_element()); }
    void Copy(TXMLSTType trialType);
    // Replaces the trial type by the copy: the old one is deleted as by
    // DeleteTrialType (its trials keep "?"), the copy's blocks and display flags go
    // into a new trial type of the same name at the end of the list. Empties the
    // clipboard. Returns the new trial type.
    TXMLSTType ReplaceWithCopy(TXMLROOTType root, TXMLSTType trialType, const TTrialTypeFiles& files,
                               std::vector<std::string>& messages);

private:
    pugi::xml_document copy_;
};

// Sets every trial naming oldName in the plan and in every subject's sessions.
void RenameTrialsOfType(TXMLROOTType root, const std::string& oldName, const std::string& newName);

}  // namespace pexaro
