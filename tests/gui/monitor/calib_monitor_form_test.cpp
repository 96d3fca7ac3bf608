// The monitor on a copy of the demo, on a rig where Position (analog input 2)
// reads Moteur (analog output 1) and Capteur (line 2) reads LED (line 17): the
// panels, an output driven by hand and its input following, the calibration
// dialog, and the failures that leave the window open without exchanges.

#include "gui/monitor/calib_monitor_form.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <qcustomplot.h>

#include "core/base/files.h"
#include "core/model/root.h"
#include "core/monitor/calibration.h"
#include "gui/monitor/calib_form.h"
#include "gui/monitor/channel_panels.h"
#include "support/fake_dialogs.h"
#include "support/workspace_test.h"
#include "tools/monitor_server/monitor_server.h"

namespace pexaro::gui {
namespace {

// Fixture that runs the monitor on a private copy of the demo, with a rig file that wires outputs
// back onto inputs, so that a value driven on an output can be read back on an input panel.
class CalibMonitorFormTest : public pexaro::test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // The demo is copied into the per-test directory so that calibrations written by a test
        // change only the copy.
        std::filesystem::copy(std::string(PEXARO_SOURCE_DIR) + "/examples/demo", Dir(),
                              std::filesystem::copy_options::recursive);
        // Written after the copy, so this wiring is the rig the monitor reads, not any rig file
        // the demo itself holds.
        WriteFileAtomic(Dir() + "BancVirtuel.ini",
                        "[EntreeAnalogique2]\nSource=Cablee\nSortie=1\n[VoieNumerique2]\nSource=Cablee\nSortie=17\n");
        settings_ = FreshSettings();
        // RepManips points at the copy, so the demo document and its rig file are looked up there.
        settings_.RepManips = Dir();
    }
    void TearDown() override {
        // The form is destroyed before the base class tears down, because it holds a reference to
        // *workspace_ and must not outlive it.
        form_.reset();
        WorkspaceTest::TearDown();
    }
    // Opens the monitor and waits for its first exchanges.
    void Open() {
        OpenWorkspace(settings_, Dir() + "demo.dcm");
        form_ = std::make_unique<TCalibMonitorForm>(*workspace_);
        form_->resize(1000, 700);
        form_->show();
        // Ready means at least one input panel is built and the Force panel shows a value, which
        // only happens after a first exchange; on a 10 s timeout the errors collected by the fake
        // dialogs are printed.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !form_->Inputs().empty() && !Panel("Force - n°1")->ValueText().isEmpty(); }, 10000))
            << dialogs_.errors.join("\n").toStdString();
    }
    // Linear search by label text; returns nullptr when no input panel carries that label.
    TInputPanel* Panel(const QString& label) {
        for (TInputPanel* p : form_->Inputs())
            if (p->Label()->text() == label) return p;
        return nullptr;
    }
    TOutputPanel* Output(const QString& label) {
        for (TOutputPanel* p : form_->Outputs())
            if (p->Label()->text() == label) return p;
        return nullptr;
    }
    // Panels may print a comma decimal separator, so it is turned into a dot before parsing:
    // "0,5000" gives 0.5. Empty or unparsable text gives 0.
    static double Value(TChannelPanel* p) { return p->ValueText().replace(',', '.').toDouble(); }
    // Waits until the panel shows `expected`, give or take `tolerance`.
    bool Shows(TChannelPanel* p, double expected, double tolerance = 0.01) {
        // Polls the panel for up to 10 s, since values arrive through the exchange loop rather
        // than at once.
        return QTest::qWaitFor([&] { return std::abs(Value(p) - expected) <= tolerance; }, 10000);
    }
    // Maps -10..10 V linearly onto the slider range 0..kTrackMaximum, truncating toward zero: 5 V
    // gives 15/20, that is three quarters of the maximum, and 0 V gives half.
    static int Track(double volts) { return static_cast<int>((volts + 10) / 20 * TOutputPanel::kTrackMaximum); }

    // Collects the errors, information messages, questions and file names that the form would
    // otherwise show in real dialogs.
    test::TFakeDialogs dialogs_;
    TSettings settings_;
    std::unique_ptr<TCalibMonitorForm> form_;
};

