#include "gui/description/descript_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/base/files.h"
#include "core/description/blocks.h"
#include "core/description/instances.h"
#include "core/description/paths.h"
#include "core/description/trial_types.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/description/definir_bloc_form.h"
#include "gui/description/function_area.h"
#include "gui/description/function_panel.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

// The description page on a copy of the demo experiment.
class DescriptFrameTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        const std::string document = CopyExperience("demo.dcm");
        TSettings settings = FreshSettings();
        OpenWorkspace(settings, document);
        frame_ = std::make_unique<TDescriptFrame>(*workspace_, events_);
        frame_->resize(900, 600);
        frame_->show();
        frame_->LoadPage();
    }
    QStringList TreeTexts() {
        QStringList texts;
        for (QTreeWidgetItemIterator it(frame_->Tree()); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
            texts << QString(depth * 2, ' ') + (*it)->text(0);
        }
        return texts;
    }
    void SelectNode(const QString& text) {
        const auto items = frame_->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        frame_->Tree()->setCurrentItem(items.first());
    }
    std::vector<QPointer<TActStimTrait>> Panels() { return frame_->FunctionArea()->Panels(); }
    std::vector<std::string> PanelPaths() {
        std::vector<std::string> paths;
        for (TActStimTrait* p : Panels()) paths.push_back(PathText(p->Path()));
        return paths;
    }
    // Every node of the tree stands at the place its path names, and shows the
    // label of the block found there.
    void ExpectTreeMirrorsTheDocument() {
        for (QTreeWidgetItemIterator it(frame_->Tree()); *it; ++it) {
            const std::optional<TBlockPath> path = TDescriptFrame::PathOf(*it);
            ASSERT_TRUE(path.has_value()) << (*it)->text(0).toStdString();
            EXPECT_EQ(frame_->ItemAt(*path), *it) << PathText(*path);
            const std::optional<TXMLBLOCType> block = FindBlock(Root(), *path);
            ASSERT_TRUE(block.has_value()) << PathText(*path);
            EXPECT_EQ(Q(block->NOM()), (*it)->text(0)) << PathText(*path);
        }
    }
    std::string DocumentBytes() { return workspace_->Document().SaveToBytes(); }
    bool Enabled(const char* action) {
        frame_->UpdateMainMenuAction();
        return frame_->Action(QString::fromLatin1(action))->isEnabled();
    }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TDescriptFrame> frame_;
};

