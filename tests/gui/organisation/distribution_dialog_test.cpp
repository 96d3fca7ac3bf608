/*
 * Tests the dialog that fills a session's trials with the trial types moved from an available list
 * to a selected list, in list or packet modes that are cyclic, random or without repeats. Each
 * test starts with the dialog open on a new 20-trial session, "Longue". The random source has a
 * fixed seed so the random modes repeat from run to run. Types() reads the written order back from
 * the document, and failed applies are checked against the saved bytes.
 */
#include "gui/organisation/distribution_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include "gui/organisation/text_table_model.h"
#include "orga_frame_fixture.h"

namespace pexaro::gui {
namespace {

class DistributionDialogTest : public OrgaFrameTest {
protected:
    void SetUp() override {
        OrgaFrameTest::SetUp();
        ASSERT_TRUE(Sessions().CreateSession(QStringLiteral("Longue"), QStringLiteral("20")));
        session_ = Sessions().SelectedSession();
        dialog_ = Sessions().Distribution();
        // The seeded random source is given before Open.
        dialog_->SetRandom(&random_);
        dialog_->Open();
    }
    std::string Types() {
        std::string s;
        // One letter per trial: R for Repos, a dot for a trial still untyped ("?"), P for any
        // other type.
        for (TXMLESSAIType t : PlanSession(session_).ESSAI()) s += t.NOMST() == "Repos" ? "R" : t.NOMST() == "?" ? "." : "P";
        return s;
    }

    int session_ = -1;
    TDistributionDialog* dialog_ = nullptr;
    // Fixed seed 7, so the random modes give the same order on every run.
    TRandom random_{7};
};

TEST_F(DistributionDialogTest, ListsMoveNamesBetweenThemAndStartFull) {
    ASSERT_EQ(dialog_->Available()->count(), 2);
    EXPECT_EQ(dialog_->Selected()->count(), 0);
    // The trial list is proposed already filled, with 1-based trial numbers and ranges.
    EXPECT_EQ(dialog_->TrialList()->text(), QStringLiteral("1;3;5;7;10-20"));
    dialog_->Available()->item(1)->setSelected(true);
    dialog_->AddHighlighted();
    EXPECT_EQ(dialog_->Selected()->item(0)->text(), QStringLiteral("Perturbation"));
    dialog_->AddAll();
    EXPECT_EQ(dialog_->Available()->count(), 0);
    EXPECT_EQ(dialog_->Selected()->item(1)->text(), QStringLiteral("Repos"));
    dialog_->RemoveAll();
    EXPECT_EQ(dialog_->Available()->count(), 2);
    // Nothing selected: nothing happens.
    const std::string before = Bytes();
    // With no type selected, Apply refuses and the document bytes stay the same.
    EXPECT_FALSE(dialog_->Apply());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(DistributionDialogTest, EachModeWritesItsOrder) {
    dialog_->AddAll();
    dialog_->SetMode(TDistributionMode::ListCyclic);
    ASSERT_TRUE(dialog_->Apply());
    // Only the listed trials are typed, cycling R,P: trials 1,3,5,7 get R,P,R,P, trials 2,4,6,8,9
    // stay untyped, and 10..20 carry on with R,P,...
    EXPECT_EQ(Types(), "R.P.R.P..RPRPRPRPRPR");
    // Packets of 3 on the packet tab.
    dialog_->SetMode(TDistributionMode::PacketCyclic);
    dialog_->PacketSize()->setText(QStringLiteral("3"));
    ASSERT_TRUE(dialog_->Apply());
    // Packets ignore the trial list and fill all 20 trials: six packets of 3, then the last two
    // trials start a seventh packet of Repos.
    EXPECT_EQ(Types(), "RRRPPPRRRPPPRRRPPPRR");
    // At random, never twice the same: both halves are equal on a list of 20.
    dialog_->SetMode(TDistributionMode::ListNoRepeat);
    dialog_->TrialList()->setText(QStringLiteral("1-20"));
    ASSERT_TRUE(dialog_->Apply());
    const std::string t = Types();
    EXPECT_EQ(std::count(t.begin(), t.end(), 'R'), 10);
    // With two types and no repeats, the order must alternate, which is why there are exactly 10
    // of each.
    for (size_t i = 1; i < t.size(); ++i) EXPECT_NE(t[i], t[i - 1]) << t;
    // The statistics follow.
    Sessions().Statistics()->Open(session_);
    ASSERT_EQ(Sessions().Statistics()->Counts()->Rows().size(), 2u);
    // The statistics of the session count Repos 10 times.
    EXPECT_EQ(Sessions().Statistics()->Counts()->Rows()[0], (QStringList{QStringLiteral("Repos"), QStringLiteral("10")}));
}

// Lists go to the session selected when "Appliquer" is pressed, packets to the
// one selected when the dialog opened.
TEST_F(DistributionDialogTest, EachTabHasItsTargetSession) {
    dialog_->AddAll();
    // Selecting session 0 after the dialog opened: the packet apply still goes to Longue, so
    // session 0's first trial is unchanged.
    Sessions().SelectSession(0);
    const std::string first = Trial(0, 0);
    dialog_->SetMode(TDistributionMode::PacketCyclic);
    ASSERT_TRUE(dialog_->Apply());
    EXPECT_EQ(Trial(0, 0), first);
    EXPECT_EQ(Types(), "RPRPRPRPRPRPRPRPRPRP");
    dialog_->SetMode(TDistributionMode::ListCyclic);
    ASSERT_EQ(PlanSession(0).ESSAI()[1].NOMST(), "Repos");
    dialog_->TrialList()->setText(QStringLiteral("1;2"));
    // List mode writes to session 0, selected now; list "1;2" types trial 2 as Perturbation, and
    // Longue keeps its packet order.
    ASSERT_TRUE(dialog_->Apply());
    EXPECT_EQ(PlanSession(0).ESSAI()[1].NOMST(), "Perturbation");
    EXPECT_EQ(Types(), "RPRPRPRPRPRPRPRPRPRP");
}

TEST_F(DistributionDialogTest, BadInputsWriteNothing) {
    dialog_->AddAll();
    struct TCase {
        TDistributionMode mode;
        const char* list;
        const char* packet;
        const char* message;
    };
    // An empty item between two separators, a list that names trial 1 a second time after 1-20,
    // and a packet size that is not a number each give their own single error.
    const TCase cases[] = {
        {TDistributionMode::ListCyclic, "1;;3", "1", "'' n'est pas une valeur entière correcte"},
        {TDistributionMode::ListRandom, "1-20;1", "1", "Erreur de vérification d'étendue"},
        {TDistributionMode::PacketRandom, "1", "deux", "'deux' n'est pas une valeur entière correcte"},
    };
    for (const TCase& c : cases) {
        // Failures are tagged with the list being tried.
        SCOPED_TRACE(c.list);
        // Cleared for each case, so exactly one error must come from this Apply.
        dialogs_.errors.clear();
        dialog_->SetMode(c.mode);
        dialog_->TrialList()->setText(QString::fromUtf8(c.list));
        dialog_->PacketSize()->setText(QString::fromUtf8(c.packet));
        const std::string before = Bytes();
        EXPECT_FALSE(dialog_->Apply());
        EXPECT_EQ(Bytes(), before);
        ASSERT_EQ(dialogs_.errors.size(), 1);
        EXPECT_EQ(dialogs_.errors.front(), QString::fromUtf8(c.message));
    }
}

}  // namespace
}  // namespace pexaro::gui
