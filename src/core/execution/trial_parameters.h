#pragma once

#include <string>
#include <vector>

#include "core/execution/run_command.h"
#include "core/execution/run_plan.h"
#include "core/model/root.h"

namespace pexaro {

// A value the program finds in TAB_PARAM at `Number`, the parameter channel's number.
struct TTrialParameter {
    std::string Name;
    int Number = 0;
    double Value = 0;
};

// The parameters a trial starts with: each parameter channel's value in the
// document, replaced, for a subject, by the subject's parameter file: its row of
// the trial's rank among all the subject's trials (the first row for the first
// trial), the last row for trials beyond the file. A file that does not fit the
// document is refused with every problem (EPexaro): a trial never starts on
// parameters it was not meant to have.
std::vector<TTrialParameter> TrialParameters(TXMLROOTType root, const TRunRequest& request, const TPlannedTrial& trial);

}  // namespace pexaro