TEST_F(DescriptFrameTest, CreateNameDefineAndDeleteThroughTheWidgets) {
    EXPECT_EQ(frame_->TrialTypeBox()->count(), 2);
    frame_->NewTrialType();
    EXPECT_TRUE(frame_->NamingMode());
    EXPECT_EQ(frame_->NameLabel()->text(), "[ Nouvelle Séquence Type ]");
    EXPECT_EQ(TreeTexts(), (QStringList{"BLOC - DEBUT", "BLOC - NORMAL", "BLOC - FIN"}));

    // An empty name keeps the box in naming mode; Enter commits a typed one.
    QLineEdit* edit = frame_->TrialTypeBox()->lineEdit();
    edit->clear();
    EXPECT_FALSE(frame_->CommitName());
    EXPECT_TRUE(frame_->NamingMode());
    QTest::keyClicks(edit, "Saisie");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(frame_->NamingMode());
    EXPECT_EQ(Root().ST().Items(2).NOM(), "Saisie");
    EXPECT_EQ(frame_->TrialTypeBox()->itemText(2), "Saisie");
    EXPECT_EQ(frame_->NameLabel()->text(), "[ Saisie ]");

    // Define the NORMAL block as a FOR loop through the dialog. What cannot compile
    // (an empty bound, a real counter) is refused and the dialog stays open.
    SelectNode("BLOC - NORMAL");
    bool stayedOpen = false;
    QTimer::singleShot(0, frame_.get(), [this, &stayedOpen] {
        TDefinirBlocForm* form = frame_->DefinitionForm();
        form->KindCombo()->setCurrentIndex(1);
        form->findChild<QComboBox*>("PourComboBox")->setEditText("Seuil");
        form->findChild<QLineEdit*>("AllantDeEdit")->setText("1");
        form->findChild<QLineEdit*>("ForAEdit")->setText("10");
        form->accept();
        stayedOpen = form->isVisible();
        form->findChild<QComboBox*>("PourComboBox")->setEditText("Compteur");
        form->findChild<QLineEdit*>("ForAEdit")->clear();
        form->accept();
        stayedOpen = stayedOpen && form->isVisible();
        form->findChild<QLineEdit*>("ForAEdit")->setText("10");
        form->accept();
    });
    frame_->DefineBlock();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(dialogs_.errors.size(), 2);
    EXPECT_TRUE(dialogs_.errors[0].contains("doit être un canal entier")) << dialogs_.errors[0].toStdString();
    EXPECT_TRUE(dialogs_.errors[1].contains("La valeur de fin de la boucle FOR")) << dialogs_.errors[1].toStdString();
    EXPECT_EQ(TreeTexts(), (QStringList{"BLOC - DEBUT", "Pour Compteur allant de 1 à 10", "BLOC - FIN"}));
    TXMLBLOCType block = Root().ST().Items(2).BLOC().Items(1);
    EXPECT_EQ(block.ADBASICCODE1(), "FOR Compteur = 1 TO 10");
    EXPECT_EQ(block.ADBASICCODE2(), "NEXT Compteur");

    // The only block between the bound ones cannot go; a fourth one makes it possible.
    EXPECT_FALSE(Enabled("SuppBlocAction"));
    frame_->InsertBlockAfter();
    EXPECT_EQ(TreeTexts(),
              (QStringList{"BLOC - DEBUT", "Pour Compteur allant de 1 à 10", "BLOC - NORMAL", "BLOC - FIN"}));
    SelectNode("Pour Compteur allant de 1 à 10");
    EXPECT_TRUE(Enabled("SuppBlocAction"));
    dialogs_.answers.push_back(QMessageBox::Yes);
    frame_->DeleteBlock();
    EXPECT_EQ(dialogs_.asked, QStringList{"Etes-vous certain de vouloir supprimer ce bloc ?"});
    EXPECT_EQ(Root().ST().Items(2).BLOC().Count(), 3);

    // Delete the trial type.
    frame_->DeleteTrialType();
    EXPECT_EQ(Root().ST().Count(), 2);
    EXPECT_EQ(frame_->TrialTypeBox()->count(), 2);
    EXPECT_TRUE(frame_->Tree()->topLevelItemCount() == 0);
    EXPECT_FALSE(Enabled("RenSTAction"));
}

TEST_F(DescriptFrameTest, RenamingFollowsTheTrialsAndRefusesFileUnsafeNames) {
    frame_->TrialTypeBox()->setCurrentIndex(0);
    frame_->SelectTrialType(0);
    frame_->RenameTrialType();
    frame_->TrialTypeBox()->setEditText("../ailleurs");
    EXPECT_FALSE(frame_->CommitName());
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].contains("ne doit pas contenir \"/\""));
    EXPECT_TRUE(frame_->NamingMode());
    frame_->TrialTypeBox()->setEditText("PERTURBATION");
    EXPECT_FALSE(frame_->CommitName());
    ASSERT_EQ(dialogs_.errors.size(), 2);
    EXPECT_TRUE(dialogs_.errors[1].contains("est déjà pris par la séquence type \"Perturbation\""));
    EXPECT_TRUE(frame_->NamingMode());
    frame_->TrialTypeBox()->setEditText("Calme");
    EXPECT_TRUE(frame_->CommitName());
    EXPECT_EQ(Root().SESSION().Items(0).ESSAI().Items(0).NOMST(), "Calme");
    EXPECT_EQ(Root().SUJET().Items(1).SESSION().Items(1).ESSAI().Items(0).NOMST(), "Calme");
}

