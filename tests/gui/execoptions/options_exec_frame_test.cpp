#include "gui/execoptions/options_exec_frame.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <ostream>

#include "core/base/files.h"
#include "core/execoptions/channel_options.h"
#include "core/execoptions/file_names.h"
#include "core/execoptions/graphs.h"
#include "core/hardware/channel_edit.h"
#include "core/model/root.h"
#include "core/workspace/workspace.h"
#include "gui/common/qt_text.h"
#include "gui/execoptions/options_dialogs.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro {
// Readable failures.
void PrintTo(const TGraphFields& g, std::ostream* os) {
    *os << g.Genre << " " << g.TempsVisu << " Y" << (g.AutoY ? "auto " : " ") << g.YMin << ".." << g.YMax << " X"
        << (g.AutoX ? "auto " : " ") << g.XMin << ".." << g.XMax;
}
void PrintTo(const TCurveFields& c, std::ostream* os) { *os << c.Ordinate << "(" << c.Abscissa << ") " << c.Color; }
}  // namespace pexaro

namespace pexaro::gui {
namespace {

using Names = std::vector<std::string>;

// The page on a copy of the demo experiment whose options were taken away, so
// that the test chooses them again with the mouse, as a user of the demo would.
class OptionsExecFrameTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // Lists drop down at once, so that the click on an item lands on the item.
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        const std::string document = Dir() + "demo.dcm";
        WriteFileAtomic(document, ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm"));
        OpenWorkspace(FreshSettings(), document);
        for (TXMLSTType st : Root().ST()) {
            st.LISTECANAUXENREG().Clear();
            st.LISTECANAUXVISU().Clear();
            st.GRAPHES().Clear();
        }
        workspace_->Document().SetModified(false);
        frame_ = std::make_unique<TOptionsExecFrame>(*workspace_, events_);
        frame_->resize(1200, 700);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
        frame_->LoadPage();
    }

    QTableWidget* Channels() { return frame_->ChannelGrid(); }
    QString ChannelName(int row) { return Channels()->item(row, 2)->text(); }
    bool Marked(int row, int column) { return !Channels()->item(row, column)->icon().isNull(); }
    void ClickCell(QTableWidget* grid, int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        const QRect rect = grid->visualItemRect(grid->item(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // A right click on a row, then a click on the menu's item.
    void ChooseInChannelMenu(int row, const char* actionName) {
        const QPoint at = Channels()->visualItemRect(Channels()->item(row, 2)).center();
        QTest::mousePress(Channels()->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(Channels()->viewport(), Qt::RightButton, {}, at);
        QMenu* menu = frame_->ChannelMenu();
        // Where the platform makes no context menu event of the right click, the
        // grid's request is made as it would have made it.
        if (!menu->isVisible()) emit Channels()->customContextMenuRequested(at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(actionName));
        ASSERT_NE(action, nullptr) << actionName;
        ASSERT_TRUE(action->isEnabled()) << actionName;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    }
    // Picks an item of a combo box with the mouse: open the list, click the item.
    static void ChooseInCombo(QComboBox* combo, const QString& text) {
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        // As a hand does: the pointer leaves the place of the click that opened the
        // list (the list takes no release there), then goes to the item.
        QWidget* viewport = view->viewport();
        QTest::mouseMove(viewport, QPoint(viewport->width() - 2, viewport->height() - 2));
        QTest::mouseMove(viewport, rect.center());
        QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); })) << text.toStdString();
        ASSERT_EQ(combo->currentText(), text);
    }
    // Runs `open`, which shows a modal dialog; `work` then acts in it with the
    // mouse and ends it.
    static void InDialog(QDialog* dialog, const std::function<void()>& work, const std::function<void()>& open) {
        QTimer::singleShot(0, dialog, [dialog, work] {
            work();
            if (dialog->isVisible()) dialog->reject();
        });
        open();
    }
    // A click near the left end, where a check box has its box, a radio button its
    // circle, and a button with a drop-down its main part.
    static void Click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(10, button->width() / 2), button->height() / 2));
    }
    static void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    template <class W>
    W* Find(const char* name) {
        W* w = frame_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A graph through "Nouveau ...": kind, time, the ordinate scale fixed or
    // automatic; the time axis follows the time shown (automatic abscissa).
    void NewGraph(const QString& kind, const QString& time, bool autoY) {
        TGrapheDLGForm* d = frame_->GraphDialog();
        InDialog(d, [&] {
            ChooseInCombo(d->KindBox(), kind);
            Type(d->TimeEdit(), time);
            if (autoY) Click(d->AutoYBox());
            Click(d->AutoXBox());
            Click(d->OkButton());
        }, [&] { Click(Find<QPushButton>("NouveauGrapheButton")); });
    }
    // A curve through "Nouvelle ...": the ordinate, and a colour from the chooser.
    void NewCurve(const QString& ordinate, const QColor& color, bool byOther = false) {
        TCourbeDLGForm* d = frame_->CurveDialog();
        InDialog(d, [&] {
            EXPECT_FALSE(d->AbscissaBox()->isEnabled());
            EXPECT_EQ(d->AbscissaBox()->currentText(), "temps");
            ChooseInCombo(d->OrdinateBox(), ordinate);
            dialogs_.colors.push_back(color);
            Click(byOther ? static_cast<QAbstractButton*>(d->OtherColorButton()) : d->ColorButton());
            Click(d->OkButton());
        }, [&] { Click(Find<QPushButton>("NouvelleCourbeButton")); });
    }
    TXMLSTType ST(int i) { return Root().ST().Items(i); }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TOptionsExecFrame> frame_;
};

