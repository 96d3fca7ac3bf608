// The stimuli editor and its shape window, driven through
// their widgets on a copy of the demo experiment.
#include "gui/stimuli/stimuli_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <qcustomplot.h>

#include "core/base/files.h"
#include "core/description/paths.h"
#include "core/model/root.h"
#include "core/stimuli/stimuli.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/description/descript_frame.h"
#include "gui/description/function_area.h"
#include "gui/description/function_panel.h"
#include "gui/stimuli/stimuli_appl_form.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

namespace fs = std::filesystem;

// Fixture on a copy of the demo experiment, so tests that rewrite, truncate or delete
// Stimuli/Perturbation.dat touch only the copy. dialogs_ takes the answers, file names and colours
// that the tests queue for the form's dialogs, and records the errors and questions those dialogs
// show.
class StimuliFormTest : public pexaro::test::WorkspaceTest {
protected:
    // The copy must exist before OpenWorkspace, since demo.dcm is opened from Dir() and stimulus
    // paths are resolved there.
    void SetUp() override {
        WorkspaceTest::SetUp();
        fs::copy(std::string(PEXARO_SOURCE_DIR) + "/examples/demo", Dir(), fs::copy_options::recursive);
        OpenWorkspace(FreshSettings(), Dir() + "demo.dcm");
    }
    // Builds the editor's context from the open document. TrialType 1 is the trial type that uses
    // Stimuli/Perturbation.dat (0 is "Repos", see the SaveAs test), and ExperimentDir is the base
    // that relative stimulus file names resolve against.
    TStimuliContext Context() {
        TStimuliContext c;
        c.Root = Root();
        c.Info = Root().BuildChannelInfo(workspace_->Settings().NbProcess, workspace_->Settings().NumProcess);
        c.Feg = Root().EXPERIENCE().FEG();
        c.TrialType = 1;
        c.ExperimentDir = Dir();
        return c;
    }
    // Texts in list order, so a comparison with a whole QStringList also checks the order.
    static QStringList Items(QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
    static QStringList Items(QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        return texts;
    }
    // Clears the selection first so exactly one channel ends up selected; the shape actions are
    // enabled only for a single selection. The ASSERT returns from this helper only, not from the
    // calling test.
    static void Select(TStimuliForm& form, const QString& name) {
        QListWidget* list = form.ChannelList();
        list->clearSelection();
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->setCurrentItem(items.front());
        items.front()->setSelected(true);
    }
    // Picks the channel in the chooser by its visible text, then adds it as the form's own button
    // would.
    static void AddChannel(TStimuliForm& form, const QString& name) {
        form.Chooser()->setCurrentIndex(form.Chooser()->findText(name));
        form.AddChannel();
    }
    static bool Enabled(TStimuliForm& form, const char* action) { return form.Action(action)->isEnabled(); }

    test::TFakeDialogs dialogs_;
};

// The chooser starts with no current item (index -1), and with nothing selected in the list the
// shape and import actions stay off. Opening an existing file neither marks the set modified nor
// asks anything.
TEST_F(StimuliFormTest, OpensTheDemoStimulus) {
    TStimuliForm form(Context(), {"Stimuli/Perturbation.dat", 2000, {"Moteur"}});
    EXPECT_EQ(form.windowTitle(), "Edition des Stimuli - Stimuli/Perturbation.dat");
    EXPECT_EQ(Items(form.ChannelList()), QStringList{"Moteur"});
    // Candidates without a stimulus, in table order: outputs, digital outputs, plain internal channels.
    EXPECT_EQ(Items(form.Chooser()),
              (QStringList{"Consigne", "LED", "Declencheur", "Compteur", "ForceLissee", "Repetition"}));
    EXPECT_EQ(form.Chooser()->currentIndex(), -1);
    EXPECT_EQ(form.findChild<QLineEdit*>("DureeEdit")->text(), "2000");
    EXPECT_FALSE(Enabled(form, "ApplSinusAction"));
    EXPECT_FALSE(Enabled(form, "ImportTextAction"));
    EXPECT_FALSE(form.Stimuli()->IsModified());
    EXPECT_TRUE(dialogs_.asked.isEmpty());
}

// LED is a digital output (kind "num"), so only the level and square shapes and the two imports
// apply to it.
TEST_F(StimuliFormTest, KindsEnableTheirShapesAndTwoSelectionsNone) {
    TStimuliForm form(Context(), {"Stimuli/Perturbation.dat", 2000, {"Moteur"}});
    AddChannel(form, "LED");
    EXPECT_EQ(form.Copy().Outputs, (std::vector<std::string>{"Moteur", "LED"}));
    EXPECT_FALSE(form.Chooser()->findText("LED") >= 0);
    Select(form, "LED");
    for (const char* a : {"ApplNivAction", "ApplSigCarAction", "ApplSigCarModAction", "ImportTextAction",
                          "ImportBinAction"})
        EXPECT_TRUE(Enabled(form, a)) << a;
    for (const char* a : {"ApplCsteAction", "ApplRampeAction", "ApplSinusAction"}) EXPECT_FALSE(Enabled(form, a)) << a;
    EXPECT_EQ(form.Stimuli()->FindStimulus("LED")->Kind, "num");
    if (const char* shots = std::getenv("PEXARO_SCREENSHOT_DIR")) {
        form.ApplForm()->ShowShape(TShape::ModSquare);
        form.ApplForm()->grab().save(QString::fromLocal8Bit(shots) + "/stimuli-appliquer-carre-module.png");
    }
    // 500 Hz over 2 s gives 1000 intervals, and both ends are kept: 1000 + 1 = 1001 samples.
    EXPECT_EQ(form.Stimuli()->FindStimulus("LED")->Count(), 1001u);  // 500 Hz (divisor 2) for 2000 ms
    // With two channels selected no shape applies, and the shape window loses its target.
    form.ChannelList()->selectAll();
    for (const char* a : {"ApplNivAction", "ApplSinusAction", "ImportTextAction"}) EXPECT_FALSE(Enabled(form, a)) << a;
    EXPECT_EQ(form.ApplForm()->Target(), nullptr);
    // Removing puts the channel back at the end of the chooser.
    Select(form, "LED");
    form.RemoveChannel();
    EXPECT_EQ(Items(form.Chooser()).back(), "LED");
    EXPECT_EQ(form.Copy().Outputs, std::vector<std::string>{"Moteur"});
    EXPECT_EQ(form.Stimuli()->FindStimulus("LED"), nullptr);
}

// Moteur runs at 1000 Hz, so one sample per millisecond and 2001 samples over 2000 ms. The sine
// covers samples 500 to 1500.
TEST_F(StimuliFormTest, ASineIsAppliedDrawnAndSavedOnClosing) {
    auto form = std::make_unique<TStimuliForm>(Context(), TStimulusInstanceCopy{"Stimuli/Perturbation.dat", 2000, {"Moteur"}});
    form->show();
    Select(*form, "Moteur");
    form->Action("ApplSinusAction")->trigger();
    TStimuliApplForm* appl = form->ApplForm();
    ASSERT_TRUE(appl->isVisible());
    EXPECT_EQ(appl->CurrentShape(), TShape::Sine);
    appl->Box(TShape::Sine, "de")->setText("500");
    appl->Box(TShape::Sine, "a")->setText("1500");
    appl->Box(TShape::Sine, "amplitude")->setText("2,5");  // the French separator
    appl->Box(TShape::Sine, "frequence")->setText("2");
    QTest::mouseClick(appl->findChild<QPushButton*>("AppliquerButton"), Qt::LeftButton);
    ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
    EXPECT_TRUE(form->Stimuli()->IsModified());
    ASSERT_EQ(form->Chart()->graphCount(), 1);
    EXPECT_EQ(form->Chart()->graph(0)->name(), "Moteur");
    EXPECT_EQ(form->Chart()->graph(0)->data()->size(), 2001);

    // A frequency above half the sampling rate is refused; nothing changes.
    // For review: PEXARO_SCREENSHOT_DIR receives the editor and its shape window.
    if (const char* shots = std::getenv("PEXARO_SCREENSHOT_DIR")) {
        form->Chart()->replot();
        form->grab().save(QString::fromLocal8Bit(shots) + "/stimuli-editeur.png");
        appl->grab().save(QString::fromLocal8Bit(shots) + "/stimuli-appliquer.png");
    }
    // The snapshot is taken after the accepted sine, so the refused apply is checked against that
    // result. 600 Hz is above 1000 / 2 = 500 Hz.
    const std::vector<double> before = form->Stimuli()->FindStimulus("Moteur")->Values;
    appl->Box(TShape::Sine, "frequence")->setText("600");
    EXPECT_FALSE(appl->Apply());
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].contains("moitié")) << dialogs_.errors[0].toStdString();
    EXPECT_EQ(form->Stimuli()->FindStimulus("Moteur")->Values, before);

    // The set already has a file name, so closing writes it without a save dialog.
    form->close();  // saves the modified set
    EXPECT_EQ(dialogs_.saveDialogs, 0);
    const TStimuli saved(Dir() + "Stimuli/Perturbation.dat");
    ASSERT_EQ(saved.Count(), 1u);
    const TStimulus& s = saved.Item(0);
    EXPECT_EQ(s.Name, "Moteur");
    EXPECT_EQ(saved.Duration, 2000);
    ASSERT_EQ(s.Count(), 2001u);
    // 8·atan(1) is 2π.
    const double twoPi = 8 * std::atan(1.0);
    // Worked values: sample 625 is 0.125 s after the start, 2 Hz × 0.125 s = a quarter turn, so
    // 2.5. Sample 750 is a half turn, close to 0. Sample 1501 lies past the range and keeps its
    // old value.
    EXPECT_NEAR(s.Values[500], 0, 1e-12);
    EXPECT_NEAR(s.Values[625], 2.5 * std::sin(twoPi * 2 * 0.125), 1e-12);
    EXPECT_NEAR(s.Values[750], 2.5 * std::sin(twoPi * 2 * 0.25), 1e-12);
    EXPECT_EQ(s.Values[1501], before[1501]);
}

