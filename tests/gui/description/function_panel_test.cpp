#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include "core/base/files.h"
#include "core/hardware/channel_edit.h"
#include "core/model/root.h"
#include "core/workspace/workspace.h"
#include "gui/common/function_menus.h"
#include "gui/description/descript_frame.h"
#include "gui/description/function_area.h"
#include "gui/description/function_panel.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

// The description page with the test plug-ins as the Action library and a template
// of our own for one of them.
class FunctionPanelTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        const std::string document = CopyExperience("demo.dcm");
        ForceDirectories(Dir() + "inf");
        WriteFileAtomic(Dir() + "inf/TestEdit.inf",
                        "[CONFIG]\nCODE=1\n[CODE]\nC1=XX_SORTIE1_XX = XX_ENTREE1_XX * XX_PARAM1_XX\n");
        TSettings settings = FreshSettings();
        settings.RepActions = PEXARO_TEST_PLUGIN_DIR;
        settings.RepFonctions = Dir();
        settings.RepFichiersInf = Dir() + "inf/";
        OpenWorkspace(settings, document);
        frame_ = std::make_unique<TDescriptFrame>(*workspace_, events_);
        menus_ = std::make_unique<TFunctionMenus>(frame_.get());
        frame_->SetFunctionMenus(menus_.get());
        frame_->resize(900, 600);
        frame_->show();
        frame_->LoadPage();
        frame_->SelectTrialType(0);
        const auto items = frame_->Tree()->findItems("BLOC - NORMAL", Qt::MatchExactly | Qt::MatchRecursive);
        frame_->Tree()->setCurrentItem(items.first());
    }
    TXMLBLOCType Block() { return frame_->CurrentBlock(); }
    TXMLFONCTIONType Instance(TActStimTrait* panel) { return frame_->InstanceOf(panel); }
    std::vector<QPointer<TActStimTrait>> Panels() { return frame_->FunctionArea()->Panels(); }
    int Labels(TActStimTrait* panel, const char* prefix) {
        int n = 0;
        for (QLabel* l : panel->findChildren<QLabel*>())
            if (l->objectName().startsWith(QLatin1String(prefix)) && !l->isHidden()) ++n;
        return n;
    }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TDescriptFrame> frame_;
    std::unique_ptr<TFunctionMenus> menus_;
};

TEST_F(FunctionPanelTest, AssignedPluginGivesTheInstanceItsBindingsAndCode) {
    frame_->AddFunction("A");
    ASSERT_EQ(Panels().size(), 2u);  // the demo's transfer, then the new one
    TActStimTrait* panel = Panels().back();
    EXPECT_EQ(Labels(panel, "Entree") + Labels(panel, "Sortie"), 0);
    EXPECT_EQ(panel->height(), TActStimTrait::kBaseHeight);

    frame_->AssignFunction(panel, "TestEdit");
    TXMLFONCTIONType f = Instance(panel);
    EXPECT_EQ(f.FICHIER(), "TestEdit");
    EXPECT_EQ(f.ENTREE().Count(), 2);
    EXPECT_EQ(f.SORTIE().Count(), 1);
    EXPECT_EQ(f.PARAM().Count(), 3);
    QTest::qWait(50);  // the labels of the earlier layout go at the next event loop turn
    EXPECT_EQ(Labels(panel, "Entree"), 2);
    EXPECT_EQ(Labels(panel, "Sortie"), 1);
    EXPECT_EQ(f.ADBASIC().CODE().Items(0).TEXT(), "EMG = Force * 10");

    // Binding through the channel menu: "temps" is a channel like the others.
    frame_->BindChannel(panel, true, 0, "temps");
    EXPECT_EQ(f.ENTREE().Items(0).NOM(), "temps");
    EXPECT_EQ(f.ADBASIC().CODE().Items(0).TEXT(), "EMG = temps * 10");
    EXPECT_TRUE(panel->toolTip().startsWith("TestEdit\nEMG = temps * 10"));
}