TEST_F(OptionsExecFrameTest, TheDemosOptionsAreChosenWithTheMouse) {
    // Repos transfers EMG, Force and Position: all are recorded and shown.
    EXPECT_EQ(frame_->TrialTypeBox()->currentText(), "Repos");
    ASSERT_EQ(Channels()->rowCount(), 3);
    EXPECT_EQ(ChannelName(0), "EMG");
    EXPECT_EQ(ChannelName(1), "Force");
    EXPECT_EQ(ChannelName(2), "Position");
    EXPECT_EQ(Channels()->item(0, 3)->text(), "2000");
    EXPECT_FALSE(Marked(1, 0));
    ClickCell(Channels(), 0, 2);
    QTest::keyClick(Channels(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(frame_->SelectedChannels(), (Names{"EMG", "Force", "Position"}));
    ChooseInChannelMenu(1, "EnregistrerAction");
    EXPECT_EQ(RecordedChannels(ST(0)), (Names{"EMG", "Force", "Position"}));
    ChooseInChannelMenu(1, "VisualiserAction");
    EXPECT_EQ(VisualisedChannels(ST(0)), (Names{"EMG", "Force", "Position"}));
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(Marked(row, 0)) << row;
        EXPECT_TRUE(Marked(row, 1)) << row;
    }
    // The selection outlives the redrawing of the marks.
    EXPECT_EQ(frame_->SelectedChannels(), (Names{"EMG", "Force", "Position"}));

    // Force and Position scroll by together, the EMG has its own oscilloscope.
    NewGraph("Défilement", "5", true);
    NewCurve("Force", QColor(255, 0, 0));
    NewCurve("Position", QColor(0, 0, 255), true);
    NewGraph("Oscillo", "1", false);
    ASSERT_EQ(frame_->GraphGrid()->rowCount(), 2);
    EXPECT_EQ(frame_->GraphGrid()->currentRow(), 1);
    NewCurve("EMG", QColor(0, 170, 0));
    EXPECT_EQ(frame_->CurveGrid()->rowCount(), 1);
    ClickCell(frame_->GraphGrid(), 0, 0);
    EXPECT_EQ(frame_->CurveGrid()->rowCount(), 2);
    EXPECT_EQ(frame_->CurveGrid()->item(1, 0)->text(), "Position");
    EXPECT_EQ(frame_->GraphGrid()->item(0, 2)->text(), "Oui");

    // Perturbation transfers Force, ForceLissee, and drives Moteur from a stimulus.
    ChooseInCombo(frame_->TrialTypeBox(), "Perturbation");
    ASSERT_EQ(Channels()->rowCount(), 3);
    EXPECT_EQ(ChannelName(1), "ForceLissee");
    EXPECT_EQ(ChannelName(2), "Moteur");
    EXPECT_EQ(frame_->GraphGrid()->rowCount(), 0);
    ClickCell(Channels(), 0, 2);
    ClickCell(Channels(), 2, 2, Qt::ShiftModifier);
    ChooseInChannelMenu(0, "EnregistrerAction");
    ChooseInChannelMenu(0, "VisualiserAction");
    NewGraph("Oscillo", "3", true);
    NewCurve("Force", QColor(255, 0, 0));
    NewCurve("ForceLissee", QColor(255, 170, 0));
    NewGraph("Oscillo", "3", false);
    NewCurve("Moteur", QColor(0, 170, 0));

    // The document holds what was chosen.
    EXPECT_EQ(RecordedChannels(ST(1)), (Names{"Force", "ForceLissee", "Moteur"}));
    EXPECT_EQ(VisualisedChannels(ST(1)), (Names{"Force", "ForceLissee", "Moteur"}));
    for (int s = 0; s < 2; ++s) {
        TXMLSTType st = ST(s);
        ASSERT_EQ(st.GRAPHES().Count(), 2);
        EXPECT_EQ(st.GRAPHES().Items(1).GENRE(), "Oscillo");
        EXPECT_EQ(st.GRAPHES().Items(1).ECHELLEYAUTO(), 0);
        EXPECT_DOUBLE_EQ(st.GRAPHES().Items(1).YMIN(), -10);
        EXPECT_EQ(st.GRAPHES().Items(1).ECHELLEXAUTO(), 1);
    }
    EXPECT_EQ(ST(0).GRAPHES().Items(0).GENRE(), "Défilement");
    EXPECT_DOUBLE_EQ(ST(0).GRAPHES().Items(0).TEMPSVISU(), 5);
    EXPECT_EQ(ST(0).GRAPHES().Items(0).ECHELLEYAUTO(), 1);
    EXPECT_EQ(ReadCurves(ST(0), 0), (std::vector<TCurveFields>{{"Force", "temps", 0x0000FF}, {"Position", "temps", 0xFF0000}}));
    EXPECT_EQ(ReadCurves(ST(0), 1), (std::vector<TCurveFields>{{"EMG", "temps", 0x00AA00}}));
    EXPECT_EQ(ReadCurves(ST(1), 0), (std::vector<TCurveFields>{{"Force", "temps", 0x0000FF}, {"ForceLissee", "temps", 0x00AAFF}}));
    EXPECT_EQ(ReadCurves(ST(1), 1), (std::vector<TCurveFields>{{"Moteur", "temps", 0x00AA00}}));
    EXPECT_TRUE(workspace_->Document().Modified());
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
    EXPECT_EQ(dialogs_.colorDialogs, 6);

    // What the shipped demo has is what was chosen here.
    TXMLDocument shipped;
    shipped.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
    for (int s = 0; s < 2; ++s) {
        TXMLSTType mine = ST(s), theirs = shipped.Root().ST().Items(s);
        EXPECT_EQ(RecordedChannels(mine), RecordedChannels(theirs)) << s;
        EXPECT_EQ(VisualisedChannels(mine), VisualisedChannels(theirs)) << s;
        EXPECT_EQ(ReadGraphs(mine, TNumberFormat()), ReadGraphs(theirs, TNumberFormat())) << s;
        ASSERT_EQ(mine.GRAPHES().Count(), theirs.GRAPHES().Count()) << s;
        for (int g = 0; g < mine.GRAPHES().Count(); ++g) EXPECT_EQ(ReadCurves(mine, g), ReadCurves(theirs, g)) << s;
    }
    EXPECT_TRUE(ReadFileNameFormat(shipped.Root()).IsDefault());
    EXPECT_EQ(shipped.Root().FORMATNOMFICHIERSSAVE().UseNOMSESSION(), 0);
}

TEST_F(OptionsExecFrameTest, TheOptionsDialogRefusesABadSizeAndChangesNothing) {
    const std::string before = workspace_->Document().SaveToBytes();
    TTailleTampRecVisuDLGForm* d = frame_->ChannelDialog();
    // A double click begins, as a hand makes it, with the pointer on the row.
    const QRect force = Channels()->visualItemRect(Channels()->item(1, 2));
    QTest::mouseMove(Channels()->viewport(), force.center());
    ClickCell(Channels(), 1, 2);
    InDialog(d, [&] {
        EXPECT_EQ(d->windowTitle(), "Options pour ...");
        EXPECT_EQ(d->NamesLabel()->text(), "Force  ...");
        EXPECT_EQ(d->SizeEdit()->text(), "1000");
        EXPECT_FALSE(d->RecordBox()->isChecked());
        Type(d->SizeEdit(), "-0a5");  // only digits and the point get in
        EXPECT_EQ(d->SizeEdit()->text(), "05");
        Type(d->SizeEdit(), "0");
        Click(d->RecordBox());
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible());  // refused: the dialog stays, with what was typed
        EXPECT_EQ(dialogs_.errors.value(0),
                  "La taille du tampon de transfert (0) doit être un nombre entier strictement positif.");
        Type(d->SizeEdit(), "12.5");
        Click(d->OkButton());
        EXPECT_EQ(dialogs_.errors.value(1), "'12.5' n'est pas une valeur entière correcte");
        d->reject();
    }, [&] {
        QTest::mouseDClick(Channels()->viewport(), Qt::LeftButton, {}, force.center());
    });
    EXPECT_EQ(workspace_->Document().SaveToBytes(), before);
    EXPECT_TRUE(RecordedChannels(ST(0)).empty());

    // Then a good one, for two channels: size and marks together.
    ClickCell(Channels(), 1, 2);
    ClickCell(Channels(), 2, 2, Qt::ControlModifier);
    InDialog(d, [&] {
        EXPECT_EQ(d->NamesLabel()->text(), "Force Position  ...");
        Type(d->SizeEdit(), "4000");
        Click(d->RecordBox());
        Click(d->OkButton());
    }, [&] { frame_->EditSelectedChannels(); });
    EXPECT_EQ(RecordedChannels(ST(0)), (Names{"Force", "Position"}));
    EXPECT_EQ(Root().EAN().Items(0).TAILLETAMPON(), 4000);
    EXPECT_EQ(Root().EAN().Items(1).TAILLETAMPON(), 4000);
    EXPECT_EQ(Channels()->item(1, 3)->text(), "4000");
    EXPECT_EQ(frame_->SelectedChannels(), (Names{"Force", "Position"}));
}

