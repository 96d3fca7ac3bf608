#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/base/convert.h"
#include "core/execution/executor.h"

namespace pexaro {

// What the window's labels and the console's lines say of a run, in French.

// "Sujet S01 - session 2 (Test) - essai 3" or "Test de la séquence type Repos".
std::string TrialTitle(const TTrialProgress& progress);
// "essai 3 sur 8" of this run (the one in progress counted).
std::string TrialCount(const TTrialProgress& progress);
// "1 essai effectué sur 4", "2 essais effectués sur 4": the progress bar's text.
std::string TrialsDoneText(int done, int total);
// "1,5 s" with the given separator.
std::string Seconds(double seconds, const TNumberFormat& format);
// The end of a run, line by line: trials done, stop, files, errors.
std::vector<std::string> SummaryLines(const TRunSummary& summary);
// Every planned trial is done: what the console's exit status and the window's
// final message tell apart.
bool RunSucceeded(const TRunSummary& summary);

// The console's view of a run: a line when a trial starts and when it ends, and
// every message of the run.
class TConsoleObserver : public TRunObserver {
public:
    TConsoleObserver(std::ostream& out, TNumberFormat format) : out_(out), format_(format) {}
    void TrialStarted(const TTrialProgress& progress, const std::vector<std::string>& visualised) override;
    void TrialEnded(const TTrialProgress& progress, bool completed) override;
    void Message(const std::string& text) override;

private:
    std::ostream& out_;
    TNumberFormat format_;
};

// A run without a window (the executor's --headless, the command line's "run"):
// progress on `out`, the summary, failures on `err`. Returns the exit status: 0
// when every planned trial was done, 1 otherwise.
int RunInConsole(const TRunRequest& request, const TSettings& settings, const TRunOptions& options, std::ostream& out,
                 std::ostream& err, TRunControl& control);

}  // namespace pexaro