// With no file, every candidate is offered, Moteur included: the six seen earlier plus Moteur
// makes 7.
TEST_F(StimuliFormTest, EmptyFileAsksForANameOnClosingAndDurationResizes) {
    TStimuliForm form(Context(), {"", 0, {}});
    EXPECT_EQ(form.windowTitle(), "Edition des Stimuli");
    EXPECT_EQ(form.ChannelList()->count(), 0);
    EXPECT_EQ(form.Chooser()->count(), 7);
    form.findChild<QLineEdit*>("DureeEdit")->setText("100");
    ASSERT_TRUE(form.ApplyDuration());
    EXPECT_EQ(form.Copy().Duration, 100);
    AddChannel(form, "Consigne");  // 250 Hz
    // 250 Hz over 0.1 s gives 25 intervals, so 26 samples.
    EXPECT_EQ(form.Stimuli()->FindStimulus("Consigne")->Count(), 26u);
    dialogs_.saveNames.push_back(QPath(Dir() + "Stimuli/Nouveau.dat"));
    form.show();
    form.close();
    // A set with no name asks for one once on closing. The chosen absolute path is then stored
    // relative to the experiment directory.
    EXPECT_EQ(dialogs_.saveDialogs, 1);
    EXPECT_EQ(form.Copy().File, "Stimuli/Nouveau.dat");  // named from the experiment directory
    EXPECT_EQ(TStimuli(Dir() + "Stimuli/Nouveau.dat").Item(0).Count(), 26u);
}

