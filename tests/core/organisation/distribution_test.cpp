/*
 * Checks how trial types are spread over a plan session. ParseTrialList turns a text such as
 * "1;3;10-20" into 0-based positions. Distribute writes the chosen types on those positions, or on
 * every trial in packet modes, and returns how many it wrote; DistributionStatistics then counts
 * them per type. Documents are built with the fixture's St, Session and Trial helpers, and TypesOf
 * shows a session as one letter per trial. Random modes draw from a seeded TRandom, so each seed
 * gives one fixed result.
 */
#include "core/organisation/distribution.h"

#include <map>

#include "core/base/error.h"
#include "organisation_fixture.h"

namespace pexaro {
namespace {

using test::Session;
using test::St;
using test::Trial;
using test::Repeat;

// Turns 0-based positions back into the 1-based text the cases use: {0, 2} gives "1,3", and no
// position gives "".
std::string Positions(const std::vector<int>& positions) {
    std::string out;
    for (int p : positions) out += (out.empty() ? "" : ",") + std::to_string(p + 1);
    return out;
}

// Ranges are cut to the session: with 15 trials, "10-20" stops at 15 and 30 is dropped. A 0 is
// skipped, and a reversed range or one wholly past the end gives nothing.
TEST(ParseTrialListTest, NumbersAndRangesInTheOrderWritten) {
    struct TCase {
        const char* text;
        int trials;
        const char* expected;  // 1-based
    };
    const TCase cases[] = {
        {"1;3;5;7;10-20", 20, "1,3,5,7,10,11,12,13,14,15,16,17,18,19,20"},
        {"10-20;30", 15, "10,11,12,13,14,15"},  // the range is lowered, 30 ignored
        {"0-3", 5, "1,2,3"},
        {"0;2", 5, "2"},
        {"5-3", 10, ""},
        {"12-14", 10, ""},
        {"3;1;3", 5, "3,1,3"},  // no sorting, repetitions kept
        {" 2 ; 4 - 5 ", 5, "2,4,5"},
        {"3--5", 10, ""},  // a range down to -5 stands for nothing
    };
    for (const auto& c : cases) EXPECT_EQ(Positions(ParseTrialList(c.text, c.trials)), c.expected) << c.text;
}

// The quoted part is the token that failed to read as an integer. It is empty for an empty item
// and for "-3", whose left side is empty, and it is "2-3" as the right side of the first '-'. The
// last two lists give more positions than the five trials (six, then ten after lowering), so they
// fail the range check instead.
TEST(ParseTrialListTest, BadListsAreRefusedWithTheUsualMessages) {
    struct TCase {
        const char* text;
        int trials;
        const char* message;
    };
    const TCase cases[] = {
        {"1;;2", 5, "'' n'est pas une valeur entière correcte"},
        {"1;2;", 5, "'' n'est pas une valeur entière correcte"},
        {"", 5, "'' n'est pas une valeur entière correcte"},
        {"-3", 5, "'' n'est pas une valeur entière correcte"},
        {"a", 5, "'a' n'est pas une valeur entière correcte"},
        {"1-b", 5, "'b' n'est pas une valeur entière correcte"},
        {"1-2-3", 5, "'2-3' n'est pas une valeur entière correcte"},
        {"1.5", 5, "'1.5' n'est pas une valeur entière correcte"},
        {"1-5;1", 5, "Erreur de vérification d'étendue"},
        {"1-2000000000;1-2000000000", 5, "Erreur de vérification d'étendue"},
    };
    for (const auto& c : cases) {
        try {
            ParseTrialList(c.text, c.trials);
            ADD_FAILURE() << c.text;
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

class DistributionTest : public test::OrganisationTest {
protected:
    // Trial types A, B, C and a plan session of `trials` trials, every other one
    // started automatically and done, so that untouched fields show.
    void LoadSession(int trials) {
        std::vector<std::string> list;
        for (int i = 0; i < trials; ++i)
            list.push_back(i % 2 ? Trial("?", "Automatique", "EFFECTUE") : Trial("?"));
        Load(St("A") + St("B") + St("C") + Session("S", list));
    }
    // A new TRandom per call, seeded by the argument, makes each Run reproducible on its own. The
    // result is how many trials Distribute wrote.
    int Run(const std::vector<std::string>& types, TDistributionMode mode, const std::string& list = "",
            int packet = 1, std::uint32_t seed = 1) {
        TRandom random(seed);
        return Distribute(Root(), PlanSession(0), TDistributionRequest{types, mode, list, packet}, random);
    }
    // Maps each trial type that the statistics list to its count.
    std::map<std::string, int> Counts() {
        std::map<std::string, int> counts;
        for (const TTypeCount& row : DistributionStatistics(Root(), PlanSession(0))) counts[row.TrialType] = row.Count;
        return counts;
    }
};

// The fifteen listed positions take A and B in turn, and the five others keep "?". The fixture's
// notation shows each trial as type/start mode/state.
TEST_F(DistributionTest, CyclicListLeavesTheOtherTrialsAlone) {
    LoadSession(20);
    EXPECT_EQ(Run({"A", "B"}, TDistributionMode::ListCyclic, "1;3;5;7;10-20"), 15);
    EXPECT_EQ(TypesOf(PlanSession(0)), "A?B?A?B??ABABABABABA");
    // Only the trial type is written: start modes and states stay.
    EXPECT_EQ(Trials(PlanSession(0)).substr(0, 23), "A/M/-,?/A/E,B/M/-,?/A/E");
}

// With no list, packet modes fill every trial. Packets of two cycle A, A, B, B, C, C and then
// restart, so the seventh trial is A again.
TEST_F(DistributionTest, CyclicPackets) {
    LoadSession(7);
    EXPECT_EQ(Run({"A", "B", "C"}, TDistributionMode::PacketCyclic, "", 2), 7);
    EXPECT_EQ(TypesOf(PlanSession(0)), "AABBCCA");
    // A packet larger than the session: all of the first trial type, at once.
    EXPECT_EQ(Run({"C", "B"}, TDistributionMode::PacketCyclic, "", 2000000000), 7);
    EXPECT_EQ(TypesOf(PlanSession(0)), "CCCCCCC");
}

// The quota: no trial type gets more than M / K rounded up, and exactly M / K
// when K divides M, whatever the draw.
TEST_F(DistributionTest, RandomModesKeepToTheQuota) {
    // atMost is the quota rounded up, and atLeast is what is left when the other types take their
    // most. For 10 trials over 3 types that is at most ceil(10 / 3) = 4 and at least 10 - 2 × 4 =
    // 2; with 2 types it is exactly 5 each.
    struct TCase {
        TDistributionMode mode;
        int trials;
        std::vector<std::string> types;
        const char* list;
        int packet;
        int atMost;
        int atLeast;
    };
    const TCase cases[] = {
        {TDistributionMode::ListRandom, 10, {"A", "B", "C"}, "1-10", 1, 4, 2},
        {TDistributionMode::ListRandom, 10, {"A", "B"}, "1-10", 1, 5, 5},
        {TDistributionMode::ListNoRepeat, 10, {"A", "B", "C"}, "1-10", 1, 4, 2},
        {TDistributionMode::PacketRandom, 10, {"A", "B", "C"}, "", 3, 4, 2},
        {TDistributionMode::PacketRandom, 20, {"A", "B"}, "", 5, 10, 10},
    };
    for (const auto& c : cases) {
        // Fifty seeds per case, because a single draw could meet the quota by chance.
        for (std::uint32_t seed = 1; seed <= 50; ++seed) {
            SCOPED_TRACE(std::string(DistributionModeCaption(c.mode)) + " seed " + std::to_string(seed));
            LoadSession(c.trials);
            EXPECT_EQ(Run(c.types, c.mode, c.list, c.packet, seed), c.trials);
            int sum = 0;
            for (const std::string& t : c.types) {
                const int n = Counts()[t];
                EXPECT_LE(n, c.atMost);
                EXPECT_GE(n, c.atLeast);
                sum += n;
            }
            EXPECT_EQ(sum, c.trials);
            const std::string types = TypesOf(PlanSession(0));
            if (c.mode == TDistributionMode::ListNoRepeat) {
                for (size_t i = 1; i < types.size(); ++i) EXPECT_NE(types[i], types[i - 1]) << types;
            }
            if (c.packet == 5) {  // the quota, 10, is a multiple of 5: whole packets only
                // types[i - i % 5] is the first trial of the packet that holds i (i = 7 compares
                // with 5), so each packet of five must be a single type.
                for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(types[i], types[i - i % 5]) << types;
            }
        }
    }
}

// Over four trials, two types that may never follow themselves can only alternate, so the draw
// only picks which one starts.
TEST_F(DistributionTest, NoRepetitionWithTwoTrialTypesAlternates) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        LoadSession(4);
        Run({"A", "B"}, TDistributionMode::ListNoRepeat, "1-4", 1, seed);
        const std::string types = TypesOf(PlanSession(0));
        EXPECT_TRUE(types == "ABAB" || types == "BABA") << types;
    }
}

// A seed gives the same distribution on every machine; the statistics follow it.
TEST_F(DistributionTest, AFixedSeedGivesAFixedDistribution) {
    struct TCase {
        TDistributionMode mode;
        const char* list;
        int packet;
        const char* types;
        int a, b, c;  // statistics
    };
    const TCase cases[] = {
        {TDistributionMode::ListCyclic, "1-11", 1, "ABCABCABCAB", 4, 4, 3},
        {TDistributionMode::ListRandom, "1-11", 1, "BBBACAABCAC", 4, 4, 3},
        {TDistributionMode::ListNoRepeat, "1-11", 1, "BACABCACBAC", 4, 3, 4},
        {TDistributionMode::PacketCyclic, "", 2, "AABBCCAABBC", 4, 4, 3},
        {TDistributionMode::PacketRandom, "", 2, "BBBBAACCAAC", 4, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DistributionModeCaption(c.mode));
        LoadSession(11);
        // One fixed seed serves every mode. The expected strings hold only while TRandom and each
        // mode draw the same way on every machine.
        Run({"A", "B", "C"}, c.mode, c.list, c.packet, 20240611);
        EXPECT_EQ(TypesOf(PlanSession(0)), c.types);
        const std::vector<TTypeCount> stats = DistributionStatistics(Root(), PlanSession(0));
        // The statistics list the trial types in document order, A, B, C, one row each.
        ASSERT_EQ(stats.size(), 3u);
        EXPECT_EQ(stats[0].TrialType + "=" + std::to_string(stats[0].Count) + " " + stats[1].TrialType + "=" +
                      std::to_string(stats[1].Count) + " " + stats[2].TrialType + "=" + std::to_string(stats[2].Count),
                  "A=" + std::to_string(c.a) + " B=" + std::to_string(c.b) + " C=" + std::to_string(c.c));
    }
}

// One trial type cannot avoid itself: the distribution says so at once instead of
// starting again for ever, and writes nothing.
TEST_F(DistributionTest, AnImpossibleNoRepetitionIsRefused) {
    // Five trials with a single type cannot avoid two equal neighbours, so the request is refused
    // before any write and the document bytes stay the same.
    LoadSession(5);
    const std::string before = Bytes();
    try {
        Run({"A"}, TDistributionMode::ListNoRepeat, "1-5");
        ADD_FAILURE() << "distributed";
    } catch (const EPexaro& e) {
        EXPECT_EQ(std::string(e.what()),
                  "La répartition aléatoire sans deux essais consécutifs identiques demande au moins deux séquences "
                  "types pour 5 essais : rien n'est écrit.");
    }
    EXPECT_EQ(Bytes(), before);
    // A single listed position has no neighbour to repeat, so one type is accepted there and only
    // trial 3 changes.
    EXPECT_EQ(Run({"A"}, TDistributionMode::ListNoRepeat, "3"), 1);  // one trial is no repetition
    EXPECT_EQ(TypesOf(PlanSession(0)), "??A??");
}

TEST_F(DistributionTest, LongNoRepetitionsSucceed) {
    LoadSession(2000);
    // 2000 draws must finish with no two equal neighbours. ASSERT stops at the first repeat rather
    // than reporting hundreds.
    EXPECT_EQ(Run({"A", "B", "C"}, TDistributionMode::ListNoRepeat, "1-2000", 1, 7), 2000);
    const std::string types = TypesOf(PlanSession(0));
    for (size_t i = 1; i < types.size(); ++i) ASSERT_NE(types[i], types[i - 1]) << i;
}

TEST_F(DistributionTest, NothingToDoOrRefusedWritesNothing) {
    LoadSession(5);
    const std::string before = Bytes();
    // These four write nothing and return 0: no type, a packet of 0 or -2, and a list wholly past
    // the five trials.
    EXPECT_EQ(Run({}, TDistributionMode::ListCyclic, "1-5"), 0);
    EXPECT_EQ(Run({"A"}, TDistributionMode::PacketCyclic, "", 0), 0);
    EXPECT_EQ(Run({"A"}, TDistributionMode::PacketRandom, "", -2), 0);
    EXPECT_EQ(Run({"A"}, TDistributionMode::ListRandom, "7-9"), 0);
    struct TCase {
        std::vector<std::string> types;
        const char* list;
        const char* message;
    };
    // Refused requests name the problem. That is a type missing from the document ("a" is not
    // "A"), a type chosen twice, or a bad list reported with ParseTrialList's own messages.
    const TCase refused[] = {
        {{"A", "Z"}, "1-5", "La séquence type \"Z\" n'existe pas dans le document."},
        {{"A", "a"}, "1-5", "La séquence type \"a\" n'existe pas dans le document."},
        {{"A", "B", "A"}, "1-5", "La séquence type \"A\" est choisie deux fois."},
        {{"A", "B"}, "1;x", "'x' n'est pas une valeur entière correcte"},
        {{"A", "B"}, "1-5;2", "Erreur de vérification d'étendue"},
    };
    for (const auto& c : refused) {
        try {
            Run(c.types, TDistributionMode::ListRandom, c.list);
            ADD_FAILURE() << c.message;
        } catch (const EPexaro& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Neither the returns of 0 nor the refusals above touched the document or marked it modified.
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(doc_.Modified());

    Load(St("A") + Session("Vide", {}));
    // A session with no trials gives 0, as there is nothing to distribute.
    EXPECT_EQ(Run({"A"}, TDistributionMode::PacketRandom, "", 3), 0);
}

TEST_F(DistributionTest, StatisticsListEveryTrialTypeButNotTheQuestionMark) {
    // "?" is declared as a type here, so it gets a row; "Z" is used but not declared, so it gets
    // none.
    Load(St("B") + St("?") + St("A") + Session("S", {Trial("A"), Trial("?"), Trial("A"), Trial("Z")}));
    const std::vector<TTypeCount> stats = DistributionStatistics(Root(), PlanSession(0));
    ASSERT_EQ(stats.size(), 3u);
    // Rows keep the order in which the types are declared, B, ?, A, not alphabetical order.
    EXPECT_EQ(stats[0].TrialType + stats[1].TrialType + stats[2].TrialType, "B?A");
    EXPECT_EQ(stats[0].Count, 0);
    // The "?" trial is not counted, even though "?" has a row.
    EXPECT_EQ(stats[1].Count, 0);
    EXPECT_EQ(stats[2].Count, 2);
}

TEST(RandomTest, DrawsAreUniformAndReproducible) {
    // Two generators with the same seed must draw the same sequence. 30000 draws below 3 should
    // give about 10000 of each value, within 400.
    TRandom a(5), b(5);
    std::vector<int> counts(3, 0);
    for (int i = 0; i < 30000; ++i) {
        const int r = a.Below(3);
        ASSERT_EQ(r, b.Below(3));
        ++counts[static_cast<size_t>(r)];
    }
    for (int n : counts) EXPECT_NEAR(n, 10000, 400);
    // Below(1) has only 0 to give.
    EXPECT_EQ(TRandom(1).Below(1), 0);
}

}  // namespace
}  // namespace pexaro
