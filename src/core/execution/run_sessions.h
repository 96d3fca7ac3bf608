#pragma once

// The run dialog ("Exécution") without its widgets: what it shows when a subject
// or a session is chosen, how sessions move between its two lists, and the run
// that its choices make. The test run's choice of trial type is here too, so that
// both buttons of the execution page decide the same way.

#include <string>
#include <vector>

#include "core/execution/run_command.h"
#include "core/model/root.h"

namespace pexaro {

class TRandom;

// What the dialog shows once a subject is chosen.
struct TSubjectSessions {
    std::vector<std::string> Names;     // SessionsCB: each session's NOM
    std::vector<std::string> Entries;   // sessionsLB: position from 1 + "-" + NOM
    std::vector<std::string> Warnings;  // French, in the order they are shown
    int SessionsDoneGauge = 0;          // sessDoneGauge: done sessions in whole percent, truncated
    bool HasSessions = false;           // the run mode and the session pages can be used
};
// A session without trials is said and counted as done: there is nothing left to run in it.
TSubjectSessions SubjectSessions(TXMLSUJETType subject);

// What the dialog shows once a session is chosen.
struct TSessionState {
    int TrialsDoneGauge = 0;  // essaiDoneGauge
    std::string Warning;      // French, empty when there is nothing to say
};
TSessionState SessionState(TXMLSESSIONType session);

// The two session lists: the subject's sessions not chosen yet, and the chosen
// ones in run order. Rows are positions in the list they name, from 0; rows out
// of the list are ignored.
struct TSessionLists {
    std::vector<std::string> Available;  // sessionsLB
    std::vector<std::string> Chosen;     // usedSessionsLB
};
// The selected entries go, in list order, to the end of the other list.
void AddSessions(TSessionLists& lists, const std::vector<int>& availableRows);
void AddAllSessions(TSessionLists& lists);
void RemoveSessions(TSessionLists& lists, const std::vector<int>& chosenRows);
void RemoveAllSessions(TSessionLists& lists);
// Every order of the chosen sessions equally likely; a single one stays as it is.
void RandomiseSessions(std::vector<std::string>& chosen, TRandom& random);

// The session positions (from 0) of entries "i-NOM": the number before the first
// "-", less one. Throws EPexaro when an entry has no such number.
std::vector<int> SessionsOfEntries(const std::vector<std::string>& entries);

// The dialog's state when it is closed with OK.
struct TRunChoice {
    int Subject = -1;                  // SujetsCB, -1 when none
    bool SeveralSessions = false;      // runSessionRG: "Lancer plusieurs Sessions"
    int Session = -1;                  // SessionsCB, -1 when none
    int TrialsDoneGauge = 0;           // essaiDoneGauge
    std::vector<std::string> Chosen;   // usedSessionsLB
};

// Whether a run goes to the executor, and if not what the user is told.
struct TRunDecision {
    bool Valid = false;
    TRunRequest Request;  // when valid; DocumentPath is the caller's
    std::string Message;  // French; empty when nothing is said
};

inline constexpr const char* kNoTrialTypeMarked = "Aucune séquence type de sélectionnée !";
inline constexpr const char* kSessionAllDone = "La session est totalement effectuée !";

// The test of the first marked trial type, in list order.
TRunDecision DecideTestRun(const std::vector<bool>& marks);
// The subject run of the dialog's choice.
TRunDecision DecideSubjectRun(const TRunChoice& choice);

}  // namespace pexaro