// The hardware page renames a channel and says so; the description page, which
// knows nothing of it, shows the new name on the panels bound to it, still on
// the trial type and block the user left.
TEST_F(FunctionPanelTest, ARenamedChannelReachesThePanelsThroughTheEvents) {
    frame_->AddFunction("A");
    frame_->AssignFunction(Panels().back(), "TestEdit");
    int force = -1;
    for (int i = 0; i < Root().EAN().Count(); ++i)
        if (Root().EAN().Items(i).NOM() == "Force") force = i;
    ASSERT_GE(force, 0);
    TChannelFields fields = ReadChannelFields(Root(), TChannelKind::EAN, force, TNumberFormat());
    fields.Nom = "Effort";
    const TSettings& s = workspace_->Settings();
    ModifyChannel(Root(), TChannelKind::EAN, force, fields,
                  TChannelContext{s.NbProcess, s.NumProcess, workspace_->Expander(), s.SystemType, TNumberFormat()});
    emit events_.ChannelsChanged();
    QTest::qWait(50);
    ASSERT_EQ(Panels().size(), 2u);  // the page is still on the block the user left
    QStringList shown;
    for (QLabel* l : Panels().back()->findChildren<QLabel*>())
        if (l->objectName().startsWith("Entree") && !l->isHidden()) shown << l->text();
    EXPECT_TRUE(shown.join(' ').contains("Effort")) << shown.join(' ').toStdString();
    EXPECT_FALSE(shown.join(' ').contains("Force")) << shown.join(' ').toStdString();
}

TEST_F(FunctionPanelTest, MissingPluginIsReportedAndTheInstanceKeepsItsBindings) {
    frame_->AddFunction("T");
    TActStimTrait* panel = Panels().back();
    frame_->AssignFunction(panel, "Absent");
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].startsWith("La DLL suivante est introuvable \"")) << dialogs_.errors[0].toStdString();
    EXPECT_EQ(Instance(panel).ENTREE().Count(), 0);
}

TEST_F(FunctionPanelTest, PanelsReorderByDropAndFunctionNumbersFollow) {
    for (int i = 0; i < 2; ++i) frame_->AddFunction("A");
    Instance(Panels()[1]).SetTITRE("deuxieme");
    Instance(Panels()[2]).SetTITRE("troisieme");
    frame_->Reorder(Panels()[2], Panels()[0]);  // the third dropped on the first
    std::vector<std::string> titles;
    for (TXMLFONCTIONType f : Block().FONCTION()) titles.push_back(f.TITRE());
    EXPECT_EQ(titles, (std::vector<std::string>{"troisieme", "Enregistrement", "deuxieme"}));
    frame_->Reorder(Panels()[0], nullptr);  // below the panels: to the end
    EXPECT_EQ(Block().FONCTION().Items(2).TITRE(), "troisieme");
    ASSERT_EQ(Panels().size(), 3u);
}

// Labels never cover the kind icon, the title, the function or the tools, nor
// each other.
TEST_F(FunctionPanelTest, LabelsStandBelowTheHeaderWithoutOverlapping) {
    frame_->AddFunction("A");
    TActStimTrait* panel = Panels().back();
    frame_->AssignFunction(panel, "TestEdit");  // two inputs, one output
    QTest::qWait(50);
    const QLabel* title = panel->findChild<QLabel*>("FichierLabel");
    std::vector<QRect> inputs;
    for (QLabel* l : panel->findChildren<QLabel*>())
        if (l->objectName().startsWith("Entree") && !l->isHidden()) inputs.push_back(l->geometry());
    ASSERT_EQ(inputs.size(), 2u);
    for (const QRect& r : inputs) EXPECT_GE(r.top(), title->geometry().bottom()) << r.top();
    EXPECT_FALSE(inputs[0].intersects(inputs[1]));
}

