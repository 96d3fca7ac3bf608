/*
 * Tests TRunSujetForm, the dialog for choosing a subject and either one session or an ordered set
 * of sessions. The fixture writes a document built with the model fixtures, opens it in a
 * TWorkspace read from a fresh Pexaro2.ini, and shows the form. Tests set the combo boxes and
 * press the buttons. They read back the two session lists, the two gauges, the visible tab, the
 * Choice() result and the messages collected by the fake dialogs.
 */
#include "gui/execution/run_sujet_form.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "core/base/files.h"
#include "core/model/model_fixture.h"
#include "core/organisation/distribution.h"
#include "core/organisation/organisation_fixture.h"
#include "core/workspace/workspace.h"
#include "support/fake_dialogs.h"

namespace pexaro::gui {
namespace {

using pexaro::test::Repeat;
using pexaro::test::Session;
using pexaro::test::St;
using pexaro::test::Trial;

// The run dialog on subjects that show each of its cases: S01 with a session
// partly done, an empty one and one all done; S02 with two sessions; S03 with none.
class RunSujetFormTest : public pexaro::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // S01's Familiarisation has one of three trials EFFECTUE, Vide has no trials, and Final
        // has two trials, both EFFECTUE. S02 has two sessions with none done, and S03 has no
        // sessions.
        WriteFileAtomic(
            Dir() + "runs.dcm",
            pexaro::test::MinimalDocument(
                St("A") +
                pexaro::test::Subject("S01", Session("Familiarisation", {Trial("A", "Manuel", "EFFECTUE"), Trial("A"), Trial("A")}) +
                                                 Session("Vide", {}) + Session("Final", Repeat(2, "A", "EFFECTUE"))) +
                pexaro::test::Subject("S02", Session("Un", Repeat(2, "A")) + Session("Deux", Repeat(1, "A"))) +
                pexaro::test::Subject("S03")));
        workspace_ = std::make_unique<TWorkspace>(
            ReadSettings(Dir() + "Pexaro2.ini", {PEXARO_APP_DIR, Dir() + "home"}).Settings);
        workspace_->Open(Dir() + "runs.dcm");
        // form_ is declared after workspace_, so it is destroyed while the workspace is still
        // alive.
        form_ = std::make_unique<TRunSujetForm>(*workspace_);
        form_->show();
    }
    QStringList Items(const QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }
    QStringList Items(const QComboBox* box) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    }
    // Usable means both the run-mode radio group and the session tabs accept input.
    bool Usable() { return form_->RunSessionRG()->isEnabled() && form_->SessionPC()->isEnabled(); }
    // Only the tab for the current mode is visible, so this lists one page.
    QStringList VisiblePages() {
        QStringList pages;
        for (int i = 0; i < form_->SessionPC()->count(); ++i)
            if (form_->SessionPC()->isTabVisible(i)) pages << form_->SessionPC()->tabText(i);
        return pages;
    }
    // The messages are cleared first, so each check sees only what choosing this subject said.
    void Choose(int subject) {
        dialogs_.informed.clear();
        form_->SujetsCB()->setCurrentIndex(subject);
    }

    test::TFakeDialogs dialogs_;
    std::unique_ptr<TWorkspace> workspace_;
    std::unique_ptr<TRunSujetForm> form_;
};

TEST_F(RunSujetFormTest, OnShowNothingIsChosenAndSessionsAreOutOfReach) {
    EXPECT_EQ(form_->windowTitle(), "Exécution");
    EXPECT_EQ(Items(form_->SujetsCB()), (QStringList{"S01", "S02", "S03"}));
    // An index of -1 means no subject is chosen.
    EXPECT_EQ(form_->SujetsCB()->currentIndex(), -1);
    EXPECT_EQ(form_->SessDoneGauge()->value(), 0);
    EXPECT_EQ(form_->EssaiDoneGauge()->value(), 0);
    EXPECT_FALSE(form_->RunSessionRG()->isEnabled());
    EXPECT_FALSE(form_->SessionPC()->isEnabled());
    EXPECT_EQ(VisiblePages(), QStringList{"Une seule Session"});
    EXPECT_TRUE(dialogs_.informed.isEmpty());
}

TEST_F(RunSujetFormTest, EachSubjectFillsTheListsAfterEmptyingThem) {
    // Subject 0 comes again last to show that returning after S02 and S03 rebuilds the same lists,
    // with nothing carried over. The 66 is 2 of S01's 3 sessions counted done, truncated; Final is
    // done and the empty Vide reads 100 on its own below.
    struct {
        int Subject;
        QStringList Names, Entries, Warnings;
        int Gauge;
        bool Usable;
    } cases[] = {
        {0,
         {"Familiarisation", "Vide", "Final"},
         {"1-Familiarisation", "2-Vide", "3-Final"},
         {"Aucun essai pour la session Vide"},
         66,
         true},
        {2, {}, {}, {"Aucune session de définie pour ce sujet !"}, 0, false},
        {1, {"Un", "Deux"}, {"1-Un", "2-Deux"}, {}, 0, true},
        {0,
         {"Familiarisation", "Vide", "Final"},
         {"1-Familiarisation", "2-Vide", "3-Final"},
         {"Aucun essai pour la session Vide"},
         66,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Subject);
        // Whatever the previous subject left chosen.
        form_->SessionsCB()->setCurrentIndex(0);
        form_->addAllSPClick();
        Choose(c.Subject);
        EXPECT_EQ(Items(form_->SessionsCB()), c.Names);
        EXPECT_EQ(form_->SessionsCB()->currentIndex(), -1);
        EXPECT_EQ(Items(form_->SessionsLB()), c.Entries);
        // The used list starts empty for every subject.
        EXPECT_TRUE(Items(form_->UsedSessionsLB()).isEmpty());
        EXPECT_EQ(dialogs_.informed, c.Warnings);
        EXPECT_EQ(form_->SessDoneGauge()->value(), c.Gauge);
        EXPECT_EQ(form_->EssaiDoneGauge()->value(), 0);
        EXPECT_EQ(Usable(), c.Usable);
    }
}

