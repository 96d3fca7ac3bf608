/*
 * Tests the logic behind choosing sessions for a run: what a subject's sessions show, each
 * session's done gauge, moving entries between the available and chosen lists, random ordering,
 * turning "n-Name" entries into zero-based positions, and deciding whether a test or subject run
 * may start. The fixture loads two trial types and three subjects for the gauge and warning cases.
 * The list and decision tests use plain values. A TRunDecision's Request is checked only when it
 * is Valid.
 */
#include "core/execution/run_sessions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/base/error.h"
#include "core/organisation/distribution.h"
#include "core/organisation/organisation_fixture.h"

namespace pexaro {
namespace {

using test::Repeat;
using test::Session;
using test::St;
using test::Trial;

using TStrings = std::vector<std::string>;

class RunSessionsTest : public test::OrganisationTest {
protected:
    // S01: one session partly done, one empty, one all done. S02: two sessions.
    // S03: none.
    void SetUp() override {
        OrganisationTest::SetUp();
        // Only trials marked "EFFECTUE" count as done: Familiarisation has 1 of 3 and Test-final 4
        // of 4, while S02 has none done.
        Load(St("A") + St("B") +
             test::Subject("S01", Session("Familiarisation", {Trial("A", "Manuel", "EFFECTUE"), Trial("B"), Trial("A")}) +
                                Session("Vide", {}) + Session("Test-final", Repeat(4, "A", "EFFECTUE"))) +
             test::Subject("S02", Session("Un", Repeat(2, "A")) + Session("Deux", Repeat(1, "B"))) + test::Subject("S03"));
    }
};

// Entries number sessions from 1 ahead of each name. The gauge is the whole percentage of sessions
// done. S02 has nothing done and reads 0. S03 has no session, so it sets HasSessions false and
// gives a warning instead of entries.
TEST_F(RunSessionsTest, ASubjectShowsItsSessionsWarningsAndDoneShare) {
    struct {
        int Subject;
        TStrings Names, Entries, Warnings;
        int Gauge;
        bool HasSessions;
    } cases[] = {
        // The empty session is said and counted done with the finished one: 2 of 3, truncated.
        {0,
         {"Familiarisation", "Vide", "Test-final"},
         {"1-Familiarisation", "2-Vide", "3-Test-final"},
         {"Aucun essai pour la session Vide"},
         66,
         true},
        {1, {"Un", "Deux"}, {"1-Un", "2-Deux"}, {}, 0, true},
        {2, {}, {}, {"Aucune session de définie pour ce sujet !"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Subject);
        const TSubjectSessions shown = SubjectSessions(Subject(c.Subject));
        EXPECT_EQ(shown.Names, c.Names);
        EXPECT_EQ(shown.Entries, c.Entries);
        EXPECT_EQ(shown.Warnings, c.Warnings);
        EXPECT_EQ(shown.SessionsDoneGauge, c.Gauge);
        EXPECT_EQ(shown.HasSessions, c.HasSessions);
    }
}

// The gauge is the truncated percentage of a session's trials done. A session with no trial reads
// 100 yet carries a warning, matching how the subject gauge counts it.
TEST_F(RunSessionsTest, ASessionShowsItsDoneShare) {
    struct {
        int Session;
        int Gauge;
        std::string Warning;
    } cases[] = {
        {0, 33, ""},  // 1 of 3, truncated
        {1, 100, "Aucun essai pour cette session!"},
        {2, 100, ""},
    };
    for (const auto& c : cases) {
        const TSessionState state = SessionState(Subject(0).SESSION().Items(c.Session));
        EXPECT_EQ(state.TrialsDoneGauge, c.Gauge) << c.Session;
        EXPECT_EQ(state.Warning, c.Warning) << c.Session;
    }
}

// Moved entries keep their source list's order, whatever order the rows are given in. Removed
// entries go to the end of Available, not back to their old place. Rows out of range are skipped,
// and a repeated row moves once.
TEST(RunSessionLists, EntriesMoveInListOrderToTheEndOfTheOtherList) {
    const TStrings four = {"1-A", "2-B", "3-C", "4-D"};
    struct {
        const char* What;
        void (*Act)(TSessionLists&);
        TStrings Available, Chosen;
    } cases[] = {
        // Selected from the bottom up, they still go in list order.
        {"add 3 and 1", [](TSessionLists& l) { AddSessions(l, {2, 0}); }, {"2-B", "4-D"}, {"1-A", "3-C"}},
        {"add all", [](TSessionLists& l) { AddAllSessions(l); }, {}, {"1-A", "2-B", "3-C", "4-D"}},
        {"rows out of the list",
         [](TSessionLists& l) { AddSessions(l, {-1, 7, 1, 1}); },
         {"1-A", "3-C", "4-D"},
         {"2-B"}},
        {"add then remove the first chosen",
         [](TSessionLists& l) {
             // Rows 3 and 1 move in list order, so Chosen is {2-B, 4-D}. Removing chosen row 0
             // sends 2-B to the end of Available.
             AddSessions(l, {3, 1});
             RemoveSessions(l, {0});
         },
         {"1-A", "3-C", "2-B"},
         {"4-D"}},
        {"add all then remove all",
         [](TSessionLists& l) {
             // Adding row 2 chooses 3-C first, and adding all appends the rest in list order.
             // Removing all moves Chosen, 3-C first, into the emptied Available.
             AddSessions(l, {2});
             AddAllSessions(l);
             RemoveAllSessions(l);
         },
         {"3-C", "1-A", "2-B", "4-D"},
         {}},
    };
    for (const auto& c : cases) {
        TSessionLists lists{four, {}};
        c.Act(lists);
        EXPECT_EQ(lists.Available, c.Available) << c.What;
        EXPECT_EQ(lists.Chosen, c.Chosen) << c.What;
    }
}

TEST(RunSessionLists, RandomisingKeepsTheEntriesAndDrawsEveryOrderAlike) {
    // A fixed seed keeps the draws repeatable.
    TRandom random(12345);
    for (const TStrings& unchanged : {TStrings{}, TStrings{"2-Test"}}) {
        TStrings chosen = unchanged;
        RandomiseSessions(chosen, random);
        EXPECT_EQ(chosen, unchanged);
    }
    // Three sessions have six orders; each should come about a sixth of the time.
    const TStrings three = {"1-A", "2-B", "3-C"};
    std::map<TStrings, int> seen;
    const int draws = 6000;
    // Each draw must be a permutation of the three entries. The 6000 draws give 1000 per order,
    // within a tolerance of 120.
    for (int i = 0; i < draws; ++i) {
        TStrings chosen = three;
        RandomiseSessions(chosen, random);
        TStrings sorted = chosen;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, three);
        ++seen[chosen];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, draws / 6, 120) << order[0] << order[1] << order[2];
}

// An entry's number before the first dash gives its position minus one: "3-Test-final" is 2 and
// "12-a-b" is 11. SessionPart gives one position bare and several in parentheses. An entry without
// a leading number of at least 1 throws.
TEST(RunSessionLists, SessionPositionsComeFromTheEntryNumbers) {
    EXPECT_EQ(SessionsOfEntries({"3-Test-final", "1-Familiarisation"}), (std::vector<int>{2, 0}));
    EXPECT_EQ(SessionPart(SessionsOfEntries({"3-Test-final", "1-Familiarisation"})), "(2-0)");
    EXPECT_EQ(SessionPart(SessionsOfEntries({"2-Vide"})), "1");
    EXPECT_EQ(SessionsOfEntries({"12-a-b"}), std::vector<int>{11});
    for (const char* bad : {"Test", "-1", "0-Zero", "x-1"})
        EXPECT_THROW(SessionsOfEntries({bad}), EPexaro) << bad;
}

// The first true mark gives the trial type's index. With no true mark, including an empty list,
// the run is refused with a message.
TEST(RunDecisions, TheTestRunsTheFirstMarkedTrialType) {
    struct {
        std::vector<bool> Marks;
        bool Valid;
        int TrialType;
        std::string Message;
    } cases[] = {
        {{false, true, false, true}, true, 1, ""},
        {{true}, true, 0, ""},
        {{false, false}, false, 0, "Aucune séquence type de sélectionnée !"},
        {{}, false, 0, "Aucune séquence type de sélectionnée !"},
    };
    for (const auto& c : cases) {
        const TRunDecision d = DecideTestRun(c.Marks);
        EXPECT_EQ(d.Valid, c.Valid);
        EXPECT_EQ(d.Message, c.Message);
        if (c.Valid) {
            EXPECT_TRUE(d.Request.Test);
            EXPECT_EQ(d.Request.TrialType, c.TrialType);
        }
    }
}

// -1 stands for no subject or no session. A missing subject or session refuses the run silently.
// In single mode, a full gauge refuses it with a message. In several mode only Chosen counts: its
// entry numbers give the sessions in the chosen order.
TEST(RunDecisions, ASubjectRunNeedsASubjectAndSessionsLeftToRun) {
    auto single = [](int subject, int session, int gauge) {
        TRunChoice c;
        c.Subject = subject;
        c.Session = session;
        c.TrialsDoneGauge = gauge;
        return c;
    };
    auto several = [](int subject, TStrings chosen, int gauge = 0) {
        TRunChoice c;
        c.Subject = subject;
        c.SeveralSessions = true;
        c.Chosen = std::move(chosen);
        c.TrialsDoneGauge = gauge;
        return c;
    };
    struct {
        const char* What;
        TRunChoice Choice;
        bool Valid;
        std::vector<int> Sessions;
        std::string Message;
    } cases[] = {
        {"one session", single(2, 1, 33), true, {1}, ""},
        {"one session all done", single(0, 2, 100), false, {}, "La session est totalement effectuée !"},
        {"no session chosen", single(0, -1, 0), false, {}, ""},
        {"no subject", single(-1, -1, 0), false, {}, ""},
        {"sessions 3 then 1", several(2, {"3-Test-final", "1-Familiarisation"}), true, {2, 0}, ""},
        {"session 2 only", several(0, {"2-Vide"}), true, {1}, ""},
        {"nothing chosen", several(0, {}), false, {}, ""},
        // The gauge of the other mode is not this mode's concern.
        {"nothing chosen, gauge full", several(0, {}, 100), false, {}, ""},
        {"no subject, several", several(-1, {"1-A"}), false, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TRunDecision d = DecideSubjectRun(c.Choice);
        EXPECT_EQ(d.Valid, c.Valid);
        EXPECT_EQ(d.Message, c.Message);
        if (!c.Valid) continue;
        EXPECT_FALSE(d.Request.Test);
        EXPECT_EQ(d.Request.Subject, c.Choice.Subject);
        EXPECT_EQ(d.Request.Sessions, c.Sessions);
    }
}

}  // namespace
}  // namespace pexaro