TEST_F(CalibMonitorFormTest, TwoTiledSubWindowsWithAPanelPerChannel) {
    Open();
    // Input and output subwindows are checked by title first, then by geometry: side by side from
    // the left edge, same size.
    EXPECT_EQ(form_->InputsWindow()->windowTitle(), "Entrées");
    EXPECT_EQ(form_->OutputsWindow()->windowTitle(), "Sorties");
    const QRect in = form_->InputsWindow()->geometry(), out = form_->OutputsWindow()->geometry();
    EXPECT_EQ(in.left(), 0);
    EXPECT_EQ(out.left(), in.right() + 1);
    EXPECT_EQ(in.height(), out.height());
    EXPECT_EQ(in.width(), out.width());
    QStringList labels;
    for (TChannelPanel* p : form_->Inputs()) labels << p->Label()->text();
    for (TChannelPanel* p : form_->Outputs()) labels << p->Label()->text();
    // Inputs come before outputs, and within each, analog channels come before digital ones, each
    // label being the channel name followed by its number.
    EXPECT_EQ(labels, (QStringList{"Force - n°1", "Position - n°2", "EMG - n°3", "Bouton - n°1", "Capteur - n°2",
                                   "Moteur - n°1", "Consigne - n°2", "LED - n°17", "Declencheur - n°18"}));
    // Analog panels have their controls, digital ones their buttons.
    EXPECT_NE(Panel("Force - n°1")->CalibrateButton(), nullptr);
    // A digital input has no calibration button, unlike the analog Force input just above.
    EXPECT_EQ(Panel("Bouton - n°1")->CalibrateButton(), nullptr);
    EXPECT_NE(Output("LED - n°17")->OnButton(), nullptr);
    EXPECT_NE(Output("Moteur - n°1")->TrackBar(), nullptr);
    // An analog output starts at 0 V, shown with four decimals.
    EXPECT_EQ(Output("Moteur - n°1")->ValueText().replace(',', '.'), "0.0000");
    EXPECT_TRUE(dialogs_.errors.isEmpty());
}

TEST_F(CalibMonitorFormTest, OutputsDrivenByHandComeBackOnTheWiredInputs) {
    Open();
    // Moteur is wired to Position, so 5 V on the slider must come back as 5 on the Position panel.
    Output("Moteur - n°1")->TrackBar()->setValue(Track(5));
    EXPECT_TRUE(Shows(Panel("Position - n°2"), 5)) << Panel("Position - n°2")->ValueText().toStdString();
    EXPECT_EQ(Value(Output("Moteur - n°1")), 5);
    // The automatic ordinate follows the points; unticked, the range of the calibration comes back.
    QCustomPlot* chart = Panel("Position - n°2")->Chart();
    // Before auto scale is ticked, the ordinate shows the fixed range -11..11.
    EXPECT_EQ(chart->yAxis->range(), QCPRange(-11, 11));
    Panel("Position - n°2")->AutoScale()->click();
    // With every point at 5 V, the automatic upper bound settles near 5; on failure the range and
    // the chart's visibility are printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(chart->yAxis->range().upper - 5) < 0.01; },
                                5000))
        << chart->yAxis->range().lower << " " << chart->yAxis->range().upper << " " << chart->isVisible();
    Panel("Position - n°2")->AutoScale()->click();
    // Unticking restores the fixed range at once, with no wait.
    EXPECT_EQ(chart->yAxis->range(), QCPRange(-11, 11));
    // LED is wired to Capteur, so switching it on and off shows 1 and then 0 on that input.
    Output("LED - n°17")->OnButton()->click();
    EXPECT_TRUE(Shows(Panel("Capteur - n°2"), 1));
    Output("LED - n°17")->OffButton()->click();
    EXPECT_TRUE(Shows(Panel("Capteur - n°2"), 0));
    form_->reject();
    // Rejecting the form stops the exchanges.
    EXPECT_FALSE(form_->Exchanging());
}

TEST_F(CalibMonitorFormTest, TwoCapturedPointsCalibrateTheInput) {
    Open();
    TInputPanel* position = Panel("Position - n°2");
    QSlider* moteur = Output("Moteur - n°1")->TrackBar();
    // 0.5 V is held on Position while the minimum point is captured.
    moteur->setValue(Track(0.5));
    ASSERT_TRUE(Shows(position, 0.5));
    QString caption;
    // Clicking the calibration button runs a modal dialog that blocks, so the dialog is driven
    // from a zero-delay timer that fires inside the dialog's own event loop; an ASSERT there only
    // leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TCalibForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        dialog->CaptureMin()->click();
        dialog->valMinUnitLE()->setText("0");
        // The panel goes on updating while the dialog is open.
        moteur->setValue(Track(4.5));
        // Shows spins the event loop, so the panel updates while the dialog is still modal.
        ASSERT_TRUE(Shows(position, 4.5));
        dialog->CaptureMax()->click();
        dialog->valMaxUnitLE()->setText("100");
        dialog->valMaxVoltLE()->setText("pas un nombre");
        // The volt field holds text that is not a number, so the accept is refused with one error
        // (checked below) and the dialog stays open.
        dialog->accept();  // refused: nothing written, still open
        EXPECT_TRUE(dialog->isVisible());
        // Capturing again refills the maximum voltage from the current 4.5 V reading, so the
        // second accept goes through.
        dialog->CaptureMax()->click();
        dialog->accept();
    });
    position->CalibrateButton()->click();
    EXPECT_EQ(caption, "Calibration de : Position - n°2");
    EXPECT_EQ(dialogs_.errors, QStringList{"'pas un nombre' n'est pas une valeur en virgule flottante correcte"});
    // Items(1) is the second analog input, Position; the captured voltages and typed units were
    // written into the document.
    const monitor::TCalibration c = monitor::ReadCalibration(Root().EAN().Items(1));
    EXPECT_NEAR(c.AMin, 0.5, 0.001);
    EXPECT_NEAR(c.AMax, 4.5, 0.001);
    EXPECT_EQ(c.UMin, 0);
    EXPECT_EQ(c.UMax, 100);
    EXPECT_TRUE(workspace_->Modified());

    moteur->setValue(Track(2.5));
    position->CalibratedButton()->click();
    // 2.5 V lies halfway between the captured 0.5 V and 4.5 V, so the calibrated display gives
    // (2.5-0.5)/(4.5-0.5)*100 = 50.
    EXPECT_TRUE(Shows(position, 50, 0.1)) << position->ValueText().toStdString();
}

