/*
 * Turns a run's progress and final summary into the French text that the window's labels and the
 * console's lines show.
 */
#include "tools/execute/run_report.h"

#include <cmath>

namespace pexaro::execute {

std::string TrialTitle(const TTrialProgress& p) {
    if (p.Subject.empty()) return "Test de la séquence type " + p.TrialType;
    return "Sujet " + p.Subject + " - session " + IntToStr(p.SessionNumber) + " (" + p.Session + ") - essai " +
           IntToStr(p.Trial);
}

std::string TrialCount(const TTrialProgress& p) {
    // TrialsDone counts the finished trials, so adding one numbers the trial in progress: with 2
    // done out of 8, "essai 3 sur 8".
    return "essai " + IntToStr(p.TrialsDone + 1) + " sur " + IntToStr(p.TrialsTotal);
}

std::string Seconds(double seconds, const TNumberFormat& format) {
    // Tenths are what a person reads on a clock that moves.
    const double tenths = std::floor(seconds * 10 + 0.5) / 10;
    std::string text = format.Float(tenths);
    // When Float writes no separator, as "2" for 2, the separator and a zero are appended, giving
    // "2,0 s" with a comma.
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

// A stop by the user counts as a failure even when every planned trial was completed.
bool RunSucceeded(const TRunSummary& s) { return !s.Stopped && s.TrialsCompleted == s.TrialsPlanned; }

}  // namespace pexaro::execute