// Escape after a refused name gives the trial type back its name in the box.
TEST_F(DescriptFrameTest, EscapeRestoresTheNameAfterARefusal) {
    frame_->TrialTypeBox()->setCurrentIndex(1);
    frame_->SelectTrialType(1);
    frame_->RenameTrialType();
    frame_->TrialTypeBox()->setEditText("a/b");
    EXPECT_FALSE(frame_->CommitName());
    EXPECT_EQ(frame_->TrialTypeBox()->currentText(), "a/b");
    QTest::keyClick(frame_->TrialTypeBox()->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(frame_->NamingMode());
    EXPECT_EQ(frame_->TrialTypeBox()->currentText(), "Perturbation");
    EXPECT_EQ(frame_->NameLabel()->text(), "[ Perturbation ]");
    EXPECT_EQ(Root().ST().Items(1).NOM(), "Perturbation");
}

// The tree and the function area always show the trial type of the box: a new one
// shows no panels of the one before; a renamed one keeps its block and panels.
TEST_F(DescriptFrameTest, TheViewFollowsTheTrialTypeOfTheBox) {
    frame_->SelectTrialType(1);
    SelectNode("BLOC - NORMAL");
    ASSERT_FALSE(frame_->FunctionArea()->Panels().empty());
    frame_->NewTrialType();
    EXPECT_TRUE(frame_->FunctionArea()->Panels().empty());
    EXPECT_TRUE(frame_->CommitName());

    frame_->TrialTypeBox()->setCurrentIndex(1);
    frame_->SelectTrialType(1);
    SelectNode("BLOC - NORMAL");
    const size_t panels = frame_->FunctionArea()->Panels().size();
    frame_->RenameTrialType();
    frame_->TrialTypeBox()->setEditText("Autre nom");
    EXPECT_TRUE(frame_->CommitName());
    EXPECT_EQ(frame_->CurrentBlock().NOM(), "BLOC - NORMAL");
    EXPECT_EQ(frame_->FunctionArea()->Panels().size(), panels);

    // By places, the view survives a reload of the document.
    const TDescriptFrame::TViewState view = frame_->ViewState();
    workspace_->Document().SaveAs(Dir() + "copie.dcm");
    frame_->LoadPage();
    EXPECT_TRUE(frame_->CurrentTrialType().IsNull());
    frame_->RestoreView(view);
    EXPECT_EQ(frame_->CurrentTrialType().NOM(), "Autre nom");
    EXPECT_EQ(frame_->CurrentBlock().NOM(), "BLOC - NORMAL");
    EXPECT_EQ(frame_->TrialTypeBox()->currentText(), "Autre nom");
}

// A panel dragged into the tree through its empty part is taken at once, so that
// it can go on to a node.
TEST_F(DescriptFrameTest, ADragEnteringTheTreeAnywhereIsTaken) {
    frame_->SelectTrialType(1);
    SelectNode("BLOC - NORMAL");
    QTest::qWait(50);
    ASSERT_FALSE(frame_->FunctionArea()->Panels().empty());
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-pexaro-fonction"),
                 TActStimTrait::DragData(frame_->FunctionArea()->Panels()[0]->Path()));
    QWidget* viewport = frame_->Tree()->viewport();
    const QPoint empty(viewport->width() / 2, viewport->height() - 5);
    ASSERT_EQ(frame_->Tree()->itemAt(empty), nullptr);
    QDragEnterEvent enter(empty, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent overEmpty(empty, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overEmpty);
    EXPECT_FALSE(overEmpty.isAccepted());
    const QPoint node = frame_->Tree()->visualItemRect(frame_->Tree()->topLevelItem(0)).center();
    QDragMoveEvent overNode(node, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overNode);
    EXPECT_TRUE(overNode.isAccepted());
}

// The page says what to do where it would otherwise look empty, and a double click
// on a block defines it.
TEST_F(DescriptFrameTest, HintsAndDoubleClickOnABlock) {
    auto* hint = frame_->FunctionArea()->findChild<QLabel*>("IndicationLabel");
    frame_->SelectTrialType(0);
    EXPECT_TRUE(hint->isVisibleTo(frame_.get()));
    EXPECT_EQ(hint->text(), "Choisissez un bloc dans l'arbre pour voir ses fonctions.");
    frame_->NewTrialType();
    ASSERT_TRUE(frame_->CommitName());
    SelectNode("BLOC - NORMAL");
    EXPECT_TRUE(hint->text().startsWith("Ce bloc ne contient aucune fonction : un clic droit"));
    EXPECT_TRUE(hint->isVisibleTo(frame_.get()));
    frame_->AddFunction("A");
    EXPECT_FALSE(hint->isVisibleTo(frame_.get()));

    bool opened = false;
    QTimer::singleShot(0, frame_.get(), [this, &opened] {
        opened = frame_->DefinitionForm()->isVisible();
        frame_->DefinitionForm()->reject();
    });
    emit frame_->Tree()->itemDoubleClicked(frame_->Tree()->currentItem(), 0);
    EXPECT_TRUE(opened);
}

TEST_F(DescriptFrameTest, ToolsMenuFollowsTheSameRulesAsThePopups) {
    QMenu* tools = frame_->ToolsMenu();
    ASSERT_NE(tools, nullptr);
    QStringList captions;
    for (QAction* a : tools->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"Nouvelle Séquence Type", "Renommer cette Séquence Type",
                                     "Supprimer cette Séquence Type", "Copier cette Séquence Type",
                                     "Remplacer cette Séquence Type par la Séquence Type copiée",
                                     "Vue globale de cette Séquence Type...", "-", "Définir ce Bloc",
                                     "Supprimer ce Bloc", "Inserer un Bloc avant", "Insérer un Bloc après",
                                     "Inclure un Bloc", "Copier ce Bloc", "Coller le Bloc", "-", "Ajouter une Action",
                                     "Ajouter un Traitement", "Ajouter un Stimulus", "Editer ..."}));
    emit tools->aboutToShow();
    EXPECT_FALSE(frame_->Action("CopyBlocAction")->isEnabled());
    frame_->SelectTrialType(1);
    SelectNode("BLOC - DEBUT");
    emit tools->aboutToShow();
    EXPECT_TRUE(frame_->Action("CopyBlocAction")->isEnabled());
    EXPECT_FALSE(frame_->Action("DefBlocAction")->isEnabled());
    EXPECT_FALSE(frame_->Action("InsertBlocBeforeAction")->isEnabled());
}

