/*
 * Holds the run dialog's logic apart from its widgets. It covers what a chosen subject or session
 * shows, moving session entries between the available and chosen lists, shuffling the chosen ones,
 * and turning the dialog's final state into a run request. Each entry starts with its session's
 * position from 1 before a '-'. SessionsOfEntries reads that number back, so the lists can be
 * reordered freely without losing which session an entry means.
 */
#include "core/execution/run_sessions.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/organisation/distribution.h"

namespace pexaro {

TSubjectSessions SubjectSessions(TXMLSUJETType subject) {
    TSubjectSessions shown;
    int count = 0;
    int done = 0;
    for (TXMLSESSIONType session : subject.SESSION()) {
        ++count;
        const std::string name = session.NOM();
        // An empty session counts as done, so the gauge never waits on a session with nothing to
        // run.
        if (session.ESSAI().Empty()) {
            shown.Warnings.push_back("Aucun essai pour la session " + name);
            ++done;
        } else if (session.PercentDone() == 100) {
            ++done;
        }
        shown.Names.push_back(name);
        // The third session, named Repos, gives the entry "3-Repos".
        shown.Entries.push_back(IntToStr(count) + "-" + name);
    }
    if (count == 0) {
        shown.Warnings.push_back("Aucune session de définie pour ce sujet !");
        return shown;
    }
    // The result is truncated: 1 done of 3 gives 33. The count is widened before multiplying by
    // 100.
    shown.SessionsDoneGauge = static_cast<int>(static_cast<long long>(done) * 100 / count);
    shown.HasSessions = true;
    return shown;
}

TSessionState SessionState(TXMLSESSIONType session) {
    // A session with no trials shows a full gauge and a warning, matching SubjectSessions, which
    // counts it as done.
    if (session.ESSAI().Empty()) return {100, "Aucun essai pour cette session!"};
    return {session.PercentDone(), ""};
}

namespace {

// Moves the entries at `rows` of `from`, in list order, to the end of `to`.
void Move(std::vector<std::string>& from, std::vector<std::string>& to, std::vector<int> rows) {
    // Sorting and removing duplicates makes entries move in list order, and a row selected twice
    // moves only once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<bool> moved(from.size(), false);
    for (int row : rows) {
        // Rows outside the list are skipped rather than refused.
        if (row < 0 || static_cast<size_t>(row) >= from.size()) continue;
        to.push_back(from[static_cast<size_t>(row)]);
        moved[static_cast<size_t>(row)] = true;
    }
    std::vector<std::string> kept;
    for (size_t i = 0; i < from.size(); ++i)
        if (!moved[i]) kept.push_back(std::move(from[i]));
    from = std::move(kept);
}

void MoveAll(std::vector<std::string>& from, std::vector<std::string>& to) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

}  // namespace

void AddSessions(TSessionLists& lists, const std::vector<int>& availableRows) {
    Move(lists.Available, lists.Chosen, availableRows);
}

void AddAllSessions(TSessionLists& lists) { MoveAll(lists.Available, lists.Chosen); }

void RemoveSessions(TSessionLists& lists, const std::vector<int>& chosenRows) {
    Move(lists.Chosen, lists.Available, chosenRows);
}

void RemoveAllSessions(TSessionLists& lists) { MoveAll(lists.Chosen, lists.Available); }

void RandomiseSessions(std::vector<std::string>& chosen, TRandom& random) {
    // An empty or single-entry list has only one order.
    if (chosen.size() < 2) return;
    std::vector<std::string> left = std::move(chosen);
    chosen.clear();
    while (!left.empty()) {
        // Each pass takes the entry at the index Below gives for the count still left, appends it
        // to the result and removes it from the pool.
        const auto pick = static_cast<size_t>(random.Below(static_cast<int>(left.size())));
        chosen.push_back(std::move(left[pick]));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

std::vector<int> SessionsOfEntries(const std::vector<std::string>& entries) {
    std::vector<int> sessions;
    for (const std::string& entry : entries) {
        // Only the text before the first '-' counts, so "12-Pre-test" gives 12 and position 11. An
        // entry with no '-' is read whole.
        const std::string number = entry.substr(0, entry.find('-'));
        int position = 0;
        // Zero and negative numbers are refused along with non-numbers, so every position returned
        // is 0 or more.
        if (!TryStrToInt(number, position) || position < 1)
            throw EPexaro("La session \"" + entry + "\" n'a pas de numéro : elle ne peut pas être exécutée.");
        sessions.push_back(position - 1);
    }
    return sessions;
}

TRunDecision DecideTestRun(const std::vector<bool>& marks) {
    TRunDecision decision;
    const auto first = std::find(marks.begin(), marks.end(), true);
    if (first == marks.end()) {
        decision.Message = kNoTrialTypeMarked;
        return decision;
    }
    decision.Valid = true;
    decision.Request.Test = true;
    // Marks {false, true, true} give trial type 1: only the first mark counts.
    decision.Request.TrialType = static_cast<int>(first - marks.begin());
    return decision;
}

TRunDecision DecideSubjectRun(const TRunChoice& choice) {
    TRunDecision decision;
    decision.Request.Test = false;
    decision.Request.Subject = choice.Subject;
    if (choice.SeveralSessions) {
        // Without a subject, no entries are read and Sessions stays empty, so the run is invalid.
        if (choice.Subject >= 0) decision.Request.Sessions = SessionsOfEntries(choice.Chosen);
        decision.Valid = !decision.Request.Sessions.empty();
        // Nothing chosen says nothing: the single session's gauge is not what
        // the user looked at in this mode.
        return decision;
    }
    decision.Request.Sessions = {choice.Session};
    // A gauge of 100 means every trial of the session is done, so there is nothing to run.
    decision.Valid = choice.Subject >= 0 && choice.Session >= 0 && choice.TrialsDoneGauge < 100;
    // Only a fully done session gets a message. A missing subject or session is refused without
    // one.
    if (!decision.Valid && choice.TrialsDoneGauge == 100) decision.Message = kSessionAllDone;
    return decision;
}

}  // namespace pexaro
