/*
 * Edits the SESSION and ESSAI elements of a pugixml document through the model's wrapper types,
 * for the experiment plan and for a subject's sessions alike. Functions that take row numbers
 * first fetch the current elements with Elements and check every index with CheckRow or CheckRows,
 * and only then change the tree, so a refusal leaves it untouched. Elements are taken out with
 * RemoveElement so that indentation text goes with them. TPlanClipboard stores only indices, so
 * each paste re-reads the source and checks it again against the document as it is.
 */
#include "core/organisation/plan.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/organisation/elements.h"

namespace pexaro {

using organisation::CheckRow;
using organisation::CheckRows;
using organisation::Elements;
using organisation::FillNewTrial;

namespace {

bool IsBlankText(pugi::xml_node node) {
    // Text made only of space, tab, CR or LF counts as blank, and so does empty text; a node of
    // any other kind is never blank.
    if (node.type() != pugi::node_pcdata) return false;
    for (const char* p = node.value(); *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    return true;
}

// Removes an element with the indentation in front of it, so that elements taken
// out of an indented document leave no blank lines behind.
void RemoveElement(pugi::xml_node node) {
    pugi::xml_node parent = node.parent();
    pugi::xml_node before = node.previous_sibling();
    // Only the single text node directly before the element goes, and only when it is blank; text
    // after the element stays.
    if (before && IsBlankText(before)) parent.remove_child(before);
    parent.remove_child(node);
}

std::string Where(TXMLSESSIONType session) { return "la session \"" + session.NOM() + "\""; }

void CheckTrialCount(int trials) {
    // Allowed counts are 0 through kMaxTrialsPerSession inclusive, checked before any element is
    // created.
    if (trials < 0) throw EPexaro("Le nombre d'essais ne peut pas être négatif (" + IntToStr(trials) + ").");
    if (trials > kMaxTrialsPerSession)
        throw EPexaro("Le nombre d'essais d'une session est limité à " + IntToStr(kMaxTrialsPerSession) + " (" +
                      IntToStr(trials) + " demandés).");
}

void AppendNewTrials(pugi::xml_node session, int count) {
    for (int i = 0; i < count; ++i) FillNewTrial(session.append_child("ESSAI"));
}

// Where a session is created: after the list's last session, else before the
// first subject of the plan or the first attribute of a subject, else at the end.
pugi::xml_node PlaceForNewSessions(const TXMLSESSIONSTypeList& list) {
    // Scans every SESSION child of the parent. Example: a parent holding NOM, SUJET, SUJET and no
    // session gets new sessions before the first SUJET; with sessions present they go after the
    // last one, and a null result means append.
    pugi::xml_node parent = list.Parent();
    pugi::xml_node last;
    for (pugi::xml_node c = parent.child("SESSION"); c; c = c.next_sibling("SESSION")) last = c;
    // A null next sibling, when the last session is the parent's last child, makes InsertSession
    // append.
    if (last) return last.next_sibling();
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && (std::strcmp(c.name(), "SUJET") == 0 || std::strcmp(c.name(), "ATTRIBUT") == 0))
            return c;
    return pugi::xml_node();
}

pugi::xml_node InsertSession(pugi::xml_node parent, pugi::xml_node before) {
    return before ? parent.insert_child_before("SESSION", before) : parent.append_child("SESSION");
}

// Removes every session of the list; returns where the new ones go.
pugi::xml_node ClearSessions(const TXMLSESSIONSTypeList& list) {
    const std::vector<pugi::xml_node> old = Elements(list);
    if (old.empty()) return PlaceForNewSessions(list);
    // The place is read before removal, since removed nodes cannot be used afterwards;
    // RemoveElement only removes what lies before a node, so this sibling survives.
    pugi::xml_node place = old.back().next_sibling();
    for (pugi::xml_node node : old) RemoveElement(node);
    return place;
}

void SetTrial(pugi::xml_node trial, const char* nomst, const char* modedem, const char* etat) {
    TXMLESSAIType t(trial, nullptr);
    t.SetNOMST(nomst);
    t.SetMODEDEM(modedem);
    t.SetETAT(etat);
}

}  // namespace

std::vector<TSessionRow> SessionRows(TXMLSESSIONSTypeList sessions) {
    std::vector<TSessionRow> rows;
    for (TXMLSESSIONType session : sessions) {
        TSessionRow row;
        row.Name = session.NOM();
        for (pugi::xml_node t = session.Node().child("ESSAI"); t; t = t.next_sibling("ESSAI")) {
            // A trial counts as done only when ETAT is exactly kDone; any other or missing value
            // counts as not done.
            ++row.Trials;
            if (std::strcmp(AttributeText(t, "ETAT"), kDone) == 0) ++row.Done;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TTrialRow> TrialRows(TXMLSESSIONType session) {
    std::vector<TTrialRow> rows;
    for (TXMLESSAIType trial : session.ESSAI()) rows.push_back({trial.NOMST(), trial.MODEDEM(), trial.ETAT()});
    return rows;
}

// With two sessions the proposal is "SESSION3".
std::string ProposedSessionName(TXMLSESSIONSTypeList sessions) { return "SESSION" + IntToStr(sessions.Count() + 1); }

int ParseTrialCount(const std::string& text) {
    const int trials = StrToInt(text);
    // The range is checked after conversion, so "-1" gets the negative-count message.
    CheckTrialCount(trials);
    return trials;
}

void CheckSessionName(const std::string& name) { organisation::CheckStorableText("Le nom de session", name); }

TXMLSESSIONType AddSession(TXMLSESSIONSTypeList sessions, const std::string& name, int trials) {
    CheckSessionName(name);
    CheckTrialCount(trials);
    // Name and count are checked before the SESSION element exists, so a refusal adds nothing.
    TXMLSESSIONType session(InsertSession(sessions.Parent(), PlaceForNewSessions(sessions)), sessions.Document());
    session.SetNOM(name);
    AppendNewTrials(session.Node(), trials);
    return session;
}

void ModifySession(TXMLSESSIONType session, const std::string& name, int trials) {
    CheckSessionName(name);
    CheckTrialCount(trials);
    session.SetNOM(name);
    // Trials are captured before any append, so the removal indices below name original trials
    // only. Example: 5 brought to 3 removes rows 4 then 3; 3 brought to 5 appends two and removes
    // none.
    const std::vector<pugi::xml_node> existing = Elements(session.ESSAI());
    const int count = static_cast<int>(existing.size());
    if (trials > count) AppendNewTrials(session.Node(), trials - count);
    for (int i = count - 1; i >= trials; --i) RemoveElement(existing[static_cast<size_t>(i)]);
    MarkModified(session.Document());
}

void DeleteSession(TXMLSESSIONSTypeList sessions, int index) {
    const std::vector<pugi::xml_node> nodes = Elements(sessions);
    CheckRow(index, nodes.size(), "La session", "le plan");
    RemoveElement(nodes[static_cast<size_t>(index)]);
    MarkModified(sessions.Document());
}

namespace {

template <class List>
void MoveElement(const List& list, int from, int to, const std::string& what, const std::string& where) {
    const std::vector<pugi::xml_node> nodes = Elements(list);
    CheckRow(from, nodes.size(), what, where);
    CheckRow(to, nodes.size(), what, where);
    if (from == to) return;
    pugi::xml_node parent = list.Parent();
    const pugi::xml_node node = nodes[static_cast<size_t>(from)];
    const pugi::xml_node target = nodes[static_cast<size_t>(to)];
    // Inserting before the target when moving up, and after it when moving down, puts the node
    // exactly at `to`: in A, B, C, moving 0 to 2 gives B, C, A, and 2 to 0 gives C, A, B.
    if (to < from)
        parent.insert_move_before(node, target);
    else
        parent.insert_move_after(node, target);
    MarkModified(list.Document());
}

}  // namespace

void MoveSession(TXMLSESSIONSTypeList sessions, int from, int to) {
    MoveElement(sessions, from, to, "La session", "le plan");
}

void MarkSession(TXMLSESSIONType session, bool done) {
    for (TXMLESSAIType trial : session.ESSAI()) trial.SetETAT(done ? kDone : kNotDone);
}

void InsertTrials(TXMLSESSIONType session, int position, int count) {
    const std::vector<pugi::xml_node> nodes = Elements(session.ESSAI());
    // A `position` equal to the trial count means append; any other value must be an existing row.
    if (position != static_cast<int>(nodes.size())) CheckRow(position, nodes.size(), "L'essai", Where(session));
    CheckTrialCount(count);
    // CheckTrialCount has already made count non-negative, so the cast is exact; the limit applies
    // to the total after insertion.
    if (nodes.size() + static_cast<size_t>(count) > static_cast<size_t>(kMaxTrialsPerSession))
        throw EPexaro("Le nombre d'essais d'une session est limité à " + IntToStr(kMaxTrialsPerSession) + ".");
    pugi::xml_node parent = session.Node();
    for (int i = 0; i < count; ++i) {
        // Every new trial goes before the same original node, so all of them end up together in
        // front of the row that was at `position`.
        pugi::xml_node trial = position < static_cast<int>(nodes.size())
                                   ? parent.insert_child_before("ESSAI", nodes[static_cast<size_t>(position)])
                                   : parent.append_child("ESSAI");
        FillNewTrial(trial);
    }
    if (count > 0) MarkModified(session.Document());
}

void DeleteTrials(TXMLSESSIONType session, const std::vector<int>& rows) {
    const std::vector<pugi::xml_node> nodes = Elements(session.ESSAI());
    // All rows are checked before the first removal; since the nodes were captured first, each
    // index keeps naming its original trial while others are removed.
    CheckRows(rows, nodes.size(), "L'essai", Where(session));
    // The set drops repeated rows, so no node is removed twice.
    const std::set<int> unique(rows.begin(), rows.end());
    for (int row : unique) RemoveElement(nodes[static_cast<size_t>(row)]);
    if (!unique.empty()) MarkModified(session.Document());
}

void MoveTrial(TXMLSESSIONType session, int from, int to) {
    MoveElement(session.ESSAI(), from, to, "L'essai", Where(session));
}

void ApplyTrialType(TXMLROOTType root, TXMLSESSIONType session, const std::vector<int>& rows,
                    const std::string& trialType) {
    // "?" is accepted without lookup; any other value must equal the NOM of one of the document's
    // ST elements.
    if (trialType != kNoTrialType) {
        bool known = false;
        for (TXMLSTType st : root.ST())
            if (st.NOM() == trialType) {
                known = true;
                break;
            }
        if (!known) throw EPexaro("La séquence type \"" + trialType + "\" n'existe pas dans le document.");
    }
    const std::vector<pugi::xml_node> nodes = Elements(session.ESSAI());
    CheckRows(rows, nodes.size(), "L'essai", Where(session));
    for (int row : rows) TXMLESSAIType(nodes[static_cast<size_t>(row)], session.Document()).SetNOMST(trialType);
}

void ApplyStartMode(TXMLSESSIONType session, const std::vector<int>& rows, const std::string& startMode) {
    // The comparison is exact, case included.
    if (startMode != kStartManual && startMode != kStartAutomatic)
        throw EPexaro("Le mode de démarrage \"" + startMode + "\" n'existe pas : \"Manuel\" ou \"Automatique\".");
    const std::vector<pugi::xml_node> nodes = Elements(session.ESSAI());
    CheckRows(rows, nodes.size(), "L'essai", Where(session));
    for (int row : rows) TXMLESSAIType(nodes[static_cast<size_t>(row)], session.Document()).SetMODEDEM(startMode);
}

void MarkTrials(TXMLSESSIONType session, const std::vector<int>& rows, bool done) {
    const std::vector<pugi::xml_node> nodes = Elements(session.ESSAI());
    CheckRows(rows, nodes.size(), "L'essai", Where(session));
    for (int row : rows)
        TXMLESSAIType(nodes[static_cast<size_t>(row)], session.Document()).SetETAT(done ? kDone : kNotDone);
}

std::string WithoutAccelerator(const std::string& caption) {
    std::string value = caption;
    const size_t amp = value.find('&');
    // Only the first "&" is removed: "&Manuel" gives "Manuel", and "&&" leaves one "&".
    if (amp != std::string::npos) value.erase(amp, 1);
    return value;
}

void TPlanClipboard::CopyTrials(int session, int firstRow, int lastRow) {
    // Setting session_ here is what makes HasSession true after a trial copy.
    session_ = session;
    // The bounds are put in order, so a selection dragged upwards copies the same range.
    first_ = std::min(firstRow, lastRow);
    last_ = std::max(firstRow, lastRow);
}

namespace {

// The trial types and start modes of trials [first, end), read before any write.
std::vector<std::pair<std::string, std::string>> TypesAndModes(const std::vector<pugi::xml_node>& trials, size_t first,
                                                               size_t end) {
    std::vector<std::pair<std::string, std::string>> copied;
    // The strings are copied out of the attributes, so they stay as read while the trials are
    // rewritten.
    for (size_t i = first; i < end; ++i)
        copied.emplace_back(AttributeText(trials[i], "NOMST"), AttributeText(trials[i], "MODEDEM"));
    return copied;
}

}  // namespace

void TPlanClipboard::PasteSession(TXMLSESSIONSTypeList sessions, const std::vector<int>& targets) const {
    if (!HasSession()) return;
    const std::vector<pugi::xml_node> nodes = Elements(sessions);
    // The stored index is checked against the list as it is now, since sessions may have been
    // deleted or moved since the copy.
    CheckRow(session_, nodes.size(), "La session copiée", "le plan");
    CheckRows(targets, nodes.size(), "La session", "le plan");
    const std::vector<pugi::xml_node> source = Elements(TXMLSESSIONType(nodes[static_cast<size_t>(session_)], nullptr).ESSAI());
    // The whole source is read before any target is cleared.
    const auto copied = TypesAndModes(source, 0, source.size());
    const std::set<int> unique(targets.begin(), targets.end());
    for (int target : unique) {
        // The source, if it is among the targets, is left as it is.
        if (target == session_) continue;
        pugi::xml_node session = nodes[static_cast<size_t>(target)];
        // Each target loses all its trials and gets one new trial per source trial, so its trial
        // count becomes the source's.
        for (pugi::xml_node t : Elements(TXMLSESSIONType(session, nullptr).ESSAI())) RemoveElement(t);
        for (const auto& [type, mode] : copied) SetTrial(session.append_child("ESSAI"), type.c_str(), mode.c_str(), kNotDone);
        MarkModified(sessions.Document());
    }
}

int TPlanClipboard::PasteTrials(TXMLSESSIONSTypeList sessions, int targetSession, int currentRow) const {
    if (!HasTrials()) return 0;
    const std::vector<pugi::xml_node> nodes = Elements(sessions);
    CheckRow(session_, nodes.size(), "La session copiée", "le plan");
    CheckRow(targetSession, nodes.size(), "La session", "le plan");
    const TXMLSESSIONType sourceSession(nodes[static_cast<size_t>(session_)], nullptr);
    const TXMLSESSIONType target(nodes[static_cast<size_t>(targetSession)], sessions.Document());
    const std::vector<pugi::xml_node> source = Elements(sourceSession.ESSAI());
    // Both stored bounds are checked against the source's current trials, which may have shrunk
    // since the copy.
    CheckRow(first_, source.size(), "L'essai copié", Where(sourceSession));
    CheckRow(last_, source.size(), "L'essai copié", Where(sourceSession));
    const std::vector<pugi::xml_node> trials = Elements(target.ESSAI());
    // currentRow must name an existing trial, so a target with no trial refuses the paste.
    CheckRow(currentRow, trials.size(), "L'essai", Where(target));
    const auto copied = TypesAndModes(source, static_cast<size_t>(first_), static_cast<size_t>(last_) + 1);
    int written = 0;
    // Overwrites and never adds trials. Example: rows 2 to 4 copied (three trials) into a
    // five-trial session at row 3 write rows 3 and 4 and return 2.
    for (size_t k = 0; k < copied.size() && static_cast<size_t>(currentRow) + k < trials.size(); ++k) {
        SetTrial(trials[static_cast<size_t>(currentRow) + k], copied[k].first.c_str(), copied[k].second.c_str(), kNotDone);
        ++written;
    }
    if (written > 0) MarkModified(sessions.Document());
    return written;
}

TProgress SessionsProgress(TXMLSESSIONSTypeList sessions) {
    TProgress progress;
    // Counts the ESSAI children of every SESSION child of the list's parent, judging ETAT the same
    // way as SessionRows.
    for (pugi::xml_node s = sessions.Parent().child("SESSION"); s; s = s.next_sibling("SESSION"))
        for (pugi::xml_node t = s.child("ESSAI"); t; t = t.next_sibling("ESSAI")) {
            ++progress.Trials;
            if (std::strcmp(AttributeText(t, "ETAT"), kDone) == 0) ++progress.Done;
        }
    return progress;
}

void ReplaceSessionsWithCopies(TXMLSESSIONSTypeList target, TXMLSESSIONSTypeList source) {
    // Two lists with the same parent are the same list; clearing it would also clear the source,
    // so nothing is done.
    if (target.Parent() == source.Parent()) return;
    const std::vector<pugi::xml_node> copies = Elements(source);
    pugi::xml_node parent = target.Parent();
    const pugi::xml_node place = ClearSessions(target);
    for (pugi::xml_node s : copies) {
        // Each copy goes before the same place, so the copies keep the source order; a null place
        // appends them.
        if (place)
            parent.insert_copy_before(s, place);
        else
            parent.append_copy(s);
    }
    MarkModified(target.Document());
}

void ReplaceSessions(TXMLSESSIONSTypeList target, const std::vector<TSessionData>& sessions) {
    pugi::xml_node parent = target.Parent();
    const pugi::xml_node place = ClearSessions(target);
    for (const TSessionData& data : sessions) {
        // Sessions are created in the given order where the old ones stood, with names and trial
        // values written as given.
        pugi::xml_node session = InsertSession(parent, place);
        session.append_attribute("NOM").set_value(data.Name.c_str());
        for (const TTrialRow& t : data.Trials)
            SetTrial(session.append_child("ESSAI"), t.TrialType.c_str(), t.StartMode.c_str(), t.State.c_str());
    }
    MarkModified(target.Document());
}

}  // namespace pexaro