TEST_F(DescriptFrameTest, CopiedBlockPastedOntoNormalBecomesItAndOntoDebutOnlyAddsContent) {
    frame_->SelectTrialType(1);
    SelectNode("Pour i allant de 1 à 10");
    frame_->CopyBlock();
    EXPECT_TRUE(Enabled("PasteBlocAction"));
    SelectNode("BLOC - NORMAL");
    frame_->PasteBlock();
    EXPECT_FALSE(Enabled("PasteBlocAction"));  // pasted once
    TXMLBLOCType normal = Root().ST().Items(1).BLOC().Items(2);
    EXPECT_EQ(normal.NOM(), "Pour i allant de 1 à 10");
    EXPECT_EQ(normal.FONCTION().Count(), 2);  // its own stay in front
    EXPECT_EQ(normal.BLOC().Items(0).NOM(), "Si Force est > à Seuil");
}

// Tree nodes and panels carry places, written as paths, never elements.
TEST_F(DescriptFrameTest, NodesAndPanelsCarryPaths) {
    frame_->SelectTrialType(1);
    QStringList paths;
    for (QTreeWidgetItemIterator it(frame_->Tree()); *it; ++it)
        paths << (*it)->data(0, Qt::UserRole).toString();
    EXPECT_EQ(paths, (QStringList{"1/0", "1/1", "1/1/0", "1/2", "1/3"}));
    ExpectTreeMirrorsTheDocument();
    SelectNode("Si Force est > à Seuil");
    EXPECT_EQ(PathText(frame_->CurrentBlockPath()), "1/1/0");
    EXPECT_EQ(PanelPaths(), (std::vector<std::string>{"1/1/0:0", "1/1/0:1"}));
    EXPECT_EQ(frame_->InstanceOf(Panels()[1]).TITRE(), "Moyenne glissante");
    // A drag carries its panel's place; anything else is no panel of the area.
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-pexaro-fonction"), TActStimTrait::DragData(Panels()[1]->Path()));
    EXPECT_EQ(frame_->FunctionArea()->DraggedPanel(&mime), Panels()[1].data());
    for (const char* other : {"1/1/0:2", "0/1:0", "0x5581a3c0", ""}) {
        mime.setData(QStringLiteral("application/x-pexaro-fonction"), other);
        EXPECT_EQ(frame_->FunctionArea()->DraggedPanel(&mime), nullptr) << other;
    }
}