TEST_F(RunSujetFormTest, ASessionShowsItsTrialsDone) {
    Choose(0);
    struct {
        int Session;
        int Gauge;
        QStringList Warnings;
    } cases[] = {{1, 100, {"Aucun essai pour cette session!"}}, {0, 33, {}}, {2, 100, {}}};
    for (const auto& c : cases) {
        dialogs_.informed.clear();
        form_->SessionsCB()->setCurrentIndex(c.Session);
        EXPECT_EQ(form_->EssaiDoneGauge()->value(), c.Gauge) << c.Session;
        EXPECT_EQ(dialogs_.informed, c.Warnings) << c.Session;
        EXPECT_EQ(form_->Choice().TrialsDoneGauge, c.Gauge);
        EXPECT_EQ(form_->Choice().Session, c.Session);
    }
}

TEST_F(RunSujetFormTest, SeveralSessionsAreChosenMovedAndShuffledByTheButtons) {
    Choose(0);
    // Button 1 of the mode group selects several sessions.
    form_->RunSessionMode()->button(1)->click();
    EXPECT_EQ(VisiblePages(), QStringList{"Plusieurs Sessions"});
    auto click = [this](const char* name) { form_->findChild<QPushButton*>(QString::fromLatin1(name))->click(); };
    auto select = [](QListWidget* list, std::initializer_list<int> rows) {
        list->clearSelection();
        for (int r : rows) list->item(r)->setSelected(true);
    };
    // Session 3, then session 1.
    select(form_->SessionsLB(), {2});
    click("addSP");
    select(form_->SessionsLB(), {0});
    click("addSP");
    EXPECT_EQ(Items(form_->UsedSessionsLB()), (QStringList{"3-Final", "1-Familiarisation"}));
    EXPECT_EQ(Items(form_->SessionsLB()), QStringList{"2-Vide"});
    TRunChoice choice = form_->Choice();
    EXPECT_TRUE(choice.SeveralSessions);
    // DecideSubjectRun turns the used list into zero-based indices: 3-Final and 1-Familiarisation
    // give "(2-0)".
    EXPECT_EQ(SessionPart(DecideSubjectRun(choice).Request.Sessions), "(2-0)");

    select(form_->UsedSessionsLB(), {1});
    // The removed entry is appended to the end of SessionsLB, not put back in number order.
    click("supSP");
    EXPECT_EQ(Items(form_->SessionsLB()), (QStringList{"2-Vide", "1-Familiarisation"}));
    // One chosen session stays where it is.
    TRandom random(7);
    form_->SetRandom(&random);
    click("randomSP");
    EXPECT_EQ(Items(form_->UsedSessionsLB()), QStringList{"3-Final"});

    // addAll appends the remaining sessions in SessionsLB's order after the one already used.
    click("addAllSP");
    EXPECT_EQ(Items(form_->UsedSessionsLB()), (QStringList{"3-Final", "2-Vide", "1-Familiarisation"}));
    click("randomSP");
    QStringList shuffled = Items(form_->UsedSessionsLB());
    // Only the contents are checked after the shuffle, since the order comes from the generator.
    shuffled.sort();
    EXPECT_EQ(shuffled, (QStringList{"1-Familiarisation", "2-Vide", "3-Final"}));
    click("supAllSP");
    EXPECT_TRUE(Items(form_->UsedSessionsLB()).isEmpty());
    EXPECT_EQ(Items(form_->SessionsLB()).size(), 3);

    form_->RunSessionMode()->button(0)->click();
    EXPECT_EQ(VisiblePages(), QStringList{"Une seule Session"});
}

TEST_F(RunSujetFormTest, TheTwoListsShareTheWidthTheButtonsLeave) {
    Choose(0);
    form_->RunSessionMode()->button(1)->click();
    // At both widths the two lists must get the same width within 1 pixel, each wider than 100.
    for (int width : {520, 900}) {
        form_->resize(width, 420);
        QApplication::processEvents();
        const int available = form_->SessionsLB()->width();
        EXPECT_NEAR(form_->UsedSessionsLB()->width(), available, 1) << width;
        EXPECT_GT(available, 100) << width;
    }
}

// Hiding and showing again clears the subject, both lists and the gauge, and puts the sessions out
// of reach.
TEST_F(RunSujetFormTest, ShowingAgainStartsAfresh) {
    Choose(1);
    form_->SessionsCB()->setCurrentIndex(0);
    form_->addAllSPClick();
    form_->hide();
    form_->show();
    EXPECT_EQ(form_->SujetsCB()->currentIndex(), -1);
    EXPECT_TRUE(Items(form_->SessionsLB()).isEmpty());
    EXPECT_TRUE(Items(form_->UsedSessionsLB()).isEmpty());
    EXPECT_EQ(form_->SessDoneGauge()->value(), 0);
    EXPECT_FALSE(Usable());
}

}  // namespace
}  // namespace pexaro::gui