TEST_F(StimuliFormTest, GraphOptionsAndARefusedDuration) {
    TStimuliForm form(Context(), {"Stimuli/Perturbation.dat", 2000, {"Moteur"}});
    Select(form, "Moteur");
    ASSERT_EQ(form.Chart()->graphCount(), 1);
    // The default drawing is in steps; unticking "Escalier" switches to straight lines.
    EXPECT_EQ(form.Chart()->graph(0)->lineStyle(), QCPGraph::lsStepLeft);
    form.findChild<QCheckBox*>("EscalierCheckBox")->setChecked(false);
    EXPECT_EQ(form.Chart()->graph(0)->lineStyle(), QCPGraph::lsLine);
    form.findChild<QCheckBox*>("GrilleCheckBox")->setChecked(false);
    EXPECT_FALSE(form.Chart()->xAxis->grid()->visible());
    // Queued colour for the colour dialog that BackColorAction opens.
    dialogs_.colors.push_back(QColor(0, 0, 80));
    form.Action("BackColorAction")->trigger();
    EXPECT_EQ(form.Chart()->axisRect()->backgroundBrush().color(), QColor(0, 0, 80));

    // A duration that is no number changes nothing.
    form.findChild<QLineEdit*>("DureeEdit")->setText("12..5");
    EXPECT_FALSE(form.ApplyDuration());
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].contains("n'est pas une valeur en virgule flottante correcte"));
    EXPECT_EQ(form.Stimuli()->Duration, 2000);
    EXPECT_EQ(form.Stimuli()->FindStimulus("Moteur")->Count(), 2001u);
    EXPECT_FALSE(form.Stimuli()->IsModified());
}

