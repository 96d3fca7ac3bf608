/*
 * Edits the sessions, trials and subjects of a document: renames a trial type across trials,
 * measures progress, finds sessions by name, and deletes subjects together with their parameter
 * files.
 */
#include "core/model/organisation.h"

#include "core/model/document_files.h"

#include "core/base/files.h"
#include "core/model/xml_document.h"

namespace pexaro {

void TXMLSESSIONType::RenameTrialType(const std::string& oldName, const std::string& newName) {
    for (TXMLESSAIType trial : ESSAI())
        if (trial.NOMST() == oldName) trial.SetNOMST(newName);
}

int TXMLSESSIONType::PercentDone() const {
    int total = 0, done = 0;
    for (TXMLESSAIType trial : ESSAI()) {
        ++total;
        if (trial.ETAT() == "EFFECTUE") ++done;
    }
    // Integer division truncates: 3 trials done out of 7 gives 300 / 7 = 42.
    return total == 0 ? 0 : done * 100 / total;
}

int TXMLSESSIONSTypeList::IndexOf(const std::string& name) const {
    int i = 0;
    for (TXMLSESSIONType session : *this) {
        if (session.NOM() == name) return i;
        ++i;
    }
    return -1;
}

void TXMLSESSIONSTypeList::RenameTrialType(const std::string& oldName, const std::string& newName) {
    for (TXMLSESSIONType session : *this) session.RenameTrialType(oldName, newName);
}

std::string TXMLSUJETType::ParamsFile() const {
    std::string path = PARAMSFILEPATH();
    // Only a leading '/' marks a path as absolute. A relative path is appended to the document's
    // directory as written, with no separator added here.
    if (path.empty() || path[0] == '/' || document_ == nullptr) return path;
    return ExtractFileDir(document_->FileName()) + path;
}

std::string TXMLSUJETSTypeList::Delete(int index) {
    TXMLSUJETType subject = Items(index);
    // The subject node is still in the document at this point, so its path and document are read
    // before the node is deleted.
    const std::string kept = DeleteNamedFile(subject.Document(), subject.ParamsFile(), ".prm");
    TXMLNodeList::Delete(index);
    return kept;
}

std::string TXMLSUJETSTypeList::Remove(const TXMLSUJETType& item) {
    const int index = TXMLNodeList::IndexOf(item);
    // A subject that is not in this list deletes nothing and returns "".
    return index >= 0 ? Delete(index) : std::string();
}

}  // namespace pexaro
