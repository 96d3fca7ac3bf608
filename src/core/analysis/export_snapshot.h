#pragma once

#include <string>
#include <vector>

#include "core/inspection/data_channel.h"
#include "core/model/root.h"

namespace pexaro {

// What the exports need of the open document, read once on the interface's
// thread before the work starts, so that the work may go on beside the interface
// while the user keeps the document in hand.
struct TExportSession {
    std::string Name;
    std::vector<std::string> TrialTypes;  // each trial's NOMST, in order
    int PercentDone = 0;
};

struct TExportSubject {
    std::string Name;
    std::vector<TExportSession> Sessions;
};

struct TExportSnapshot {
    std::string ExperimentDir;  // with its final '/'
    std::string ExperimentName;
    int Feg = 0;
    TInspectionContext Inspection;  // channels, file name format, known names
    std::vector<std::string> TrialTypes;
    std::vector<TExportSubject> Subjects;

    // The subject of that name (exact comparison), or null.
    const TExportSubject* Subject(const std::string& name) const;
    // The directory of a folder of the inspection, with its final '/'.
    std::string FolderDir(const std::string& folder) const;
};

TExportSnapshot ReadExportSnapshot(TXMLROOTType root, const std::string& experimentDir, int nbProcess,
                                   int numProcess);

}  // namespace pexaro