TEST_F(StimuliFormTest, AMissingFileIsLookedForOrForgotten) {
    // Answering No drops the file name, so the editor starts on an empty set.
    dialogs_.answers.push_back(QMessageBox::No);
    TStimuliForm forgotten(Context(), {"Stimuli/Absent.dat", 0, {}});
    ASSERT_EQ(dialogs_.asked.size(), 1);
    EXPECT_EQ(dialogs_.asked[0], "Le fichier stimuli suivant n'existe pas : " + QPath(Dir()) +
                                     "Stimuli/Absent.dat !Souhaitez-vous redéfinir le chemin d'accès vers ce fichier ?");
    EXPECT_EQ(forgotten.Copy().File, "");

    // Answering Yes and picking a file replaces the name with the found file's relative path. The
    // set counts as modified because the instance now names another file.
    dialogs_.answers.push_back(QMessageBox::Yes);
    dialogs_.openNames.push_back(QPath(Dir() + "Stimuli/Perturbation.dat"));
    TStimuliForm found(Context(), {"Stimuli/Absent.dat", 0, {}});
    EXPECT_EQ(dialogs_.lastTitle, "Recherche d'un fichier Stimuli");
    EXPECT_EQ(found.Copy().File, "Stimuli/Perturbation.dat");
    EXPECT_TRUE(found.Stimuli()->IsModified());
    EXPECT_EQ(Items(found.ChannelList()), QStringList{"Moteur"});
}

TEST_F(StimuliFormTest, AnUnreadableFileIsReportedAndNeverOverwritten) {
    const std::string path = Dir() + "Stimuli/Perturbation.dat";
    const std::string good = ReadFileBytes(path);
    // Dropping the last 5 bytes makes the file unreadable.
    WriteFileAtomic(path, good.substr(0, good.size() - 5));
    TStimuliForm form(Context(), {"Stimuli/Perturbation.dat", 2000, {"Moteur"}});
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(dialogs_.errors[0].contains("n'est pas lisible")) << dialogs_.errors[0].toStdString();
    // The form comes up with no file name and no channel, so it holds no path to write the set
    // back to.
    EXPECT_EQ(form.Copy().File, "");
    EXPECT_EQ(form.ChannelList()->count(), 0);
}

