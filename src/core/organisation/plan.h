#pragma once

// Sessions and their trials, for the experiment's session plan and for a subject's
// own copy alike (both are a SESSION list).
//
// The organisation page calls, on its "Sessions - Essais" tab:
//  - SessionRows / TrialRows to fill the sessions and trials grids;
//  - ProposedSessionName, ParseTrialCount, AddSession, ModifySession, DeleteSession,
//    MoveSession for the session dialog and the buttons under the sessions;
//  - MarkSession, and TPlanClipboard's CopySession / PasteSession, for the session menu;
//  - ApplyTrialType, ApplyStartMode, MarkTrials, InsertTrials, DeleteTrials, MoveTrial
//    and TPlanClipboard's CopyTrials / PasteTrials for the trial menu, with the rows
//    of the grid's selection (0-based);
//  - SessionsProgress for done percentages.
// Every function checks its input before it changes anything: a refusal throws
// EPexaro with a French message and leaves the document as it was.

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// The words a trial holds.
inline constexpr const char* kNoTrialType = "?";
inline constexpr const char* kStartManual = "Manuel";
inline constexpr const char* kStartAutomatic = "Automatique";
inline constexpr const char* kNotDone = "NON EFFECTUE";
inline constexpr const char* kDone = "EFFECTUE";

// A typing slip in the session dialog must not make the document grow by
// billions of elements; experiments use a few hundred trials per session.
inline constexpr int kMaxTrialsPerSession = 100000;

struct TSessionRow {
    std::string Name;
    int Trials = 0;
    int Done = 0;
};
std::vector<TSessionRow> SessionRows(TXMLSESSIONSTypeList sessions);

struct TTrialRow {
    std::string TrialType;
    std::string StartMode;
    std::string State;
};
std::vector<TTrialRow> TrialRows(TXMLSESSIONType session);

// The name the session dialog proposes: "SESSION" + (number of sessions + 1).
std::string ProposedSessionName(TXMLSESSIONSTypeList sessions);
// The number of trials typed in the session dialog: a whole number from 0 to
// kMaxTrialsPerSession, else the French reason.
int ParseTrialCount(const std::string& text);
// A session name is free text, but it must be storable and exportable: no
// control character, valid UTF-8.
void CheckSessionName(const std::string& name);

// Appends a session with `trials` new trials ("?", "Manuel", "NON EFFECTUE").
TXMLSESSIONType AddSession(TXMLSESSIONSTypeList sessions, const std::string& name, int trials);
// Renames the session and brings it to `trials` trials: new trials at the end, or
// trials removed from the end; the others keep their values.
void ModifySession(TXMLSESSIONType session, const std::string& name, int trials);
void DeleteSession(TXMLSESSIONSTypeList sessions, int index);
// Moves the session at `from` so that it ends up at position `to`.
void MoveSession(TXMLSESSIONSTypeList sessions, int from, int to);
// Every trial of the session "EFFECTUE" (done) or "NON EFFECTUE".
void MarkSession(TXMLSESSIONType session, bool done);

// `count` new trials inserted before row `position` (the trial count appends).
void InsertTrials(TXMLSESSIONType session, int position, int count);
void DeleteTrials(TXMLSESSIONType session, const std::vector<int>& rows);
void MoveTrial(TXMLSESSIONType session, int from, int to);
// The trial type must be one of the document's, or "?".
void ApplyTrialType(TXMLROOTType root, TXMLSESSIONType session, const std::vector<int>& rows,
                    const std::string& trialType);
// "Manuel" or "Automatique".
void ApplyStartMode(TXMLSESSIONType session, const std::vector<int>& rows, const std::string& startMode);
void MarkTrials(TXMLSESSIONType session, const std::vector<int>& rows, bool done);
// A menu caption as a value: without its first "&", the accelerator mark that
// menus may insert.
std::string WithoutAccelerator(const std::string& caption);

// What the copy actions remember: rows, not data, so that a paste reads the
// source as it is at paste time.
class TPlanClipboard {
public:
    void CopySession(int session) { session_ = session; }
    // Also makes the trials' session the source of the next session paste.
    void CopyTrials(int session, int firstRow, int lastRow);
    bool HasSession() const { return session_ >= 0; }
    bool HasTrials() const { return first_ >= 0; }
    void Clear() { session_ = first_ = last_ = -1; }

    // Every target session but the source gets the source's trial types and start
    // modes, all "NON EFFECTUE"; the targets keep their names. Nothing without a copy.
    void PasteSession(TXMLSESSIONSTypeList sessions, const std::vector<int>& targets) const;
    // Writes the copied trials over the target session from `currentRow` on, each
    // "NON EFFECTUE", stopping at the target's last trial; returns how many were
    // written. The source rows are read before anything is written, so a paste
    // that overlaps its own source writes what was copied.
    int PasteTrials(TXMLSESSIONSTypeList sessions, int targetSession, int currentRow) const;

private:
    int session_ = -1;
    int first_ = -1;
    int last_ = -1;
};

// Trials and done trials; the percentage is whole, truncated, 0 without trials.
struct TProgress {
    long long Trials = 0;
    long long Done = 0;
    int Percent() const { return Trials == 0 ? 0 : static_cast<int>(Done * 100 / Trials); }
};
TProgress SessionsProgress(TXMLSESSIONSTypeList sessions);

// Replaces the sessions of a list (the plan or a subject's) by deep copies of
// another list's, in order, where the old ones stood.
void ReplaceSessionsWithCopies(TXMLSESSIONSTypeList target, TXMLSESSIONSTypeList source);

// A session read from elsewhere (an organisation file) before it enters the document.
struct TSessionData {
    std::string Name;
    std::vector<TTrialRow> Trials;
};
void ReplaceSessions(TXMLSESSIONSTypeList target, const std::vector<TSessionData>& sessions);

}  // namespace pexaro
