#include "gui/hardware/config_hard_frame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "core/base/files.h"
#include "core/model/root.h"
#include "core/workspace/workspace.h"
#include "gui/hardware/channel_dialogs.h"
#include "gui/hardware/param_gene_frame.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

// The hardware page on a copy of the demo experiment.
class ConfigHardFrameTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        const std::string document = CopyExperience("demo.dcm");
        TSettings settings = FreshSettings();
        OpenWorkspace(settings, document);
        frame_ = std::make_unique<TConfigHardFrame>(*workspace_, events_);
        frame_->resize(900, 600);
        frame_->show();
        frame_->LoadPage();
    }
    QTableWidget* Grid(TChannelKind kind) { return frame_->Grid(kind); }
    QString Cell(TChannelKind kind, int row, int col) { return Grid(kind)->item(row, col)->text(); }

    // Runs an action that opens a channel dialog; `fill` works in the dialog once
    // it is shown, then OK is clicked (or the dialog is left to the test).
    void WithDialog(TChannelKind kind, const std::function<void(TChannelDialog*)>& fill,
                    const std::function<void()>& open) {
        QTimer::singleShot(0, frame_.get(), [this, kind, fill] {
            TChannelDialog* dialog = frame_->Dialog(kind);
            fill(dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        open();
    }
    static void ClickOk(TChannelDialog* dialog) { dialog->OkButton()->click(); }
    template <class W>
    static W* Field(TChannelDialog* dialog, const char* name) {
        return dialog->findChild<W*>(QString::fromLatin1(name));
    }

    test::TFakeDialogs dialogs_;
    TDocumentEvents events_;
    std::unique_ptr<TConfigHardFrame> frame_;
};

TEST_F(ConfigHardFrameTest, GridsShowTheDocumentsChannels) {
    EXPECT_EQ(Grid(TChannelKind::EAN)->rowCount(), 3);
    EXPECT_EQ(Cell(TChannelKind::EAN, 1, 0), "Position");
    EXPECT_EQ(Cell(TChannelKind::EAN, 1, 1), "500");
    EXPECT_EQ(Cell(TChannelKind::SNUM, 0, 1), "17");
    EXPECT_EQ(Cell(TChannelKind::CANINT, 2, 1), "PARAMETRE");
    EXPECT_EQ(Grid(TChannelKind::CANINT)->horizontalHeaderItem(2)->text(), "FE / Num. Param.");
    EXPECT_EQ(frame_->findChild<QComboBox*>("SEDIFFComboBox")->currentText(), "DIFF");
    EXPECT_EQ(frame_->findChild<QComboBox*>("FeESNUM")->currentText(), "500");
}

TEST_F(ConfigHardFrameTest, AddRenameAndDeleteAnAnalogInputThroughTheDialog) {
    // Add: the dialog proposes the defaults of a fourth input.
    WithDialog(TChannelKind::EAN, [&](TChannelDialog* d) {
        EXPECT_EQ(d->windowTitle(), " Entrée analogique");
        EXPECT_EQ(d->NameEdit()->text(), "EAN4");
        EXPECT_TRUE(d->NameEdit()->hasSelectedText());
        EXPECT_EQ(Field<QComboBox>(d, "FeComboBox")->currentText(), "1000");
        EXPECT_EQ(Field<QComboBox>(d, "NumeroComboBox")->currentText(), "4");
        EXPECT_EQ(Field<QLineEdit>(d, "UniteEdit")->text(), "Volt");
        d->NameEdit()->clear();
        QTest::keyClicks(d->NameEdit(), "3Pre ssion");  // a leading digit and a blank never get in
        EXPECT_EQ(d->NameEdit()->text(), "Pression");
        Field<QComboBox>(d, "FeComboBox")->setCurrentIndex(3);
        ClickOk(d);
    }, [&] { frame_->AddChannel(TChannelKind::EAN); });
    ASSERT_EQ(Root().EAN().Count(), 4);
    TXMLEANType added = Root().EAN().Items(3);
    EXPECT_EQ(added.NOM(), "Pression");
    EXPECT_DOUBLE_EQ(added.FE(), 250);
    EXPECT_DOUBLE_EQ(added.AMIN(), -10);
    EXPECT_EQ(added.TAILLETAMPON(), 1000);
    EXPECT_EQ(Cell(TChannelKind::EAN, 3, 0), "Pression");
    EXPECT_EQ(Cell(TChannelKind::EAN, 3, 1), "250");

    // Rename "Force": every reference in the trial types follows.
    WithDialog(TChannelKind::EAN, [&](TChannelDialog* d) {
        EXPECT_EQ(Field<QComboBox>(d, "GainComboBox")->currentText(), "1");
        d->NameEdit()->setText("Effort");
        ClickOk(d);
    }, [&] { frame_->EditChannel(TChannelKind::EAN, 0); });
    EXPECT_EQ(Root().EAN().Items(0).NOM(), "Effort");
    EXPECT_EQ(Cell(TChannelKind::EAN, 0, 0), "Effort");
    EXPECT_EQ(Root().ST().Items(0).LISTECANAUXENREG().Items(0).NOMCANAL(), "Effort");
    EXPECT_EQ(Root().ST().Items(1).BLOC().Items(1).BLOC().Items(0).NOM(), "Si Effort est > à Seuil");

    // Delete the added one: asked first, and "Non" keeps it.
    Grid(TChannelKind::EAN)->selectRow(3);
    dialogs_.answers = {QMessageBox::No, QMessageBox::Yes};
    frame_->findChild<QPushButton*>("EanSupprimerButton")->click();
    EXPECT_EQ(Root().EAN().Count(), 4);
    frame_->findChild<QPushButton*>("EanSupprimerButton")->click();
    EXPECT_EQ(dialogs_.asked.last(), "Etes-vous certain de vouloir supprimer le canal \"Pression\" ?");
    EXPECT_EQ(Root().EAN().Count(), 3);
    EXPECT_EQ(Grid(TChannelKind::EAN)->rowCount(), 3);
    EXPECT_TRUE(dialogs_.errors.isEmpty());
}

TEST_F(ConfigHardFrameTest, AFieldThatDoesNotConvertKeepsTheDialogOpenAndTheDocumentUnchanged) {
    const std::string before = workspace_->Document().SaveToBytes();
    bool stillOpen = false;
    WithDialog(TChannelKind::SAN, [&](TChannelDialog* d) {
        Field<QComboBox>(d, "FeComboBox")->setEditText("mille");
        ClickOk(d);
        stillOpen = d->isVisible();
    }, [&] { frame_->AddChannel(TChannelKind::SAN); });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialogs_.errors, QStringList{"'mille' n'est pas une valeur en virgule flottante correcte"});
    EXPECT_EQ(workspace_->Document().SaveToBytes(), before);
}

TEST_F(ConfigHardFrameTest, ADrivenOutputIsNotDeleted) {
    Grid(TChannelKind::SAN)->selectRow(0);  // "Moteur", driven by a stimulus
    dialogs_.answers = {QMessageBox::Yes};
    frame_->findChild<QPushButton*>("SanSupprimerButton")->click();
    EXPECT_EQ(dialogs_.errors, QStringList{"Ce canal est utilisé dans un Stimulus d'une des Séquences types.\n"
                                           "Veuillez modifier ce stimulus avant de supprimer le canal."});
    EXPECT_EQ(Root().SAN().Count(), 2);
    // Without a selection nothing happens.
    Grid(TChannelKind::ENUM)->clearSelection();
    frame_->findChild<QPushButton*>("EnumSupprimerButton")->click();
    EXPECT_EQ(Root().ENUM().Count(), 2);
}

// A refused deletion leaves the grid showing the document as it is, so that a
// double click never reaches a row that no longer exists.
TEST_F(ConfigHardFrameTest, ARefusedDeletionLeavesTheGridAsTheDocument) {
    Root().EAN().Items(1).SetFE(0);  // "Position" lost its frequency in a hand edit
    frame_->LoadPage();
    Grid(TChannelKind::ENUM)->selectRow(0);
    dialogs_.answers = {QMessageBox::Yes};
    frame_->findChild<QPushButton*>("EnumSupprimerButton")->click();
    EXPECT_EQ(dialogs_.errors, QStringList{"La fréquence du canal \"Position\" manque (0 Hz)."});
    EXPECT_EQ(Root().ENUM().Count(), 2);
    EXPECT_EQ(Grid(TChannelKind::ENUM)->rowCount(), 2);

    // The channel itself can be repaired from its dialog.
    WithDialog(TChannelKind::EAN, [&](TChannelDialog* d) {
        Field<QComboBox>(d, "FeComboBox")->setCurrentIndex(1);
        ClickOk(d);
    }, [&] { frame_->EditChannel(TChannelKind::EAN, 1); });
    EXPECT_DOUBLE_EQ(Root().EAN().Items(1).FE(), 500);
}

// A stored name that typing would no longer allow is shown and kept as it is;
// only what is typed is filtered.
TEST_F(ConfigHardFrameTest, AStoredNameIsNeverFiltered) {
    const std::string stored = "Forcé_" + std::string(34, 'x');
    Root().EAN().Items(0).SetNOM(stored);
    frame_->LoadPage();
    WithDialog(TChannelKind::EAN, [&](TChannelDialog* d) {
        EXPECT_EQ(d->NameEdit()->text().toStdString(), stored);
        ClickOk(d);
    }, [&] { frame_->EditChannel(TChannelKind::EAN, 0); });
    EXPECT_EQ(Root().EAN().Items(0).NOM(), stored);
    EXPECT_TRUE(dialogs_.errors.isEmpty());

    WithDialog(TChannelKind::EAN, [&](TChannelDialog* d) {
        d->NameEdit()->setText("Forcé");
        d->NameEdit()->end(false);
        d->NameEdit()->insert("é2 b");  // as pasted
        EXPECT_EQ(d->NameEdit()->text(), "Forcé2b");
        d->NameEdit()->home(false);
        QTest::keyClicks(d->NameEdit(), "9");
        EXPECT_EQ(d->NameEdit()->text(), "Forcé2b");
        d->NameEdit()->selectAll();
        QTest::keyClicks(d->NameEdit(), std::string(40, 'y').c_str());
        EXPECT_EQ(d->NameEdit()->text().size(), 32);
    }, [&] { frame_->EditChannel(TChannelKind::EAN, 0); });
}

// Numbers typed into the editable list are checked like chosen ones; a name that
// another channel has is refused; the dialog stays open with the reason.
TEST_F(ConfigHardFrameTest, TypedNumbersAndTakenNamesAreRefused) {
    QStringList shown;
    WithDialog(TChannelKind::EAN, [&](TChannelDialog* d) {
        Field<QComboBox>(d, "NumeroComboBox")->setEditText("40");
        ClickOk(d);
        d->NameEdit()->setText("position");
        Field<QComboBox>(d, "NumeroComboBox")->setEditText("4");
        ClickOk(d);
        if (d->isVisible()) shown << "ouvert";
    }, [&] { frame_->AddChannel(TChannelKind::EAN); });
    EXPECT_EQ(shown, QStringList{"ouvert"});
    ASSERT_EQ(dialogs_.errors.size(), 2);
    EXPECT_EQ(dialogs_.errors[0], "Le numéro 40 n'existe pas pour ce type de canal : choisissez un numéro entre 1 et 32.");
    EXPECT_TRUE(dialogs_.errors[1].startsWith("Un autre canal s'appelle déjà \"position\""));
    EXPECT_EQ(Root().EAN().Count(), 3);
}

TEST_F(ConfigHardFrameTest, GoldSystemsKeepDigitalOutputsOnTheirBits) {
    workspace_->Settings().SystemType = "ADWINGOLD";
    WithDialog(TChannelKind::SNUM, [&](TChannelDialog* d) {
        auto* numero = Field<QComboBox>(d, "NumeroComboBox");
        EXPECT_EQ(numero->currentText(), "17");
        numero->setCurrentIndex(15);
        emit numero->activated(15);  // the user chooses 16
        EXPECT_EQ(numero->currentText(), "17");
    }, [&] { frame_->AddChannel(TChannelKind::SNUM); });
    EXPECT_EQ(dialogs_.informed, QStringList{"Le systeme est de type \"Gold\" - Sélectionnez un numéro entre 17 et 32 "
                                             "pour une sortie numérique."});
}

TEST_F(ConfigHardFrameTest, InternalChannelTypeSwitchesItsFields) {
    WithDialog(TChannelKind::CANINT, [&](TChannelDialog* d) {
        auto* type = Field<QComboBox>(d, "TypeComboBox");
        auto* fe = Field<QComboBox>(d, "FeComboBox");
        auto* taille = Field<QComboBox>(d, "TailleComboBox");
        auto* propager = Field<QCheckBox>(d, "PropagerCheckBox");
        EXPECT_EQ(type->currentText(), "PUR");
        EXPECT_FALSE(propager->isVisible());
        taille->setEditText("3");
        type->setCurrentIndex(1);
        emit type->activated(1);
        EXPECT_EQ(fe->count(), 64);
        EXPECT_EQ(taille->currentText(), "1");
        EXPECT_FALSE(taille->isEnabled());
        EXPECT_TRUE(propager->isVisible());
        fe->setCurrentIndex(9);
        propager->setChecked(true);
        ClickOk(d);
    }, [&] { frame_->AddChannel(TChannelKind::CANINT); });
    TXMLCANINTType c = Root().CANINT().Items(4);
    EXPECT_EQ(c.NOM(), "CANINT5");
    EXPECT_EQ(c.GENRE(), "PARAMETRE");
    EXPECT_DOUBLE_EQ(c.FENUMPAR(), 10);
    EXPECT_EQ(c.PROPAG(), 1);
    EXPECT_EQ(c.TAILLE(), 1);
}

// The general parameters page and the channel page know nothing of each other:
// the new FEG reaches the channel grids through the document events.
TEST_F(ConfigHardFrameTest, NewFegRescalesTheChannelsShownOnThePage) {
    TParamGeneFrame general(*workspace_, events_);
    general.LoadPage();
    QString summary;
    QObject::connect(&events_, &TDocumentEvents::FegChanged, [&summary](const QString& s) { summary = s; });
    auto* feg = general.findChild<QLineEdit*>("FEGEdit");
    EXPECT_EQ(feg->text(), "1000");
    feg->clear();
    QTest::keyClicks(feg, "2a000");  // only digits get in
    EXPECT_EQ(feg->text(), "2000");
    general.UpdateFeg();
    EXPECT_EQ(Root().EXPERIENCE().FEG(), 2000);
    EXPECT_EQ(summary, "FEG passée de 1000 Hz à 2000 Hz : chaque canal garde son pas d'échantillonnage, sa "
                       "fréquence suit.");
    EXPECT_EQ(Cell(TChannelKind::EAN, 1, 1), "1000");  // "Position" keeps its divisor 2
    EXPECT_EQ(frame_->findChild<QComboBox*>("FeESNUM")->currentText(), "1000");

    // An emptied field is refused and shows FEG again.
    feg->clear();
    general.UpdateFeg();
    EXPECT_EQ(Root().EXPERIENCE().FEG(), 2000);
    EXPECT_EQ(feg->text(), "2000");
    EXPECT_EQ(dialogs_.errors.size(), 1);

    // The name and the description are written as they are typed.
    auto* nom = general.findChild<QLineEdit*>("NomExpeEdit");
    nom->clear();
    QTest::keyClicks(nom, "Autre");
    EXPECT_EQ(Root().EXPERIENCE().NOM(), "Autre");
}

}  // namespace
}  // namespace pexaro::gui