// The title editor as a real window system delivers a double click: press,
// release, double click, release. It stays open; Enter writes the title, Escape
// leaves it as it was.
TEST_F(FunctionPanelTest, ADoubleClickOpensTheTitleEditorAndKeepsItOpen) {
    QTest::qWait(50);  // panels show at the next turn of the event loop
    TActStimTrait* panel = Panels().front();
    ASSERT_TRUE(panel->isVisible());
    auto* edit = panel->findChild<QLineEdit*>("TitreEdit");
    const QPointF at(panel->width() / 2.0, panel->height() - 10.0);
    const QPointF global = panel->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), "Enregistrement");
    edit->selectAll();
    QTest::keyClicks(edit, "Nouveau titre");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(Instance(panel).TITRE(), "Nouveau titre");

    QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &twice);
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, "perdu");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(Instance(panel).TITRE(), "Nouveau titre");
}

// Without a stimulus file there is nothing to ask about.
TEST_F(FunctionPanelTest, AStimulusWithoutFileIsDeletedWithoutAQuestion) {
    frame_->AddFunction("S");
    frame_->DeleteFunction(Panels().back());
    EXPECT_TRUE(dialogs_.asked.isEmpty());
    EXPECT_EQ(Block().FONCTION().Count(), 1);
}

TEST_F(FunctionPanelTest, DeletingAStimulusAsksAboutItsFileAndTheLateRemovalIsSafe) {
    WriteFileAtomic(Dir() + "stim.dat", "x");
    frame_->AddFunction("S");
    TActStimTrait* panel = Panels().back();
    Instance(panel).SetFICHIER("stim.dat");
    dialogs_.answers.push_back(QMessageBox::No);
    frame_->DeleteFunction(panel);
    EXPECT_EQ(dialogs_.asked, QStringList{"Souhaitez-vous également supprimer le fichier stimulus stim.dat  ?"});
    EXPECT_TRUE(FileExists(Dir() + "stim.dat"));
    EXPECT_EQ(Block().FONCTION().Count(), 1);
    // Another block is shown before the delayed removal: the removal must leave it alone.
    frame_->Tree()->setCurrentItem(frame_->Tree()->topLevelItem(0));
    QTest::qWait(150);
    EXPECT_TRUE(frame_->FunctionArea()->Panels().size() <= 1u);
}

TEST_F(FunctionPanelTest, CopyAndMoveToAnotherBlockAndStimuliStay) {
    TXMLBLOCType debut = frame_->CurrentTrialType().BLOC().Items(0);
    const TBlockPath debutPath{0, {0}};
    frame_->CopyFunctionToBlock(Panels()[0], debutPath, false);
    EXPECT_EQ(debut.FONCTION().Count(), 2);  // its InitCanal, then the copy
    EXPECT_EQ(Block().FONCTION().Count(), 1);
    frame_->CopyFunctionToBlock(Panels()[0], debutPath, true);
    EXPECT_EQ(debut.FONCTION().Count(), 3);
    EXPECT_EQ(Block().FONCTION().Count(), 0);

    frame_->AddFunction("S");
    frame_->CopyFunctionToBlock(Panels().back(), debutPath, true);
    EXPECT_EQ(dialogs_.errors, QStringList{"Un Stimulus ne peut être ni déplacé ni copié dans un autre bloc."});
    EXPECT_EQ(Block().FONCTION().Count(), 1);
}

TEST_F(FunctionPanelTest, PanelGrowsWithItsLabels) {
    struct TCase {
        int inputs, outputs, labelHeight, height;
    };
    // The labels share the band below the 40-pixel header, a label's height each
    // and one more of margin.
    for (const TCase& c : {TCase{0, 0, 16, 80}, TCase{1, 0, 16, 80}, TCase{2, 0, 16, 100}, TCase{3, 0, 16, 120},
                           TCase{4, 0, 16, 120}, TCase{0, 5, 16, 140}, TCase{6, 6, 16, 160}, TCase{2, 1, 20, 100}})
        EXPECT_EQ(TActStimTrait::HeightFor(c.inputs, c.outputs, c.labelHeight), c.height)
            << c.inputs << "/" << c.outputs;
}

}  // namespace
}  // namespace pexaro::gui