TEST_F(CalibMonitorFormTest, CancelledCalibrationWritesNothing) {
    Open();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TCalibForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The demo's Force input holds 50 as its upper unit; it is edited to 7 and the dialog is
        // cancelled.
        EXPECT_EQ(dialog->valMaxUnitLE()->text(), "50");
        dialog->valMaxUnitLE()->setText("7");
        dialog->reject();
    });
    Panel("Force - n°1")->CalibrateButton()->click();
    EXPECT_EQ(Root().EAN().Items(0).UMAX(), 50);
    // Nothing was written, so the workspace stays unmodified.
    EXPECT_FALSE(workspace_->Modified());
}

// Whatever goes wrong is said once, and the window stays open without exchanges.
struct TFailure {
    // Names the case; it becomes the suffix of the test name.
    const char* What;
    // Alters the copied files or the settings before the workspace opens; serverPort is the port
    // of the silent local server.
    std::function<void(const std::string& dir, TSettings& settings, int serverPort)> Prepare;
    // Expected prefix of the last error shown.
    QString Expected;
    // Whether input panels are still built despite the failure.
    bool Panels;
};

// Three cases: a rig file that replaces the wiring with a lone section header, a root directory
// that does not exist so the process cannot load, and network mode aimed at the server that never
// answers.
const TFailure kFailures[] = {
    {"rig", [](const std::string& dir, TSettings&, int) { WriteFileAtomic(dir + "BancVirtuel.ini", "[Entree3]\n"); },
     "Le banc virtuel", false},
    {"process", [](const std::string& dir, TSettings& s, int) { s.RepRacine = dir + "ailleurs/"; },
     "Erreur ADWinPro - Erreur dans la fonction  \"LoadProcess\"", true},
    {"server", [](const std::string&, TSettings& s, int port) {
         s.EnReseau = true;
         s.IPServeur = "127.0.0.1";
         s.Port = std::to_string(port);
     }, "Erreur de reception : le serveur de monitoring", true},
};

// Reuses the monitor fixture, with one test instance for each entry of kFailures.
class MonitorFailureTest : public CalibMonitorFormTest, public ::testing::WithParamInterface<TFailure> {};

TEST_P(MonitorFailureTest, IsSaidAndTheWindowStaysOpen) {
    monitor::TServerOptions options;
    options.Port = 0;
    // Port 0 lets the server take a free port; that port is read back with Port() and handed to
    // the server case.
    monitor::TMonitorServer silent(options);  // bound but never served: nothing ever answers
    // Prepare runs before the workspace opens, so its changes to the files and settings are the
    // ones the monitor sees.
    GetParam().Prepare(Dir(), settings_, silent.Port());
    // Open() is not used here because it asserts that exchanges start.
    OpenWorkspace(settings_, Dir() + "demo.dcm");
    form_ = std::make_unique<TCalibMonitorForm>(*workspace_);
    form_->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.errors.isEmpty(); }, 10000));
    // Only a prefix is compared, since the message may carry details after it.
    EXPECT_TRUE(dialogs_.errors.back().startsWith(GetParam().Expected)) << dialogs_.errors.back().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->Exchanging(); }, 5000));
    // Still exactly one error once the exchanges have stopped: the failure is reported once, not
    // on every cycle.
    EXPECT_EQ(dialogs_.errors.size(), 1);
    EXPECT_TRUE(form_->Failed());
    EXPECT_EQ(form_->StatusBar()->currentMessage(), dialogs_.errors.back());
    // The rig failure leaves no input panels; the other two build them, but no value ever arrives.
    EXPECT_EQ(form_->Inputs().empty(), !GetParam().Panels);
    if (GetParam().Panels) EXPECT_TRUE(Panel("Force - n°1")->ValueText().isEmpty());
    EXPECT_TRUE(form_->isVisible());
}

// Each instance is named after What, for example the rig case ends in "/rig".
INSTANTIATE_TEST_SUITE_P(Each, MonitorFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.What); });

}  // namespace
}  // namespace pexaro::gui