// The trial type shown is deleted: its panels, still alive until the event loop
// turns, stand for nothing, and every action on them or on the page does nothing
// rather than touch freed elements.
TEST_F(DescriptFrameTest, ActingAfterDeletingTheTrialTypeIsHarmless) {
    frame_->SelectTrialType(1);
    SelectNode("Si Force est > à Seuil");
    QPointer<TActStimTrait> panel = Panels()[0];
    QPointer<TActStimTrait> other = Panels()[1];
    frame_->CopyBlock();
    frame_->DeleteTrialType();
    ASSERT_EQ(Root().ST().Count(), 1);
    const std::string after = DocumentBytes();
    ASSERT_TRUE(panel);
    frame_->DeleteFunction(panel);
    frame_->EditFunction(panel);
    frame_->BindChannel(panel, true, 0, "temps");
    frame_->AssignFunction(panel, "TestEdit");
    frame_->Reorder(other, panel);
    frame_->CopyFunctionToBlock(panel, TBlockPath{0, {0}}, true);
    frame_->SetCurrentFunction(panel);
    frame_->DefineBlock();
    frame_->InsertBlockBefore();
    frame_->InsertBlockAfter();
    frame_->IncludeBlock();
    frame_->DeleteBlock();
    frame_->PasteBlock();
    frame_->AddFunction("A");
    frame_->RenameTrialType();
    frame_->CopyTrialType();
    frame_->PasteTrialType();
    EXPECT_FALSE(frame_->NamingMode());
    QTest::qWait(20);
    EXPECT_FALSE(panel);
    EXPECT_EQ(DocumentBytes(), after);
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(" | ").toStdString();
    EXPECT_TRUE(dialogs_.asked.isEmpty());

    // The trial type that was second is now first, and the page works on it.
    frame_->TrialTypeBox()->setCurrentIndex(0);
    frame_->SelectTrialType(0);
    ExpectTreeMirrorsTheDocument();
    SelectNode("BLOC - NORMAL");
    frame_->AddFunction("T");
    EXPECT_EQ(PanelPaths(), (std::vector<std::string>{"0/1:0", "0/1:1"}));
    frame_->PasteBlock();  // the copy taken before the deletion: its instances come after
    EXPECT_EQ(Root().ST().Items(0).BLOC().Items(1).FONCTION().Count(), 4);
    EXPECT_EQ(PanelPaths(), (std::vector<std::string>{"0/1:0", "0/1:1", "0/1:2", "0/1:3"}));
    EXPECT_EQ(frame_->InstanceOf(Panels()[3]).TITRE(), "Moyenne glissante");
}

// After each change of the blocks or instances, the tree and the panels show the
// places as they now are.
TEST_F(DescriptFrameTest, BlockAndInstanceChangesRebuildThePathsShown) {
    frame_->SelectTrialType(1);
    SelectNode("Pour i allant de 1 à 10");
    frame_->InsertBlockBefore();
    EXPECT_EQ(PathText(frame_->CurrentBlockPath()), "1/1");
    ExpectTreeMirrorsTheDocument();
    SelectNode("Si Force est > à Seuil");
    EXPECT_EQ(PanelPaths(), (std::vector<std::string>{"1/2/0:0", "1/2/0:1"}));
    frame_->IncludeBlock();
    EXPECT_EQ(PathText(frame_->CurrentBlockPath()), "1/2/0/0");
    ExpectTreeMirrorsTheDocument();

    // The first of the top-level blocks between the bound ones goes: the others move up.
    SelectNode("BLOC - NORMAL");  // the one just inserted, the first of that label
    EXPECT_EQ(PathText(frame_->CurrentBlockPath()), "1/1");
    dialogs_.answers.push_back(QMessageBox::Yes);
    frame_->DeleteBlock();
    EXPECT_TRUE(frame_->CurrentBlockPath().IsNull());
    EXPECT_TRUE(Panels().empty());
    ExpectTreeMirrorsTheDocument();
    EXPECT_EQ(TreeTexts(), (QStringList{"BLOC - DEBUT", "Pour i allant de 1 à 10", "  Si Force est > à Seuil",
                                        "    BLOC - NORMAL", "BLOC - NORMAL", "BLOC - FIN"}));

    // The first instance of a block goes: the panel below it takes its place at once.
    SelectNode("Si Force est > à Seuil");
    QPointer<TActStimTrait> first = Panels()[0];
    QPointer<TActStimTrait> second = Panels()[1];
    frame_->DeleteFunction(first);
    EXPECT_TRUE(first->Path().IsNull());
    EXPECT_EQ(PathText(second->Path()), "1/1/0:0");
    EXPECT_EQ(frame_->InstanceOf(second).TITRE(), "Moyenne glissante");
    frame_->DeleteFunction(first);  // a second click on the panel on its way out does nothing
    EXPECT_EQ(Root().ST().Items(1).BLOC().Items(1).BLOC().Items(0).FONCTION().Count(), 1);
    QTest::qWait(150);
    EXPECT_FALSE(first);
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(" | ").toStdString();

    // Moved to another block: the panels of the block are rebuilt.
    frame_->CopyFunctionToBlock(second, TBlockPath{1, {0}}, true);
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(Root().ST().Items(1).BLOC().Items(0).FONCTION().Items(0).TITRE(), "Moyenne glissante");
}

