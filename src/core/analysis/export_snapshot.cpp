/*
 * Copies what the exports need out of the document into plain values: the experiment directory,
 * name and FEG, the inspection context, the trial type names, and each subject's sessions with
 * their completion and trial NOMSTs. Subject finds a subject by exact name, and FolderDir builds a
 * folder's path under the experiment directory.
 */
#include "core/analysis/export_snapshot.h"

#include "core/base/files.h"
#include "core/model/organisation.h"
#include "core/model/trial_type.h"

namespace pexaro {

const TExportSubject* TExportSnapshot::Subject(const std::string& name) const {
    for (const TExportSubject& s : Subjects)
        if (s.Name == name) return &s;
    return nullptr;
}

std::string TExportSnapshot::FolderDir(const std::string& folder) const {
    return IncludeTrailingSlash(ExperimentDir) + folder + "/";
}

TExportSnapshot ReadExportSnapshot(TXMLROOTType root, const std::string& experimentDir, int nbProcess,
                                   int numProcess) {
    TExportSnapshot snapshot;
    snapshot.ExperimentDir = IncludeTrailingSlash(experimentDir);
    snapshot.ExperimentName = root.EXPERIENCE().NOM();
    snapshot.Feg = root.EXPERIENCE().FEG();
    snapshot.Inspection = ReadInspectionContext(root, nbProcess, numProcess);
    for (TXMLSTType trialType : root.ST()) snapshot.TrialTypes.push_back(trialType.NOM());
    // Subjects, sessions and trials keep the document's order.
    for (TXMLSUJETType subject : root.SUJET()) {
        TExportSubject s;
        s.Name = subject.NOM();
        for (TXMLSESSIONType session : subject.SESSION()) {
            TExportSession e;
            e.Name = session.NOM();
            e.PercentDone = session.PercentDone();
            for (TXMLESSAIType trial : session.ESSAI()) e.TrialTypes.push_back(trial.NOMST());
            s.Sessions.push_back(std::move(e));
        }
        snapshot.Subjects.push_back(std::move(s));
    }
    return snapshot;
}

}  // namespace pexaro
