/*
 * Tests the serial ports tab of the hardware page through its per-port panels, on a copy of the
 * demo experiment. Ticking a panel's use box proposes a name, and choosing a system type sets
 * which lists are enabled, editable or forced to a value. Only the apply button writes a PSERIE
 * entry into the document and emits ChannelsChanged, while unticking the use box removes the entry
 * at once. ClearPage and LoadPage refill the same panels from what was stored. Errors and notices
 * are read back from the fake dialogs member instead of being shown.
 */
#include "gui/hardware/serial_ports_tab.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/model/root.h"
#include "core/workspace/workspace.h"
#include "gui/hardware/config_hard_frame.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"

namespace pexaro::gui {
namespace {

// The serial ports tab of the hardware page, on a copy of the demo experiment.
class SerialPortsTabTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        OpenWorkspace(FreshSettings(), CopyExperience("demo.dcm"));
        frame_ = std::make_unique<TConfigHardFrame>(*workspace_, events_);
        frame_->show();
        frame_->LoadPage();
    }
    // Ports are numbered from 1 here, as the tests ask for panels 1 and 2 of the tab.
    TSerialPortPanel* Panel(int port) { return frame_->SerialPorts()->Panel(port); }
    // Chooses an entry of a list as the user does.
    static void Choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        // An ASSERT inside a void helper only returns from the helper, so the calling test goes on
        // after a missing entry; the streamed text names the entry that was not found.
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt emits only on a user's choice,
        // so it is emitted by hand to run the panel's reaction to a choice.
        emit box->activated(i);
    }

    test::TFakeDialogs dialogs_;
    // Members are destroyed in reverse order, so frame_ goes before events_ and dialogs_; the
    // frame keeps a reference to events_, which must outlive it.
    TDocumentEvents events_;
    std::unique_ptr<TConfigHardFrame> frame_;
};

TEST_F(SerialPortsTabTest, TabletAndTrackerAreConfiguredAndApplied) {
    TSerialPortPanel* one = Panel(1);
    EXPECT_FALSE(one->UseBox()->isChecked());
    EXPECT_FALSE(one->TypeBox()->isEnabled());
    QSignalSpy changed(&events_, &TDocumentEvents::ChannelsChanged);

    // Ticking the use box proposes the name "PS1", selected so that typing replaces it, and writes
    // nothing to the document yet.
    one->UseBox()->click();
    EXPECT_EQ(one->NameEdit()->text(), "PS1");
    EXPECT_TRUE(one->NameEdit()->hasSelectedText());
    EXPECT_TRUE(Root().PSERIE().Empty());  // nothing before "Appliquer"
    Choose(one->TypeBox(), "SummaGrid IV");
    EXPECT_EQ(one->Box("Vitesse")->currentText(), "19200");
    EXPECT_FALSE(one->Box("Mode")->isEnabled());
    EXPECT_TRUE(one->Box("Freq")->isEditable());
    EXPECT_TRUE(one->ApplyButton()->isEnabled());
    // Applying writes the entry, disables the button and emits ChannelsChanged once.
    one->ApplyButton()->click();
    EXPECT_FALSE(one->ApplyButton()->isEnabled());
    ASSERT_EQ(Root().PSERIE().Count(), 1);
    EXPECT_EQ(Root().PSERIE().Items(0).SYSTEME(), "SummaGrid IV");
    EXPECT_EQ(Root().PSERIE().Items(0).FREQUENCE(), 100);
    EXPECT_EQ(changed.count(), 1);

    TSerialPortPanel* two = Panel(2);
    two->UseBox()->click();
    Choose(two->TypeBox(), "Polhemus");
    // With three sensors the Polhemus frequency is forced to 40 and its list disabled, and that
    // value is what gets stored.
    Choose(two->Box("NbCapteurs"), "3");
    EXPECT_EQ(two->Box("Freq")->currentText(), "40");
    EXPECT_FALSE(two->Box("Freq")->isEnabled());
    two->ApplyButton()->click();
    ASSERT_EQ(Root().PSERIE().Count(), 2);
    EXPECT_EQ(Root().PSERIE().Items(1).FREQUENCE(), 40);
    EXPECT_EQ(Root().PSERIE().Items(1).NBCAPTEURS(), 3);
    EXPECT_TRUE(dialogs_.errors.isEmpty());

    // The page shows the ports again as they were stored.
    frame_->ClearPage();
    EXPECT_EQ(two->NameEdit()->text(), "");
    EXPECT_EQ(two->TypeBox()->currentIndex(), -1);
    frame_->LoadPage();
    EXPECT_TRUE(two->UseBox()->isChecked());
    EXPECT_EQ(two->TypeBox()->currentText(), "Polhemus");
    EXPECT_EQ(two->Box("NbCapteurs")->currentText(), "3");
}

TEST_F(SerialPortsTabTest, BadFrequencyIsSaidAndNothingIsWritten) {
    TSerialPortPanel* one = Panel(1);
    one->UseBox()->click();
    Choose(one->TypeBox(), "ICE");
    // An emptied frequency fails the integer conversion, and the port is not written at all.
    one->Box("Freq")->setCurrentText("");
    one->ApplyButton()->click();
    ASSERT_EQ(dialogs_.errors.size(), 1);
    EXPECT_EQ(dialogs_.errors[0], "'' n'est pas une valeur entière correcte");
    EXPECT_TRUE(Root().PSERIE().Empty());
}

TEST_F(SerialPortsTabTest, CanTypeWarnsAndSwitchingOffDeletesThePort) {
    TSerialPortPanel* two = Panel(2);
    two->UseBox()->click();
    // Choosing the CAN type shows one notice about the 10 kHz rate and disables the speed list.
    Choose(two->TypeBox(), "CODAmotion (CAN)");
    ASSERT_EQ(dialogs_.informed.size(), 1);
    EXPECT_TRUE(dialogs_.informed[0].contains("10kHz ou plus"));
    EXPECT_FALSE(two->Box("Vitesse")->isEnabled());
    two->ApplyButton()->click();
    ASSERT_EQ(Root().PSERIE().Count(), 1);

    // Unticking a port that was applied deletes its entry without any apply, empties the name and
    // disables the button.
    two->UseBox()->click();
    EXPECT_TRUE(Root().PSERIE().Empty());
    EXPECT_EQ(two->NameEdit()->text(), "");
    EXPECT_FALSE(two->ApplyButton()->isEnabled());
}

}  // namespace
}  // namespace pexaro::gui