// The document changed behind the page (as another page or an undo would): a node
// or a panel whose place leads nowhere is refused with a French message, and the
// page shows the document as it is.
TEST_F(DescriptFrameTest, AStaleNodeOrPanelIsRefusedAndThePageShownAgain) {
    frame_->SelectTrialType(1);
    SelectNode("Pour i allant de 1 à 10");
    pexaro::DeleteBlock(Root().ST().Items(1).BLOC().Items(1).BLOC().Items(0));
    SelectNode("Si Force est > à Seuil");  // still in the tree
    EXPECT_TRUE(Panels().empty());
    QTest::qWait(20);
    EXPECT_EQ(dialogs_.errors,
              QStringList{"Ce bloc n'est plus dans la séquence type \"Perturbation\" : il a été supprimé ou déplacé."});
    EXPECT_EQ(TreeTexts(), (QStringList{"BLOC - DEBUT", "Pour i allant de 1 à 10", "BLOC - NORMAL", "BLOC - FIN"}));
    ExpectTreeMirrorsTheDocument();
    EXPECT_EQ(frame_->CurrentTrialTypeIndex(), 1);
    EXPECT_TRUE(frame_->CurrentBlockPath().IsNull());

    // An instance removed behind the page: its block stays shown, with its panels as they are.
    SelectNode("BLOC - NORMAL");
    ASSERT_EQ(Panels().size(), 2u);
    DeleteFunctionInstance(Root().ST().Items(1).BLOC().Items(2).FONCTION().Items(1), false);
    const std::string before = DocumentBytes();
    frame_->BindChannel(Panels()[1], true, 0, "temps");
    frame_->EditFunction(Panels()[1]);  // one message for the one cause
    QTest::qWait(20);
    ASSERT_EQ(dialogs_.errors.size(), 2);
    EXPECT_EQ(dialogs_.errors[1],
              "Cette fonction n'est plus dans le bloc \"BLOC - NORMAL\" : elle a été supprimée ou déplacée.");
    EXPECT_EQ(DocumentBytes(), before);
    EXPECT_EQ(PathText(frame_->CurrentBlockPath()), "1/2");
    EXPECT_EQ(PanelPaths(), (std::vector<std::string>{"1/2:0"}));

    // The trial type itself deleted behind the page.
    pexaro::DeleteTrialType(Root(), Root().ST().Items(1), TTrialTypeFiles{Dir(), '9', 1});
    frame_->AddFunction("A");
    QTest::qWait(20);
    ASSERT_EQ(dialogs_.errors.size(), 3);
    EXPECT_EQ(dialogs_.errors[2],
              "Cette séquence type n'est plus dans le document : elle a été supprimée ou remplacée.");
    EXPECT_EQ(frame_->TrialTypeBox()->count(), 1);
    EXPECT_EQ(frame_->CurrentTrialTypeIndex(), -1);
    EXPECT_EQ(frame_->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(Root().ST().Items(0).BLOC().Items(1).FONCTION().Count(), 1);
}

// Save As reads the document again: the page's places still lead to the same
// blocks and instances of the new document.
TEST_F(DescriptFrameTest, PlacesOutliveAReloadOfTheDocument) {
    frame_->SelectTrialType(1);
    SelectNode("Si Force est > à Seuil");
    QPointer<TActStimTrait> panel = Panels()[1];
    workspace_->Document().SaveAs(Dir() + "copie.dcm");
    frame_->BindChannel(panel, true, 0, "temps");
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join(" | ").toStdString();
    EXPECT_EQ(Root().ST().Items(1).BLOC().Items(1).BLOC().Items(0).FONCTION().Items(1).ENTREE().Items(0).NOM(),
              "temps");
}

}  // namespace
}  // namespace pexaro::gui
