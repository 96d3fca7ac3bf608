#pragma once

#include <string>
#include <vector>

#include "core/base/convert.h"
#include "core/execution/executor.h"

namespace pexaro::execute {

// What the window's labels and the console's lines say of a run, in French.

// "Sujet S01 - session 2 (Test) - essai 3" or "Test de la séquence type Repos".
std::string TrialTitle(const TTrialProgress& progress);
// "essai 3 sur 8" of this run (the one in progress counted).
std::string TrialCount(const TTrialProgress& progress);
// "1,5 s" with the given separator.
std::string Seconds(double seconds, const TNumberFormat& format);
// The end of a run, line by line: trials done, stop, files, errors.
std::vector<std::string> SummaryLines(const TRunSummary& summary);
// Every planned trial is done: what the console's exit status and the window's
// final message tell apart.
bool RunSucceeded(const TRunSummary& summary);

}  // namespace pexaro::execute