// SaveAs keeps the old file while another trial type refers to it and deletes it otherwise.
TEST_F(StimuliFormTest, SaveAsDeletesTheOldFileOnlyWhenNoOtherTrialTypeUsesIt) {
    TStimuliContext fromRepos = Context();
    fromRepos.TrialType = 0;  // seen from "Repos", the trial type "Perturbation" uses the file
    TStimuliForm kept(fromRepos, {"Stimuli/Perturbation.dat", 2000, {"Moteur"}});
    dialogs_.saveNames.push_back(QPath(Dir() + "Copie.dat"));
    ASSERT_TRUE(kept.SaveAs());
    EXPECT_EQ(kept.Copy().File, "Copie.dat");
    EXPECT_TRUE(FileExists(Dir() + "Copie.dat"));
    EXPECT_TRUE(FileExists(Dir() + "Stimuli/Perturbation.dat"));

    // The second form is opened after the first SaveAs, which left Perturbation.dat in place; from
    // trial type 1 no other type uses it, so this SaveAs removes it.
    TStimuliForm form(Context(), {"Stimuli/Perturbation.dat", 2000, {"Moteur"}});
    dialogs_.saveNames.push_back(QPath(Dir() + "Autre.dat"));
    ASSERT_TRUE(form.SaveAs());
    EXPECT_EQ(form.Copy().File, "Autre.dat");
    EXPECT_EQ(form.windowTitle(), "Edition des Stimuli - Autre.dat");
    EXPECT_TRUE(FileExists(Dir() + "Autre.dat"));
    EXPECT_FALSE(FileExists(Dir() + "Stimuli/Perturbation.dat"));  // used by no other trial type
}



// "Editer" on the demo's Stimulus instance opens the editor; what it changes comes
// back into the instance, and its code follows.
TEST_F(StimuliFormTest, EditerOnTheDescriptionPageOpensTheEditor) {
    TDocumentEvents events;
    TDescriptFrame frame(*workspace_, events);
    frame.resize(900, 600);
    frame.show();
    frame.LoadPage();
    frame.SelectTrialType(1);
    const auto items = frame.Tree()->findItems("BLOC - NORMAL", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty());
    frame.Tree()->setCurrentItem(items.first());
    TActStimTrait* stimulus = nullptr;
    // The function panel whose instance has GENRE "S" is the stimulus one.
    for (TActStimTrait* p : frame.FunctionArea()->Panels())
        if (ResolveInstance(Root(), p->Path()).GENRE() == "S") stimulus = p;
    ASSERT_NE(stimulus, nullptr);

    bool seen = false;
    // The editor runs modally, so EditFunction returns only once it closes. The zero-delay timer
    // is queued first and fires inside the modal loop, where it drives the form and closes it. An
    // ASSERT here leaves only the lambda; `seen` then stays false and the check after EditFunction
    // fails.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TStimuliForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen = true;
        EXPECT_FALSE(frame.window()->isVisible());  // the main window is hidden meanwhile
        AddChannel(*form, "Consigne");
        Select(*form, "Consigne");
        form->ApplForm()->ShowShape(TShape::Constant);
        form->ApplForm()->Box(TShape::Constant, "amplitude")->setText("3");
        form->ApplForm()->Apply();
        form->close();
    });
    frame.EditFunction(stimulus);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(frame.window()->isVisible());
    // After closing, the instance lists Consigne as its second output with the same file and
    // duration. The document's generated code reads Consigne from the stimulus, and the saved file
    // starts Consigne at the constant 3.
    TXMLFONCTIONType f = ResolveInstance(Root(), stimulus->Path());
    EXPECT_EQ(f.FICHIER(), "Stimuli/Perturbation.dat");
    ASSERT_EQ(f.SORTIE().Count(), 2);
    EXPECT_EQ(f.SORTIE().Items(1).NOM(), "Consigne");
    EXPECT_EQ(f.DUREE(), 2000);
    EXPECT_NE(workspace_->Document().SaveToBytes().find("Consigne := (Stim_31.GetValue('Consigne'));"),
              std::string::npos);
    const TStimuli saved(Dir() + "Stimuli/Perturbation.dat");
    ASSERT_NE(saved.FindStimulus("Consigne"), nullptr);
    EXPECT_EQ(saved.FindStimulus("Consigne")->Values[0], 3);
}

}  // namespace
}  // namespace pexaro::gui