TEST_F(OptionsExecFrameTest, ABufferSizeFromTheMenuShowsOnEveryTrialType) {
    ClickCell(Channels(), 1, 2);  // Force
    ChooseInChannelMenu(1, "Appliquer5000Action");
    EXPECT_EQ(Root().EAN().Items(0).TAILLETAMPON(), 5000);
    EXPECT_EQ(Channels()->item(1, 3)->text(), "5000");
    frame_->SelectTrialType(1);
    EXPECT_EQ(Channels()->item(0, 3)->text(), "5000");
    EXPECT_EQ(frame_->ChannelMenu()->findChild<QAction*>("Appliquer10000Action")->text(), "Aplliquer 10000");
}

TEST_F(OptionsExecFrameTest, AGraphRangeWithMinimumAboveMaximumIsRefused) {
    TGrapheDLGForm* d = frame_->GraphDialog();
    const std::string before = workspace_->Document().SaveToBytes();
    InDialog(d, [&] {
        EXPECT_EQ(d->windowTitle(), " Graphe");
        EXPECT_EQ(d->TimeEdit()->text(), "1");
        ChooseInCombo(d->KindBox(), "Fréquence");
        EXPECT_EQ(d->TimeLabel()->text(), "Nombre de points : ");
        EXPECT_EQ(d->TimeEdit()->text(), "100");
        Type(d->YMinEdit(), "20");
        Click(d->OkButton());
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(dialogs_.errors.value(0), "Echelle des Ordonnées : le minimum (20) doit être inférieur au maximum (10).");
        Click(d->AutoYBox());
        EXPECT_FALSE(d->YMinEdit()->isEnabled());
        ChooseInCombo(d->KindBox(), "Oscillo");
        EXPECT_EQ(d->TimeEdit()->text(), "1");
        d->reject();
    }, [&] { Click(Find<QPushButton>("NouveauGrapheButton")); });
    EXPECT_EQ(workspace_->Document().SaveToBytes(), before);
    EXPECT_EQ(frame_->GraphGrid()->rowCount(), 0);
}

