#include "tools/execute/headless_run.h"

#include <ostream>

#include "core/base/error.h"
#include "tools/execute/run_report.h"

namespace pexaro::execute {

void TConsoleObserver::TrialStarted(const TTrialProgress& p, const std::vector<std::string>&) {
    // A test's title already names its trial type.
    out_ << TrialTitle(p) << " (" << TrialCount(p) << (p.Subject.empty() ? "" : ", séquence type " + p.TrialType) << ")"
         << std::endl;
}

void TConsoleObserver::TrialEnded(const TTrialProgress& p, bool completed) {
    out_ << "  " << (completed ? "essai effectué" : "essai non effectué") << " (" << Seconds(p.Elapsed, format_) << ")"
         << std::endl;
}

void TConsoleObserver::Message(const std::string& text) { out_ << text << std::endl; }

int RunHeadless(const TExecuteArguments& arguments, const TSettings& settings, std::ostream& out, std::ostream& err,
                TRunControl& control) {
    TRunOptions options;
    options.RealTime = false;
    options.MaxTrialSeconds = arguments.MaxTrialSeconds;
    options.RigFile = arguments.RigFile;
    TConsoleObserver observer(out, TNumberFormat::FromEnvironment());
    TRunSummary summary;
    try {
        summary = RunExperiment(arguments.Request, settings, options, observer, control);
    } catch (const std::exception& e) {
        err << "Exécution impossible : " << e.what() << std::endl;
        return 1;
    }
    TRunSummary said = summary;
    said.Errors.clear();
    for (const std::string& line : SummaryLines(said)) out << line << std::endl;
    for (const std::string& e : summary.Errors) err << "Erreur : " << e << std::endl;
    return RunSucceeded(summary) ? 0 : 1;
}

}  // namespace pexaro::execute
