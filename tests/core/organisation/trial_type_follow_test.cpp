// Trials name their trial type: renaming or deleting a trial type must reach the
// plan and every subject's copy of it, or a subject's run would name a program
// that no longer exists.
#include "core/description/trial_types.h"
#include "core/organisation/distribution.h"
#include "core/organisation/organisation_file.h"
#include "core/organisation/subjects.h"
#include "organisation_fixture.h"

namespace pexaro {
namespace {

using test::Session;
using test::St;
using test::Trial;

class TrialTypeFollowTest : public test::OrganisationTest {
protected:
    // A plan over A and B, given to two subjects; S02 then had its own session added.
    void LoadApplied() {
        Load(St("A") + St("B") + Session("P", {Trial("A"), Trial("B"), Trial("A", "Automatique", "EFFECTUE")}) +
             test::Subject("S01") + test::Subject("S02"));
        ApplyPlanToSubjects(Root(), {0, 1});
        AddSession(Subject(1).SESSION(), "Rattrapage", 0);
        InsertTrials(Subject(1).SESSION().Items(1), 0, 1);
        ApplyTrialType(Root(), Subject(1).SESSION().Items(1), {0}, "A");
    }
    // Trial types of the plan, then of each subject's sessions, "|" between owners.
    std::string AllTypes() {
        std::string out = TypesOf(PlanSession(0));
        for (TXMLSUJETType s : Root().SUJET()) {
            out += "|";
            for (TXMLSESSIONType session : s.SESSION()) out += TypesOf(session);
        }
        return out;
    }
    TTrialTypeFiles Files() const { return TTrialTypeFiles{Dir(), '9', 1}; }
};

TEST_F(TrialTypeFollowTest, RenamingReachesThePlanAndEverySubjectCopy) {
    LoadApplied();
    ASSERT_EQ(AllTypes(), "ABA|ABA|ABAA");
    EXPECT_TRUE(CommitTrialTypeName(Root(), Root().ST().Items(0), "Repos", Files()).empty());
    EXPECT_EQ(AllTypes(), "ReposBRepos|ReposBRepos|ReposBReposRepos");
    // Start modes and states are the trials' own and stay.
    EXPECT_EQ(Trials(Subject(0).SESSION().Items(0)), "Repos/M/-,B/M/-,Repos/A/E");
    EXPECT_EQ(DistributionStatistics(Root(), PlanSession(0))[0].Count, 2);
}

TEST_F(TrialTypeFollowTest, DeletingMarksTheTrialsEverywhere) {
    LoadApplied();
    EXPECT_TRUE(DeleteTrialType(Root(), Root().ST().Items(0), Files()).empty());
    EXPECT_EQ(AllTypes(), "?B?|?B?|?B??");
    // A plan exported afterwards carries "?", which an import takes back.
    ExportOrganisation(Root(), Path("plan.ini"));
    const TImportResult result = ImportOrganisation(Root(), Path("plan.ini"));
    EXPECT_TRUE(result.Warnings.empty());
    EXPECT_EQ(TypesOf(PlanSession(0)), "?B?");
}

}  // namespace
}  // namespace pexaro
