/*
 * Tests the session plan kept at the document root: naming, adding, modifying, deleting and moving
 * sessions, editing the trials inside one, and applying type, mode or state to a selection of
 * rows. It also covers the clipboard for sessions and trials, the row and progress summaries, and
 * replacing sessions where the old ones stood. Sessions are compared through the fixture's Trials
 * string of "type/mode/state". Refusals are caught with Refusal and matched by substring. The
 * whole document's bytes are compared before and after to show that a refused call wrote nothing.
 * Indexes passed in are zero-based, while messages count from 1.
 */
#include "core/organisation/plan.h"

#include <functional>

#include "core/base/error.h"
#include "organisation_fixture.h"

namespace pexaro {
namespace {

using test::Refusal;
using test::Session;
using test::St;
using test::Trial;

class PlanTest : public test::OrganisationTest {
protected:
    // A plan of three sessions over the trial types A and B.
    void LoadPlan() {
        // S1 has five trials, with only the third done and the second Automatique; S2 has two B
        // trials; S3 has none.
        Load(St("A") + St("B") +
             Session("S1", {Trial("A"), Trial("B", "Automatique"), Trial("A", "Manuel", "EFFECTUE"), Trial("B"), Trial("A")}) +
             Session("S2", {Trial("B"), Trial("B")}) + Session("S3", {}));
    }
};

// The proposal is "SESSION" followed by the session count plus one. With 0 sessions it gives
// SESSION1, and after two additions, whatever their names, it gives SESSION3.
TEST_F(PlanTest, ProposedNamesCountTheSessions) {
    Load("");
    EXPECT_EQ(ProposedSessionName(Root().SESSION()), "SESSION1");
    AddSession(Root().SESSION(), "x", 0);
    AddSession(Root().SESSION(), "y", 0);
    EXPECT_EQ(ProposedSessionName(Root().SESSION()), "SESSION3");
}

// New trials are "?"/Manuel/NON EFFECTUE. New sessions follow the existing ones but still come
// before the SUJET elements, as shown by SUJET remaining the root's last child.
TEST_F(PlanTest, NewSessionsHaveNewTrialsAndComeBeforeTheSubjects) {
    Load(St("A") + test::Subject("S01"));
    AddSession(Root().SESSION(), "Familiarisation", 3);
    AddSession(Root().SESSION(), "Test", 1);
    EXPECT_EQ(SessionNames(Root().SESSION()), "Familiarisation,Test");
    EXPECT_EQ(Trials(PlanSession(0)), "?/M/-,?/M/-,?/M/-");
    EXPECT_EQ(std::string(Root().Node().last_child().name()), "SUJET");
    EXPECT_TRUE(doc_.Modified());
}

TEST_F(PlanTest, TrialCountsAndNamesThatAreRefusedChangeNothing) {
    LoadPlan();
    const std::string before = Bytes();
    struct TCase {
        const char* text;
        const char* message;
    };
    // "99999999999" does not fit an int, so it is reported as not an integer rather than as over
    // the 100000 limit.
    const TCase counts[] = {
        {"abc", "'abc' n'est pas une valeur entière correcte"},
        {"2.5", "'2.5' n'est pas une valeur entière correcte"},
        {"", "'' n'est pas une valeur entière correcte"},
        {"-1", "ne peut pas être négatif"},
        {"100001", "limité à 100000"},
        {"99999999999", "n'est pas une valeur entière correcte"},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(Refusal([&] { ParseTrialCount(c.text); }).find(c.message), std::string::npos);
    }
    // Spaces around the number are accepted, and zero is a valid count.
    EXPECT_EQ(ParseTrialCount(" 12 "), 12);
    EXPECT_EQ(ParseTrialCount("0"), 0);

    // AddSession and ModifySession apply the same bounds to a count given as a number.
    EXPECT_NE(Refusal([&] { AddSession(Root().SESSION(), "S", -3); }).find("négatif"), std::string::npos);
    EXPECT_NE(Refusal([&] { ModifySession(PlanSession(0), "S", 100001); }).find("limité"), std::string::npos);
    // Line feed, tab and DEL each count as control characters, whether in a new name or in a
    // renamed session.
    for (const char* name : {"deux\nlignes", "tab\tulation", "\x7f"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Refusal([&] { AddSession(Root().SESSION(), name, 1); }).find("caractère de contrôle"),
                  std::string::npos);
        EXPECT_NE(Refusal([&] { ModifySession(PlanSession(1), name, 1); }).find("caractère de contrôle"),
                  std::string::npos);
    }
    EXPECT_NE(Refusal([&] { AddSession(Root().SESSION(), "latin1 \xE9", 1); }).find("UTF-8"), std::string::npos);
    // None of the refusals above changed a byte or set the modified flag.
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(doc_.Modified());
}

TEST_F(PlanTest, ModifyingASessionKeepsTheTrialsThatRemain) {
    LoadPlan();
    // Keeps the first two trials' text, cut to the length of two entries.
    const std::string firstTwo = Trials(PlanSession(0)).substr(0, std::string("A/M/-,B/A/-").size());
    // Shrinking drops trials from the end; growing then appends "?" trials after the two that
    // remain; a count of 0 empties the session.
    ModifySession(PlanSession(0), "Court", 2);
    EXPECT_EQ(PlanSession(0).NOM(), "Court");
    EXPECT_EQ(Trials(PlanSession(0)), firstTwo);
    ModifySession(PlanSession(0), "Long", 4);
    EXPECT_EQ(Trials(PlanSession(0)), "A/M/-,B/A/-,?/M/-,?/M/-");
    ModifySession(PlanSession(0), "Vide", 0);
    EXPECT_EQ(Trials(PlanSession(0)), "");
}

TEST_F(PlanTest, DeleteAndMoveSessions) {
    LoadPlan();
    // A move takes the session out and reinserts it at the target index, so moving 0 to 2 gives
    // S2,S3,S1. A move to the same index changes nothing.
    MoveSession(Root().SESSION(), 0, 2);
    EXPECT_EQ(SessionNames(Root().SESSION()), "S2,S3,S1");
    MoveSession(Root().SESSION(), 2, 0);
    EXPECT_EQ(SessionNames(Root().SESSION()), "S1,S2,S3");
    MoveSession(Root().SESSION(), 1, 1);
    EXPECT_EQ(SessionNames(Root().SESSION()), "S1,S2,S3");
    DeleteSession(Root().SESSION(), 1);
    EXPECT_EQ(SessionNames(Root().SESSION()), "S1,S3");

    const std::string before = Bytes();
    // After the delete, two sessions remain, so index 2 is reported as "n°3" with the plan's count
    // of 2.
    EXPECT_NE(Refusal([&] { DeleteSession(Root().SESSION(), 2); }).find("La session n°3 n'existe pas : le plan en compte 2."),
              std::string::npos);
    EXPECT_NE(Refusal([&] { MoveSession(Root().SESSION(), 0, -1); }).find("n'existe pas"), std::string::npos);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(PlanTest, TrialsAreInsertedDeletedAndMoved) {
    LoadPlan();
    TXMLSESSIONType s = PlanSession(1);
    // Two "?" trials go in before row 1. A row equal to the trial count appends, as the next call
    // does with row 4.
    InsertTrials(s, 1, 2);
    EXPECT_EQ(Trials(s), "B/M/-,?/M/-,?/M/-,B/M/-");
    InsertTrials(s, 4, 1);  // the trial count appends
    EXPECT_EQ(TypesOf(s), "B??B?");
    MoveTrial(s, 0, 4);
    EXPECT_EQ(TypesOf(s), "??B?B");
    // Rows 0 and 4 are removed once each, leaving ?B?.
    DeleteTrials(s, {4, 0, 4});  // repeated rows count once
    EXPECT_EQ(TypesOf(s), "?B?");

    const std::string before = Bytes();
    // Row 0 is valid but row 3 is not, and nothing is deleted: the whole list is checked before
    // any row goes.
    EXPECT_NE(Refusal([&] { DeleteTrials(s, {0, 3}); }).find("L'essai n°4 n'existe pas : la session \"S2\" en compte 3."),
              std::string::npos);
    EXPECT_NE(Refusal([&] { InsertTrials(s, 5, 1); }).find("n'existe pas"), std::string::npos);
    EXPECT_NE(Refusal([&] { InsertTrials(s, 0, -1); }).find("négatif"), std::string::npos);
    EXPECT_EQ(Bytes(), before);
}

// A selection is checked whole before any of its rows is written.
TEST_F(PlanTest, ApplyingToASelectionWritesAllRowsOrNone) {
    LoadPlan();
    TXMLSESSIONType s = PlanSession(0);
    // Rows 1 and 3 become type A. Modes are set on rows 0 and 4, while row 1 was already
    // Automatique. Marking rows 0 and 1 leaves row 2 done, as it was.
    ApplyTrialType(Root(), s, {1, 3}, "A");
    ApplyStartMode(s, {0, 4}, "Automatique");
    MarkTrials(s, {0, 1}, true);
    EXPECT_EQ(Trials(s), "A/A/E,A/A/E,A/M/E,A/M/-,A/A/-");
    // "?" is accepted as a trial type even though no ST carries that name.
    ApplyTrialType(Root(), s, {4}, "?");
    MarkTrials(s, {2}, false);
    EXPECT_EQ(Trials(s), "A/A/E,A/A/E,A/M/-,A/M/-,?/A/-");

    const std::string before = Bytes();
    struct TCase {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // Trial type names are matched case-sensitively. The start mode is limited to the two exact
    // words. Row -1 is reported as "n°0".
    const TCase cases[] = {
        {"unknown trial type", [&] { ApplyTrialType(Root(), s, {0}, "C"); }, "La séquence type \"C\" n'existe pas"},
        {"trial types are exact", [&] { ApplyTrialType(Root(), s, {0}, "a"); }, "n'existe pas"},
        {"row beyond", [&] { ApplyTrialType(Root(), s, {0, 5}, "B"); }, "L'essai n°6 n'existe pas"},
        {"unknown start mode", [&] { ApplyStartMode(s, {0}, "manuel"); }, "\"Manuel\" ou \"Automatique\""},
        {"negative row", [&] { MarkTrials(s, {1, -1}, true); }, "L'essai n°0 n'existe pas"},
    };
    for (const auto& c : cases) EXPECT_NE(Refusal(c.call).find(c.message), std::string::npos) << c.what;
    EXPECT_EQ(Bytes(), before);
}

TEST_F(PlanTest, MarkingASessionMarksEveryTrial) {
    LoadPlan();
    MarkSession(PlanSession(0), true);
    EXPECT_EQ(Trials(PlanSession(0)), "A/M/E,B/A/E,A/M/E,B/M/E,A/M/E");
    MarkSession(PlanSession(0), false);
    EXPECT_EQ(Trials(PlanSession(0)), "A/M/-,B/A/-,A/M/-,B/M/-,A/M/-");
}

TEST(WithoutAcceleratorTest, OnlyTheFirstMarkGoes) {
    // A single "&" is dropped wherever it stands, "&&" becomes one "&", and an empty caption stays
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"&Repos", "Repos"}, {"Re&pos", "Repos"}, {"Repos", "Repos"}, {"A&&B", "A&B"}, {"", ""}};
    for (const auto& [caption, value] : cases) EXPECT_EQ(WithoutAccelerator(caption), value) << caption;
}

TEST_F(PlanTest, PastingASessionRewritesEveryTargetButTheSource) {
    LoadPlan();
    TPlanClipboard clipboard;
    // Pasting before any copy leaves the document unmodified.
    clipboard.PasteSession(Root().SESSION(), {1});  // nothing copied: nothing happens
    EXPECT_FALSE(doc_.Modified());

    clipboard.CopySession(0);
    // The copied session itself is skipped among the targets. The other targets take S1's trials
    // with every state reset to NON EFFECTUE.
    clipboard.PasteSession(Root().SESSION(), {0, 1, 2});
    const std::string pasted = "A/M/-,B/A/-,A/M/-,B/M/-,A/M/-";  // states are "NON EFFECTUE"
    EXPECT_EQ(Trials(PlanSession(0)), "A/M/-,B/A/-,A/M/E,B/M/-,A/M/-");  // the source is left as it is
    EXPECT_EQ(Trials(PlanSession(1)), pasted);
    EXPECT_EQ(Trials(PlanSession(2)), pasted);
    EXPECT_EQ(SessionNames(Root().SESSION()), "S1,S2,S3");  // the targets keep their names
}

TEST_F(PlanTest, CopyingTrialsMakesTheirSessionTheSessionSource) {
    LoadPlan();
    TPlanClipboard clipboard;
    clipboard.CopySession(0);
    // The clipboard keeps the session of the latest copy, so the session paste below writes S2's
    // two B trials, not S1's.
    clipboard.CopyTrials(1, 0, 1);
    clipboard.PasteSession(Root().SESSION(), {2});
    EXPECT_EQ(Trials(PlanSession(2)), "B/M/-,B/M/-");
}

TEST_F(PlanTest, PastingTrialsStopsAtTheLastTrial) {
    struct TCase {
        const char* what;
        int first, last, target, current;
        int written;
        const char* expected;  // the target session afterwards; written trials are "NON EFFECTUE"
    };
    // Pasting overwrites from row `current` and stops at the target's last trial. For example,
    // copying rows 0..2 of S1 into S2 at row 1 writes only the first copied trial. Bounds given as
    // 2,1 are taken as rows 1..2 in their order.
    const TCase cases[] = {
        {"three at the last trial write one", 0, 2, 1, 1, 1, "B/M/-,A/M/-"},
        {"into the middle", 1, 2, 0, 2, 2, "A/M/-,B/A/-,B/A/-,A/M/-,A/M/-"},
        {"rows copied from last to first", 2, 1, 1, 0, 2, "B/A/-,A/M/-"},
        // The source is read before any write: overlapping its own rows, the paste
        // writes what was copied, not what it has just written.
        {"overlapping the source", 0, 2, 0, 1, 3, "A/M/-,A/M/-,B/A/-,A/M/-,A/M/-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadPlan();
        TPlanClipboard clipboard;
        clipboard.CopyTrials(0, c.first, c.last);
        EXPECT_EQ(clipboard.PasteTrials(Root().SESSION(), c.target, c.current), c.written);
        EXPECT_EQ(Trials(PlanSession(c.target)), c.expected);
    }
}

TEST_F(PlanTest, PastingTrialsWithoutACopyOrOutOfRangeChangesNothing) {
    LoadPlan();
    const std::string before = Bytes();
    TPlanClipboard clipboard;
    // Returns 0 when nothing or only a whole session was copied.
    EXPECT_EQ(clipboard.PasteTrials(Root().SESSION(), 0, 0), 0);  // nothing copied
    clipboard.CopySession(1);
    EXPECT_EQ(clipboard.PasteTrials(Root().SESSION(), 0, 0), 0);  // a session, no trials
    // The range is stored without a check. The paste then refuses with the last copied row, n°5,
    // since S2 has two trials.
    clipboard.CopyTrials(1, 0, 4);                                // beyond the source's two trials
    EXPECT_NE(Refusal([&] { clipboard.PasteTrials(Root().SESSION(), 0, 0); }).find("L'essai copié n°5 n'existe pas"),
              std::string::npos);
    clipboard.CopyTrials(0, 0, 1);
    // The target S3 has no trial to paste over, and session index 5 is reported as "n°6".
    EXPECT_NE(Refusal([&] { clipboard.PasteTrials(Root().SESSION(), 2, 0); }).find("la session \"S3\" en compte 0"),
              std::string::npos);
    EXPECT_NE(Refusal([&] { clipboard.PasteTrials(Root().SESSION(), 5, 0); }).find("La session n°6"), std::string::npos);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(PlanTest, RowsAndProgressCountTheTrials) {
    LoadPlan();
    const std::vector<TSessionRow> rows = SessionRows(Root().SESSION());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Name, "S1");
    EXPECT_EQ(rows[0].Trials, 5);
    EXPECT_EQ(rows[0].Done, 1);
    EXPECT_EQ(rows[2].Trials, 0);
    const TProgress p = SessionsProgress(Root().SESSION());
    // 5 + 2 + 0 trials with 1 done: 100 * 1 / 7 is 14.28, truncated to 14. With no trials, Percent
    // gives 0.
    EXPECT_EQ(p.Trials, 7);
    EXPECT_EQ(p.Done, 1);
    EXPECT_EQ(p.Percent(), 14);  // truncated
    EXPECT_EQ(TProgress{}.Percent(), 0);
    EXPECT_EQ(TrialRows(PlanSession(0))[1].StartMode, "Automatique");
}

// Sessions replaced in an indented document take the old ones' place and leave
// no blank lines behind.
TEST_F(PlanTest, ReplacedSessionsTakeThePlaceOfTheOldOnes) {
    doc_.LoadFromBytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n  <EXPERIENCE FEG=\"1\" NOM=\"E\"/>\n"
        "  <SESSION NOM=\"Old1\">\n    <ESSAI NOMST=\"A\" MODEDEM=\"Manuel\" ETAT=\"EFFECTUE\"/>\n  </SESSION>\n"
        "  <SESSION NOM=\"Old2\"/>\n  <SUJET NOM=\"S\" PARAMSFILEPATH=\"S.prm\">\n    <ATTRIBUT NOM=\"a\" VALEUR=\"1\"/>\n"
        "  </SUJET>\n</ROOT>\n",
        Path("manip.dcm"));
    // The new session takes the place where the old ones stood, and the whitespace between them
    // goes too. The subject's sessions are replaced by copies placed before its ATTRIBUT. The new
    // elements are written without indentation.
    ReplaceSessions(Root().SESSION(), {{"New", {{"B", "Automatique", "NON EFFECTUE"}}}});
    ReplaceSessionsWithCopies(Subject(0).SESSION(), Root().SESSION());
    EXPECT_EQ(doc_.SaveToBytes(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n  <EXPERIENCE FEG=\"1\" NOM=\"E\"/>"
              "<SESSION NOM=\"New\"><ESSAI NOMST=\"B\" MODEDEM=\"Automatique\" ETAT=\"NON EFFECTUE\"/></SESSION>\n"
              "  <SUJET NOM=\"S\" PARAMSFILEPATH=\"S.prm\">\n    <SESSION NOM=\"New\"><ESSAI NOMST=\"B\" "
              "MODEDEM=\"Automatique\" ETAT=\"NON EFFECTUE\"/></SESSION><ATTRIBUT NOM=\"a\" VALEUR=\"1\"/>\n"
              "  </SUJET>\n</ROOT>\n");
}

}  // namespace
}  // namespace pexaro