TEST_F(OptionsExecFrameTest, TheFileNameFormatPanel) {
    // The demo names its files by the default format.
    EXPECT_TRUE(frame_->DefaultFormatButton()->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("NomSTCheckBox")->isEnabled());
    EXPECT_EQ(frame_->ExampleLabel()->text(), "Force_S1_E1.sau");
    Click(frame_->CustomFormatButton());
    EXPECT_TRUE(Find<QCheckBox>("NomSTCheckBox")->isEnabled());
    frame_->RefreshPage();  // the default parts under "Personnalisé" stay so
    EXPECT_TRUE(frame_->CustomFormatButton()->isChecked());
    Click(Find<QCheckBox>("NomSTCheckBox"));
    EXPECT_EQ(frame_->ExampleLabel()->text(), "Force_Repos_S1_E1.sau");
    Click(Find<QRadioButton>("NomSessionRadioButton"));
    EXPECT_FALSE(Find<QRadioButton>("NumSessionRadioButton")->isChecked());
    EXPECT_EQ(frame_->ExampleLabel()->text(), "Force_Repos_Familiarisation_E1.sau");
    TXMLFORMATNOMFICHIERSSAVEType f = Root().FORMATNOMFICHIERSSAVE();
    EXPECT_EQ(f.UseNOMST(), 1);
    EXPECT_EQ(f.UseNOMSESSION(), 1);
    EXPECT_EQ(f.UseNUMSESSION(), 0);
    EXPECT_EQ(f.UseNUMESSAI(), 1);
    Click(Find<QCheckBox>("NumEssaiCheckBox"));
    EXPECT_TRUE(Find<QLabel>("AvertissementLabel")->isVisible());
    // Both session parts: refused, and the panel shows the document again.
    frame_->SetFormatParts(false, true, true, true);
    EXPECT_EQ(dialogs_.errors.size(), 1);
    EXPECT_EQ(Root().FORMATNOMFICHIERSSAVE().UseNUMSESSION(), 0);
    EXPECT_TRUE(Find<QRadioButton>("NomSessionRadioButton")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("NumSessionRadioButton")->isChecked());
    Click(frame_->DefaultFormatButton());
    EXPECT_TRUE(ReadFileNameFormat(Root()).IsDefault());
    EXPECT_FALSE(Find<QCheckBox>("NomSTCheckBox")->isEnabled());
    EXPECT_EQ(frame_->ExampleLabel()->text(), "Force_S1_E1.sau");
}

