#pragma once

#include <iosfwd>

#include "core/base/convert.h"
#include "core/execution/executor.h"
#include "core/settings/settings.h"
#include "tools/execute/execute_arguments.h"

namespace pexaro::execute {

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

// Runs without a window, as fast as the run allows. Returns the exit status:
// 0 when every planned trial was done, 1 otherwise (failures on `err`).
int RunHeadless(const TExecuteArguments& arguments, const TSettings& settings, std::ostream& out, std::ostream& err,
                TRunControl& control);

}  // namespace pexaro::execute
