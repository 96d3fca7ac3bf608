/*
 * Tests the organisation page through the OrgaFrameTest fixture: sessions and their trials
 * created, edited, copied, moved and distributed; subjects with their attributes, parameter file
 * and directory; export and import of the plan; and applying the plan to subjects. Results are
 * mostly read back from the document through Root(), Trial() and PlanText() rather than from
 * widgets. Refusals are checked as one reported error with the saved bytes unchanged. A refresh
 * must keep the selections, and must stay fast on a large cohort.
 */
#include "gui/organisation/orga_frame.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/base/files.h"
#include "core/organisation/plan.h"
#include "core/organisation/subjects.h"
#include "gui/organisation/distribution_dialog.h"
#include "gui/organisation/name_dialogs.h"
#include "gui/organisation/subject_choice_dialogs.h"
#include "orga_frame_fixture.h"

namespace pexaro::gui {
namespace {

// Display text of one cell of a view's model.
QString Cell(QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

TEST_F(OrgaFrameTest, SessionTrialsDistributionAndSubjectEndInTheDocument) {
    // The new session is appended, so its index is the old count.
    const int before = Root().SESSION().Count();
    ASSERT_TRUE(Sessions().CreateSession(QStringLiteral("Bloc A"), QStringLiteral("4")));
    ASSERT_EQ(Root().SESSION().Count(), before + 1);
    EXPECT_EQ(Sessions().SelectedSession(), before);
    EXPECT_EQ(PlanSession(before).NOM(), "Bloc A");
    EXPECT_EQ(Cell(Sessions().SessionsView(), before, 1), QStringLiteral("4"));
    ASSERT_EQ(Sessions().TrialsView()->model()->rowCount(), 4);
    // New trials start untyped ("?"), in manual start mode and not done.
    EXPECT_EQ(Trial(before, 3), "?;Manuel;NON EFFECTUE");

    // Packets of one, cycling over both trial types.
    TDistributionDialog& d = *Sessions().Distribution();
    d.Open();
    d.AddAll();
    d.SetMode(TDistributionMode::PacketCyclic);
    // AddAll with packets of the default size gives an alternation of Repos and Perturbation.
    ASSERT_TRUE(d.Apply());
    EXPECT_EQ(Trial(before, 0), "Repos;Manuel;NON EFFECTUE");
    EXPECT_EQ(Trial(before, 1), "Perturbation;Manuel;NON EFFECTUE");
    EXPECT_EQ(Trial(before, 2), "Repos;Manuel;NON EFFECTUE");
    // The trials view shows the type in column 0.
    EXPECT_EQ(Cell(Sessions().TrialsView(), 1, 0), QStringLiteral("Perturbation"));

    ASSERT_TRUE(Subjects().CreateSubject(QStringLiteral("S03")));
    EXPECT_EQ(SubjectNames(Root()).back(), "S03");
    // The new subject's parameter file is named after the subject, in the workspace directory.
    EXPECT_EQ(Root().SUJET()[2].PARAMSFILEPATH(), Dir() + "S03.prm");
    // Copies the plan's sessions into subject index 2, the new S03.
    frame_->ApplyPlanTo({2});
    ASSERT_EQ(Root().SUJET()[2].SESSION().Count(), before + 1);
    EXPECT_EQ(Root().SUJET()[2].SESSION()[before].ESSAI()[1].NOMST(), "Perturbation");
    EXPECT_TRUE(dialogs_.errors.isEmpty());
}

TEST_F(OrgaFrameTest, RefusalsShowTheirMessageAndLeaveTheDocument) {
    Sessions().SelectSession(0);
    Subjects().SelectSubject(0);
    struct TCase {
        const char* what;
        std::function<void()> action;
        const char* message;
    };
    // A case with an empty message checks only that one error was shown.
    const TCase cases[] = {
        {"trial count not a number", [this] { Sessions().CreateSession("X", "abc"); },
         "'abc' n'est pas une valeur entière correcte"},
        {"negative trial count", [this] { Sessions().CreateSession("X", "-1"); }, ""},
        {"modified count not a number", [this] { Sessions().ChangeSession("X", "2,5"); },
         "'2,5' n'est pas une valeur entière correcte"},
        {"subject name taken", [this] { Subjects().CreateSubject("S02"); }, "Un autre sujet porte le même nom !"},
        {"rename onto another subject", [this] { Subjects().ChangeSubjectName("S02"); },
         "Un autre sujet porte le même nom !"},
        {"attribute name twice",
         [this] {
             Subjects().Attributes()->item(1, 0)->setText(QStringLiteral("Age"));
         },
         ""},
        {"import of a missing file", [this] { frame_->ImportFile(QString::fromStdString(Dir() + "absent.ini")); }, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_.errors.clear();
        const std::string before = Bytes();
        c.action();
        // Each refusal must leave the saved document bytes exactly as they were.
        EXPECT_EQ(Bytes(), before);
        ASSERT_EQ(dialogs_.errors.size(), 1);
        if (*c.message) {
            EXPECT_EQ(dialogs_.errors.front(), QString::fromUtf8(c.message));
        }
    }
    // The attribute editor shows the document again after its refusal.
    QCoreApplication::processEvents();
    EXPECT_EQ(Subjects().Attributes()->item(1, 0)->text(), QStringLiteral("Lateralite"));
}

TEST_F(OrgaFrameTest, SelectionSurvivesTheRefreshAndFollowsOutsideChanges) {
    ASSERT_TRUE(Sessions().CreateSession(QStringLiteral("Longue"), QStringLiteral("200")));
    const int session = Sessions().SelectedSession();
    // Trials 10-19 are selected and the view is scrolled to row 150, so that both the selection
    // and the scroll position can be checked after refreshes.
    Sessions().SelectTrials(10, 19);
    Sessions().TrialsView()->scrollTo(Sessions().TrialsView()->model()->index(150, 0));
    const int scroll = Sessions().TrialsView()->verticalScrollBar()->value();
    Subjects().SelectSubject(1);

    // Someone else marks trials done: the page shows it, keeping what was selected.
    MarkTrials(PlanSession(session), {12}, true);
    frame_->RefreshPage();
    // Two refreshes in a row: the second must keep the selection and scroll position too.
    frame_->RefreshPage();
    EXPECT_EQ(Sessions().SelectedSession(), session);
    EXPECT_EQ(Sessions().SelectedTrials().size(), 10u);
    EXPECT_EQ(Sessions().SelectedTrials().front(), 10);
    EXPECT_EQ(Sessions().TrialsView()->verticalScrollBar()->value(), scroll);
    // Column 2 of the trials view shows the state.
    EXPECT_EQ(Cell(Sessions().TrialsView(), 12, 2), QStringLiteral("EFFECTUE"));
    EXPECT_EQ(Subjects().SelectedSubject(), 1);
    EXPECT_EQ(Subjects().SubjectList()->currentRow(), 1);

    // A session deleted elsewhere is no longer selected.
    DeleteSession(Root().SESSION(), session);
    frame_->RefreshPage();
    // Once the selected session is deleted in the document, the refresh clears both the selection
    // and the trials view.
    EXPECT_EQ(Sessions().SelectedSession(), -1);
    EXPECT_EQ(Sessions().TrialsView()->model()->rowCount(), 0);
}

TEST_F(OrgaFrameTest, TrialMenuActsOnTheSelection) {
    ASSERT_TRUE(Sessions().CreateSession(QStringLiteral("S"), QStringLiteral("5")));
    const int s = Sessions().SelectedSession();
    Sessions().SelectTrials(1, 3);
    QMenu* menu = Sessions().TrialMenu();
    // The first action of the trial menu holds a submenu with one action per trial type, here
    // Repos then Perturbation.
    QMenu* types = menu->actions().front()->menu();
    ASSERT_EQ(types->actions().size(), 2);
    EXPECT_EQ(types->actions()[1]->text(), QStringLiteral("Perturbation"));
    types->actions()[1]->trigger();
    // The start mode is given by its menu text, accelerator ampersand included.
    Sessions().ApplyStartMode(QStringLiteral("&Automatique"));
    Sessions().MarkTrials(true);
    // Trials 0 and 4 lie outside the selection 1-3 and stay untouched.
    EXPECT_EQ(Trial(s, 0), "?;Manuel;NON EFFECTUE");
    EXPECT_EQ(Trial(s, 1), "Perturbation;Automatique;EFFECTUE");
    EXPECT_EQ(Trial(s, 3), "Perturbation;Automatique;EFFECTUE");
    EXPECT_EQ(Trial(s, 4), "?;Manuel;NON EFFECTUE");
    // The selection is still there after the changes.
    EXPECT_EQ(Sessions().SelectedTrials(), (std::vector<int>{1, 2, 3}));

    // Three copied trials pasted at the last trial write only that one.
    Sessions().CopyTrials();
    Sessions().SelectTrials(4, 4);
    Sessions().PasteTrials();
    EXPECT_EQ(PlanSession(s).ESSAI().Count(), 5);
    // Only one slot is left at trial 4, so the count stays 5; the first copied trial's type and
    // mode are pasted, but not its done state.
    EXPECT_EQ(Trial(s, 4), "Perturbation;Automatique;NON EFFECTUE");

    // Reordering and inserting.
    Sessions().SelectTrials(1, 1);
    Sessions().MoveTrial(-1);
    EXPECT_EQ(Trial(s, 0), "Perturbation;Automatique;EFFECTUE");
    // Moving trial 1 up swaps it with trial 0, and the current trial follows it.
    EXPECT_EQ(Sessions().CurrentTrial(), 0);
    Sessions().InsertTrial();
    EXPECT_EQ(PlanSession(s).ESSAI().Count(), 6);
    // The new default trial is inserted at the current position 0.
    EXPECT_EQ(Trial(s, 0), "?;Manuel;NON EFFECTUE");
    Sessions().SelectTrials(0, 1);
    Sessions().DeleteTrials();
    EXPECT_EQ(PlanSession(s).ESSAI().Count(), 4);
}

// The buttons open the session dialog with its proposal; OK creates, the double
// click modifies.
TEST_F(OrgaFrameTest, SessionDialogProposesThenModifies) {
    // The dialog is driven from a zero-delay timer tied to it, so the lambda runs inside the
    // dialog's modal loop, opened by the button.
    TSessionDialog* dialog = Sessions().Dialog();
    QString proposedName, proposedTrials;
    QTimer::singleShot(0, dialog, [&] {
        proposedName = dialog->Name();
        proposedTrials = dialog->Trials();
        dialog->findChild<QLineEdit*>("NbEssaisEdit")->setText(QStringLiteral("5"));
        dialog->accept();
    });
    Sessions().findChild<QPushButton*>("AjouterSessionButton")->click();
    // With the fixture's two sessions in the plan, the proposed name is SESSION3 with one trial.
    EXPECT_EQ(proposedName, QStringLiteral("SESSION3"));
    EXPECT_EQ(proposedTrials, QStringLiteral("1"));
    ASSERT_EQ(Root().SESSION().Count(), 3);
    EXPECT_EQ(PlanSession(2).NOM(), "SESSION3");
    Sessions().SelectTrials(0, 4);
    // All five trials are marked done, so the shrink to two below shows that the trials kept keep
    // their state.
    Sessions().MarkTrials(true);

    QTimer::singleShot(0, dialog, [&] {
        proposedTrials = dialog->Trials();
        dialog->findChild<QLineEdit*>("NomEdit")->setText(QStringLiteral("Courte"));
        dialog->findChild<QLineEdit*>("NbEssaisEdit")->setText(QStringLiteral("2"));
        dialog->accept();
    });
    Sessions().ModifySession();
    // Modification proposes the session's current trial count.
    EXPECT_EQ(proposedTrials, QStringLiteral("5"));
    EXPECT_EQ(PlanSession(2).NOM(), "Courte");
    ASSERT_EQ(PlanSession(2).ESSAI().Count(), 2);
    EXPECT_EQ(Trial(2, 1), "?;Manuel;EFFECTUE");

    // Ctrl+A selects every trial, the first one current.
    Sessions().TrialsView()->setFocus();
    // Ctrl+A is sent to the trials view after it has taken focus.
    QTest::keyClick(Sessions().TrialsView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Sessions().SelectedTrials(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Sessions().CurrentTrial(), 0);
}

TEST_F(OrgaFrameTest, MenusAreEnabledOnlyWhenTheyCanAct) {
    Sessions().SelectSession(-1);
    // With no session selected, every non-separator action of both menus is disabled.
    for (QAction* a : Sessions().SessionMenu()->actions())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
    for (QAction* a : Sessions().TrialMenu()->actions())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        }
    Sessions().SelectSession(0);
    EXPECT_TRUE(Sessions().SessionMenu()->findChild<QAction*>("CopySessionAction")->isEnabled());
}

TEST_F(OrgaFrameTest, SessionPasteSkipsItsSourceAndSessionsMove) {
    ASSERT_TRUE(Sessions().CreateSession(QStringLiteral("Source"), QStringLiteral("2")));
    const int source = Sessions().SelectedSession();
    Sessions().SelectTrials(0, 1);
    Sessions().ApplyTrialType(QStringLiteral("Repos"));
    Sessions().MarkTrials(true);
    Sessions().CopySession();
    ASSERT_TRUE(Sessions().CreateSession(QStringLiteral("Cible"), QStringLiteral("7")));
    const int target = Sessions().SelectedSession();
    // The selection ends with both the target and the source rows; the paste must write only into
    // the target.
    Sessions().SessionsView()->selectAll();
    Sessions().SelectSession(target);
    Sessions().SessionsView()->selectionModel()->select(
        Sessions().SessionsView()->model()->index(source, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Sessions().PasteSession();
    // The source keeps its trials and done state.
    EXPECT_EQ(Trial(source, 0), "Repos;Manuel;EFFECTUE");
    ASSERT_EQ(PlanSession(target).ESSAI().Count(), 2);
    EXPECT_EQ(PlanSession(target).NOM(), "Cible");
    // The target keeps its name and takes the source's two trials, their state reset to not done.
    EXPECT_EQ(Trial(target, 1), "Repos;Manuel;NON EFFECTUE");

    // The source sits just above the target, so moving the target up swaps them; deleting the
    // moved target then leaves Source at target - 1.
    Sessions().MoveSession(-1);
    EXPECT_EQ(PlanSession(target - 1).NOM(), "Cible");
    EXPECT_EQ(Sessions().SelectedSession(), target - 1);
    Sessions().DeleteSession();
    EXPECT_EQ(Sessions().SelectedSession(), -1);
    EXPECT_EQ(PlanSession(target - 1).NOM(), "Source");
}

TEST_F(OrgaFrameTest, ExportThenImportGivesThePlanBack) {
    ASSERT_TRUE(Sessions().CreateSession(QStringLiteral("Bloc"), QStringLiteral("3")));
    Sessions().SelectTrials(2, 2);
    Sessions().MarkTrials(true);
    const std::string plan = PlanText();
    const QString file = QString::fromStdString(Dir() + "plan.ini");
    // The exported plan, with one trial done, is re-imported after a deletion and must match
    // exactly.
    ASSERT_TRUE(frame_->ExportFile(file));
    Sessions().DeleteSession();
    ASSERT_TRUE(frame_->ImportFile(file));
    EXPECT_EQ(PlanText(), plan);
    EXPECT_EQ(Sessions().SessionsView()->model()->rowCount(), Root().SESSION().Count());

    // A file that is no organisation file is refused whole.
    WriteFileAtomic(Dir() + "bad.ini", "[SESSION1]\nNOM=x\nEssai1=Repos;Peut-etre;EFFECTUE\n");
    EXPECT_FALSE(frame_->ImportFile(QString::fromStdString(Dir() + "bad.ini")));
    EXPECT_EQ(PlanText(), plan);
}

TEST_F(OrgaFrameTest, ExportAndImportButtonsAskForTheirFile) {
    const std::string plan = PlanText();
    // The fake save dialog returns this name, so the export button writes the file there.
    dialogs_.saveNames = {QString::fromStdString(Dir() + "choisi.ini")};
    Sessions().findChild<QPushButton*>("ExporterButton")->click();
    EXPECT_TRUE(FileExists(Dir() + "choisi.ini"));
    Sessions().SelectSession(0);
    Sessions().DeleteSession();
    // Cancelled: nothing imported.
    Sessions().findChild<QPushButton*>("ImporterButton")->click();
    EXPECT_EQ(dialogs_.lastTitle, QStringLiteral("Selectionner le fichier à importer"));
    EXPECT_NE(PlanText(), plan);
    dialogs_.openNames = {QString::fromStdString(Dir() + "choisi.ini")};
    Sessions().findChild<QPushButton*>("ImporterButton")->click();
    EXPECT_EQ(PlanText(), plan);
}

TEST_F(OrgaFrameTest, ImportFromASubjectAndTheChoiceDialogs) {
    Sessions().SelectSession(0);
    ASSERT_TRUE(Sessions().ChangeSession(QStringLiteral("Familiarisation"), QStringLiteral("3")));
    // Subject S02's first session is marked done, so the progress copied into the plan can be
    // compared.
    MarkSession(Root().SUJET()[1].SESSION()[0], true);
    frame_->ImportPlanFrom(1);
    // Importing a subject's plan clears the session selection; the trial counts and done totals
    // then match that subject's.
    EXPECT_EQ(Sessions().SelectedSession(), -1);
    EXPECT_EQ(PlanSession(0).ESSAI().Count(), Root().SUJET()[1].SESSION()[0].ESSAI().Count());
    EXPECT_EQ(SessionsProgress(Root().SESSION()).Done, SessionsProgress(Root().SUJET()[1].SESSION()).Done);

    TSubjectChoiceDialog& single = *frame_->ImportSubjectDialog();
    single.Prepare({QStringLiteral("S01"), QStringLiteral("S02")});
    single.SetChecked(0, true);
    single.SetChecked(1, true);
    // The single-choice dialog keeps only the last box checked.
    EXPECT_EQ(single.Checked(), (std::vector<int>{1}));
    TSubjectChoiceDialog& many = *frame_->ApplyDialog();
    many.Prepare({QStringLiteral("S01"), QStringLiteral("S02")});
    many.SetChecked(0, true);
    many.InvertChecks();
    // Inverting the checks of S01 alone leaves S02 checked.
    EXPECT_EQ(many.Checked(), (std::vector<int>{1}));
}

TEST_F(OrgaFrameTest, SubjectShowsItsAttributesTrialsAndParameterFile) {
    // Parameter file format: a header of channel names separated by semicolons, then one row of
    // values per line, with CRLF line ends.
    WriteFileAtomic(Dir() + "S01.prm", "Seuil;Compteur\r\n1.5;2\r\n3;4\r\n");
    Subjects().SelectSubject(0);
    EXPECT_EQ(Subjects().Attributes()->rowCount(), 3);  // two and the empty one
    EXPECT_EQ(Subjects().Attributes()->item(0, 1)->text(), QStringLiteral("24"));
    ASSERT_FALSE(Subjects().ParametersView()->parentWidget()->isHidden());
    EXPECT_EQ(Subjects().ParametersView()->model()->rowCount(), 2);
    EXPECT_EQ(Subjects().ParametersView()->model()->columnCount(), 2);
    ASSERT_EQ(dialogs_.informed.size(), 1);
    // Compteur is not a parameter channel, so it is reported once as information, not as an error.
    EXPECT_EQ(dialogs_.informed.front(), QStringLiteral("Le canal Compteur n'existe pas ou n'est pas un paramètre"));
    EXPECT_EQ(Subjects().TrialsView()->model()->rowCount(),
              static_cast<int>(SubjectTrialRows(Root().SUJET()[0]).size()));

    // A new attribute typed in the last row; a name cleared removes its row.
    Subjects().Attributes()->setItem(2, 0, new QTableWidgetItem(QStringLiteral("Groupe")));
    Subjects().Attributes()->setItem(2, 1, new QTableWidgetItem(QStringLiteral("B")));
    Subjects().Attributes()->item(0, 0)->setText(QString());
    // Read right after the edits, before any events run, showing that the document is updated at
    // once: the typed row added, the row with the cleared name removed.
    const std::vector<TAttribute> attributes = SubjectAttributes(Root().SUJET()[0]);
    ASSERT_EQ(attributes.size(), 2u);
    QCoreApplication::processEvents();
    // After events the editor has rebuilt itself: two attributes and the empty row for a new one.
    EXPECT_EQ(Subjects().Attributes()->rowCount(), 3);
    EXPECT_EQ(attributes[1].Name, "Groupe");
    EXPECT_EQ(attributes[1].Value, "B");

    // Without a parameter file the grid hides.
    Subjects().SelectSubject(1);
    // S02 has no parameter file, so the grid is hidden.
    EXPECT_TRUE(Subjects().ParametersView()->parentWidget()->isHidden());
}

TEST_F(OrgaFrameTest, ParameterValuesAreEditedAndImportedWhenTheyFit) {
    WriteFileAtomic(Dir() + "S01.prm", "Seuil;NumEssai\r\n1.5;2\r\n");
    Subjects().SelectSubject(0);
    QAbstractItemModel* grid = Subjects().ParametersView()->model();
    ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("7"), Qt::EditRole));
    // An edit writes the file at once, keeping its separators and CRLF line ends.
    EXPECT_EQ(ReadFileBytes(Dir() + "S01.prm"), "Seuil;NumEssai\r\n1.5;7\r\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->index(0, 1).data().toString(), QStringLiteral("7"));

    // A whole-number parameter refuses a fraction: the file and the grid stay.
    grid->setData(grid->index(0, 1), QStringLiteral("7.5"), Qt::EditRole);
    EXPECT_EQ(dialogs_.errors.size(), 1);
    EXPECT_EQ(ReadFileBytes(Dir() + "S01.prm"), "Seuil;NumEssai\r\n1.5;7\r\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->index(0, 1).data().toString(), QStringLiteral("7"));

    // A file from elsewhere replaces it only when it fits.
    WriteFileAtomic(Dir() + "autre.txt", "Seuil\r\n4\r\n5\r\n");
    // A file whose columns are known parameters replaces the values, two rows here; one with an
    // unknown column is refused and the grid keeps its two rows.
    ASSERT_TRUE(Subjects().ImportParameters(QString::fromStdString(Dir() + "autre.txt")));
    EXPECT_EQ(grid->rowCount(), 2);
    WriteFileAtomic(Dir() + "faux.txt", "Inconnu\r\n4\r\n");
    EXPECT_FALSE(Subjects().ImportParameters(QString::fromStdString(Dir() + "faux.txt")));
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(OrgaFrameTest, RenameAndDeleteASubjectWithItsDirectory) {
    ForceDirectories(Dir() + "S01");
    WriteFileAtomic(Dir() + "S01/essai.sau", "x");
    Subjects().SelectSubject(0);
    // Renaming a subject to its own name is accepted; it does not clash with itself.
    ASSERT_TRUE(Subjects().ChangeSubjectName(QStringLiteral("S01")));
    ASSERT_TRUE(Subjects().ChangeSubjectName(QStringLiteral("P01")));
    EXPECT_EQ(Subjects().SubjectList()->item(0)->text(), QStringLiteral("P01"));
    // The rename moves the subject's directory together with its files.
    EXPECT_TRUE(FileExists(Dir() + "P01/essai.sau"));

    dialogs_.answers = {QMessageBox::No};
    // The answer No keeps the subject.
    Subjects().DeleteSubject();
    EXPECT_EQ(Root().SUJET().Count(), 2);
    dialogs_.answers = {QMessageBox::Yes};
    Subjects().DeleteSubject();
    EXPECT_EQ(dialogs_.asked.back(), QStringLiteral("Etes-vous certain de vouloir supprimer ce sujet ?"));
    EXPECT_EQ(Root().SUJET().Count(), 1);
    // Confirmed deletion removes the subject, its directory and the selection.
    EXPECT_FALSE(DirectoryExists(Dir() + "P01"));
    EXPECT_EQ(Subjects().SelectedSubject(), -1);
    EXPECT_EQ(Subjects().SubjectList()->count(), 1);
    EXPECT_TRUE(dialogs_.errors.isEmpty());
}

// Five hundred subjects with twenty sessions of two hundred trials each are a
// normal experiment: the page opens it and follows it at once.
TEST_F(OrgaFrameTest, ALargeCohortOpensQuickly) {
    TXMLROOTType root = Root();
    // Built straight in the document before the page loads: 20 sessions of 200 trials, then 500
    // subjects, each given the whole plan.
    for (int s = 0; s < 20; ++s) AddSession(root.SESSION(), "Session " + std::to_string(s), 200);
    std::vector<int> all;
    for (int i = 0; i < 500; ++i) {
        AddSubject(root, "P" + std::to_string(i), "");
        all.push_back(root.SUJET().Count() - 1);
    }
    ApplyPlanToSubjects(root, all);
    QElapsedTimer timer;
    timer.start();
    frame_->LoadPage();
    // With the fixture's two sessions, index 21 is the last session added; subject 400 is one of
    // the new ones.
    Sessions().SelectSession(21);
    Subjects().SelectSubject(400);
    frame_->RefreshPage();
    // Loading, selecting and a first refresh must take under 2 s together.
    EXPECT_LT(timer.elapsed(), 2000);
    // The refresh that runs four times a second stays well within its period.
    timer.restart();
    for (int i = 0; i < 4; ++i) frame_->RefreshPage();
    // The average of four refreshes must stay under 100 ms, well within the 250 ms period.
    EXPECT_LT(timer.elapsed() / 4, 100);
    // The subject's trials view lists every trial of every session in the plan.
    EXPECT_EQ(Subjects().TrialsView()->model()->rowCount(), SessionsProgress(Root().SESSION()).Trials);
    EXPECT_EQ(Sessions().TrialsView()->model()->rowCount(), 200);
}

}  // namespace
}  // namespace pexaro::gui