TEST_F(OptionsExecFrameTest, TheRefreshNeitherRedrawsNorLosesTheSelection) {
    ClickCell(Channels(), 0, 2);
    ClickCell(Channels(), 2, 2, Qt::ControlModifier);
    const QTableWidgetItem* item = Channels()->item(0, 2);
    for (int i = 0; i < 5; ++i) frame_->RefreshPage();
    EXPECT_EQ(Channels()->item(0, 2), item);  // nothing was rebuilt
    EXPECT_EQ(frame_->SelectedChannels(), (Names{"EMG", "Position"}));
    // A change made elsewhere (a transfer of Moteur added on the description page)
    // shows at the next refresh, with the selection kept.
    TXMLFONCTIONType transfer = ST(0).BLOC().Items(1).FONCTION().Items(0);
    transfer.SORTIE().Add().SetNOM("Moteur");
    frame_->RefreshPage();
    ASSERT_EQ(Channels()->rowCount(), 4);
    EXPECT_EQ(ChannelName(2), "Moteur");
    EXPECT_EQ(frame_->SelectedChannels(), (Names{"EMG", "Position"}));
}

TEST_F(OptionsExecFrameTest, ThePageFollowsRenamedChannelsAndTrialTypes) {
    frame_->SelectTrialType(1);
    AddRecorded(ST(1), {"Force"});
    frame_->RefreshPage();
    ClickCell(Channels(), 0, 2);
    TChannelFields force = ReadChannelFields(Root(), TChannelKind::EAN, 0, TNumberFormat());
    force.Nom = "Effort";
    ModifyChannel(Root(), TChannelKind::EAN, 0, force, TChannelContext{1, 1, nullptr, "ADWINPRO", TNumberFormat()});
    emit events_.ChannelsChanged();
    EXPECT_EQ(ChannelName(0), "Effort");
    EXPECT_TRUE(Marked(0, 0));
    EXPECT_EQ(RecordedChannels(ST(1)), (Names{"Effort"}));

    // The trial type shown is renamed: the page stays on it.
    ST(1).SetNOM("Perturbation2");
    emit events_.TrialTypesChanged();
    EXPECT_EQ(frame_->TrialTypeBox()->currentText(), "Perturbation2");
    EXPECT_EQ(frame_->CurrentTrialTypeIndex(), 1);
    // The one before it is deleted: the page follows it to its new place.
    Root().ST().Delete(0);
    emit events_.TrialTypesChanged();
    EXPECT_EQ(frame_->TrialTypeBox()->currentText(), "Perturbation2");
    EXPECT_EQ(frame_->CurrentTrialTypeIndex(), 0);
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
}

