/*
 * Builds the French texts that describe a run's progress and end, and runs an experiment without a
 * window using those texts. The console observer writes one line when a trial starts and one when
 * it ends. RunInConsole wraps RunExperiment and turns any exception into status 1. It prints the
 * summary on out and the run's errors on err.
 */
#include "core/execution/run_report.h"

#include <cmath>
#include <ostream>

namespace pexaro {

std::string TrialTitle(const TTrialProgress& p) {
    // An empty Subject marks a test run.
    if (p.Subject.empty()) return "Test de la séquence type " + p.TrialType;
    return "Sujet " + p.Subject + " - session " + IntToStr(p.SessionNumber) + " (" + p.Session + ") - essai " +
           IntToStr(p.Trial);
}

std::string TrialCount(const TTrialProgress& p) {
    // Once the last trial has ended there is no next one to count.
    const int current = p.TrialsTotal > 0 && p.TrialsDone >= p.TrialsTotal ? p.TrialsTotal : p.TrialsDone + 1;
    return "essai " + IntToStr(current) + " sur " + IntToStr(p.TrialsTotal);
}

std::string TrialsDoneText(int done, int total) {
    // Only 0 and 1 take the singular form.
    return IntToStr(done) + (done > 1 ? " essais effectués sur " : " essai effectué sur ") + IntToStr(total);
}

std::string Seconds(double seconds, const TNumberFormat& format) {
    // Tenths are what a person reads on a clock that moves.
    const double tenths = std::floor(seconds * 10 + 0.5) / 10;
    std::string text = format.Float(tenths);
    // When the formatted text has no separator, as for a whole value, a single decimal zero is
    // added so every reading shows tenths.
    if (text.find(format.DecimalSeparator) == std::string::npos) text += std::string(1, format.DecimalSeparator) + "0";
    return text + " s";
}

std::vector<std::string> SummaryLines(const TRunSummary& s) {
    std::vector<std::string> lines;
    lines.push_back("Essais effectués : " + IntToStr(s.TrialsCompleted) + " sur " + IntToStr(s.TrialsPlanned) + ".");
    if (s.Stopped) lines.push_back("Exécution arrêtée par l'utilisateur.");
    lines.push_back("Fichiers enregistrés : " + IntToStr(static_cast<long long>(s.Files.size())) + ".");
    if (!s.Errors.empty()) {
        lines.push_back("Erreurs :");
        for (const std::string& e : s.Errors) lines.push_back("  " + e);
    }
    return lines;
}

// A stop counts as a failure even if every planned trial had already finished.
bool RunSucceeded(const TRunSummary& s) { return !s.Stopped && s.TrialsCompleted == s.TrialsPlanned; }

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

int RunInConsole(const TRunRequest& request, const TSettings& settings, const TRunOptions& options, std::ostream& out,
                 std::ostream& err, TRunControl& control) {
    TConsoleObserver observer(out, TNumberFormat::FromEnvironment());
    TRunSummary summary;
    try {
        summary = RunExperiment(request, settings, options, observer, control);
    } catch (const std::exception& e) {
        err << "Exécution impossible : " << e.what() << std::endl;
        return 1;
    }
    // Errors go only to err, so the copy passed to SummaryLines has its errors cleared; otherwise
    // they would also print on out.
    TRunSummary said = summary;
    said.Errors.clear();
    for (const std::string& line : SummaryLines(said)) out << line << std::endl;
    for (const std::string& e : summary.Errors) err << "Erreur : " << e << std::endl;
    // A run that was stopped or left trials undone gives 1, even though nothing threw.
    return RunSucceeded(summary) ? 0 : 1;
}

}  // namespace pexaro
