#pragma once

#include <string>
#include <vector>

#include "core/execution/run_command.h"
#include "core/model/root.h"

namespace pexaro {

// One trial a run will carry out, resolved from the document before anything runs.
struct TPlannedTrial {
    int Session = -1;          // position in the subject's sessions, from 0; −1 for a test
    int Trial = 0;             // position in its session, from 0
    int Rank = 0;              // position among all the subject's trials, from 0: its row of the parameter file
    std::string SessionName;
    std::string TrialType;     // NOMST
    std::string Directory;     // where its recordings go, with its final '/'
};

// The trials of a test (one, of the trial type) or of a subject's sessions in the
// requested order, leaving out trials already "EFFECTUE". Throws EPexaro (French)
// for a trial type, subject or session that does not exist.
std::vector<TPlannedTrial> PlanRun(TXMLROOTType root, const TRunRequest& request, const std::string& experimentDir);

}  // namespace pexaro