TEST_F(OptionsExecFrameTest, TheConfigurationIsCopiedToTheOtherTrialTypes) {
    ClickCell(Channels(), 1, 2);
    ChooseInChannelMenu(1, "EnregistrerAction");
    Click(frame_->FullScreenBox());
    EXPECT_EQ(ST(0).FULLSCREEN(), 1);
    dialogs_.answers = {QMessageBox::No, QMessageBox::Yes};
    Click(frame_->CopyButton());
    EXPECT_EQ(dialogs_.asked.value(0), "Souhaitez-vous appliquer cette configuration à toutes les séquences type ?");
    EXPECT_EQ(ST(1).FULLSCREEN(), 0);
    Click(frame_->CopyButton());
    EXPECT_EQ(ST(1).FULLSCREEN(), 1);
    EXPECT_EQ(RecordedChannels(ST(1)), (Names{"Force"}));
    // The drop-down offers all of them, or each other one by name.
    emit frame_->CopyMenu()->aboutToShow();
    QStringList captions;
    for (QAction* a : frame_->CopyMenu()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Toutes les séquences type", "", "Perturbation"}));
}

TEST_F(OptionsExecFrameTest, ATrialTypeWithoutTransferShowsAnEmptyGridAndSaysWhy) {
    for (TXMLBLOCType block : ST(0).BLOC()) block.FONCTION().Clear();
    frame_->LoadPage();
    EXPECT_EQ(Channels()->rowCount(), 0);
    EXPECT_TRUE(Find<QLabel>("CanauxHintLabel")->text().contains("Transfert"));
    EXPECT_FALSE(frame_->ChannelMenu()->findChild<QAction*>("EnregistrerAction")->isEnabled());
}

}  // namespace
}  // namespace pexaro::gui
