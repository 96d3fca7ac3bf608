/*
 * Creates, renames, deletes and replaces trial types, and keeps their generated files in step.
 * File names come from TTrialTypeFiles. Renaming and deleting first rewrite the trials that name
 * the trial type through RenameTrialsOfType, then handle files and the test directory, collecting
 * French messages for directory operations that fail instead of throwing. The clipboard keeps one
 * deep copy in its own pugixml document until ReplaceWithCopy consumes it.
 */
#include "core/description/trial_types.h"

#include "core/base/convert.h"
#include "core/base/dynamic_library.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/block_texts.h"

namespace pexaro {

std::vector<std::string> TTrialTypeFiles::ProgramFiles(const std::string& name) const {
    // For name "A", ProcessorChar '9' and NumProcess 1: "BinSources/A.BAS" and "BinSources/A.T91".
    return {BinSources() + name + ".BAS", BinSources() + name + ".T" + ProcessorChar + IntToStr(NumProcess)};
}

std::vector<std::string> TTrialTypeFiles::SimulationFiles(int position) const {
    const std::string stem = BinSources() + "ST" + IntToStr(position);
    // Position 3 gives ST3.PAS, ST3 with the shared-library suffix, and ST3.out.
    return {stem + ".PAS", stem + kSharedLibrarySuffix, stem + ".out"};
}

TXMLSTType CreateTrialType(TXMLROOTType root) {
    // The new trial type waits for its name in the box; until then it must not
    // share one with another (a second "ST_NUM" would share its program file).
    std::string name = "ST_NUM";
    // Tries "ST_NUM", then "ST_NUM2", "ST_NUM3" and so on, until no trial type holds the name; -1
    // excludes none.
    for (int k = 2; OtherTrialTypeNamed(root, name, -1) >= 0; ++k) name = "ST_NUM" + IntToStr(k);
    TXMLSTType st = AppendNewTrialType(root.ST());
    st.SetNOM(name);
    return st;
}

void RenameTrialsOfType(TXMLROOTType root, const std::string& oldName, const std::string& newName) {
    root.SESSION().RenameTrialType(oldName, newName);
    for (TXMLSUJETType subject : root.SUJET()) subject.SESSION().RenameTrialType(oldName, newName);
}

std::vector<std::string> CommitTrialTypeName(TXMLROOTType root, TXMLSTType trialType, const std::string& newName,
                                             const TTrialTypeFiles& files) {
    CheckTrialTypeName(newName);
    // The trial type's own index is excluded, so keeping its current name passes the check.
    CheckTrialTypeNameFree(root, newName, root.ST().IndexOf(trialType));
    std::vector<std::string> messages;
    const std::string oldName = trialType.NOM();
    RenameTrialsOfType(root, oldName, newName);
    // Files and the test directory are handled only for an old name that IsPlainTrialTypeName
    // accepts.
    if (IsPlainTrialTypeName(oldName)) {
        for (const auto& file : files.ProgramFiles(oldName)) DeleteFileIfExists(file);
        const std::string oldDir = files.TestDirectory(oldName);
        if (DirectoryExists(oldDir) && !RenamePath(oldDir, files.TestDirectory(newName)))
            messages.push_back("Impossible de renommer le répertoire " + files.ExperimentDir + "Test_" + oldName);
    }
    // The name is set last. If either check throws, neither the trials nor the files nor the name
    // have been changed.
    trialType.SetNOM(newName);
    return messages;
}

std::vector<std::string> DeleteTrialType(TXMLROOTType root, TXMLSTType trialType, const TTrialTypeFiles& files) {
    std::vector<std::string> messages;
    const std::string name = trialType.NOM();
    // Simulation files are numbered from 1, hence the +1. The position must be read before Remove
    // below.
    const int position = root.ST().IndexOf(trialType) + 1;
    for (const auto& file : files.SimulationFiles(position)) DeleteFileIfExists(file);
    if (IsPlainTrialTypeName(name)) {
        for (const auto& file : files.ProgramFiles(name)) DeleteFileIfExists(file);
        const std::string dir = files.TestDirectory(name);
        if (DirectoryExists(dir) && !DeleteTree(dir)) messages.push_back("Impossible de supprimer \"" + dir + "\"");
    }
    // Trials naming the deleted trial type are set to "?" before it leaves the list.
    RenameTrialsOfType(root, name, "?");
    root.ST().Remove(trialType);
    return messages;
}

void TTrialTypeClipboard::Copy(TXMLSTType trialType) {
    // Resetting first means the clipboard document holds only the latest copy.
    copy_.reset();
    copy_.append_copy(trialType.Node());
}

TXMLSTType TTrialTypeClipboard::ReplaceWithCopy(TXMLROOTType root, TXMLSTType trialType, const TTrialTypeFiles& files,
                                                std::vector<std::string>& messages) {
    const TXMLSTType copy(copy_.document_element(), nullptr);
    const std::string name = trialType.NOM();
    // Read before the deletion: a copy that cannot be pasted must leave the trial
    // type, its files and its trials as they were.
    const int fullScreen = copy.FULLSCREEN();
    const int statusBar = copy.STATUSBAR();
    messages = DeleteTrialType(root, trialType, files);
    // The replacement goes at the end of the list, so its position, and with it its simulation
    // file numbers, can differ from the old one.
    TXMLSTType replaced = root.ST().Add();
    replaced.SetNOM(name);
    replaced.SetFULLSCREEN(fullScreen);
    replaced.SetSTATUSBAR(statusBar);
    for (TXMLBLOCType block : copy.BLOC()) replaced.BLOC().AddCopy(block);
    // A copy is pasted once: after this, HasCopy is false.
    copy_.reset();
    return replaced;
}

}  // namespace pexaro
