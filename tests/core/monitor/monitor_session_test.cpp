// The exchange loop on the virtual ADwin, as fast as it goes: what it reads, what it
// writes when a panel asks, and how it ends.

#include "core/monitor/monitor_session.h"

#include <gtest/gtest.h>

#include "core/monitor/converter.h"
#include "core/monitor/virtual_monitor.h"
#include "monitor_fixture.h"
#include "session_fixture.h"

namespace pexaro::monitor {
namespace {

class MonitorSessionTest : public ::testing::Test {
protected:
    // adwin_ must be built first, because clock_ and request_ are made from it. Members are
    // initialised in declaration order, and adwin_ is declared first.
    MonitorSessionTest()
        : adwin_(SystemTraits("ADWINPRO")), clock_(*adwin_.Device, false), request_(adwin_.DemoRequest()) {}
    // Runs the loop until `stop` is set (by the observer) or it ends by itself.
    void Run(TMonitorSession& session) { session.Run(stop_); }

    test::TWiredAdwin adwin_;
    TVirtualMonitorClock clock_;
    TMonitorRequest request_;
    // Records every observer call of the loop. A test's AfterStep hook on it cancels stop_ to end
    // Run.
    test::TRecordingMonitor seen_;
    TCancelToken stop_;
};

// Inputs list the analog channels first, then the digital ones, each labelled "name - n°channel"
// in the demo document's order. The demo is differential, its third input (EMG) has gain 8, and
// Force is in N.
TEST_F(MonitorSessionTest, DemoLayoutInPanelOrder) {
    const TMonitorLayout& l = request_.Layout;
    std::vector<std::string> inputs, outputs;
    for (const TMonitorChannel& c : l.Inputs) inputs.push_back(PanelLabel(c));
    for (const TMonitorChannel& c : l.Outputs) outputs.push_back(PanelLabel(c));
    EXPECT_EQ(inputs, (std::vector<std::string>{"Force - n°1", "Position - n°2", "EMG - n°3", "Bouton - n°1",
                                                 "Capteur - n°2"}));
    EXPECT_EQ(outputs, (std::vector<std::string>{"Moteur - n°1", "Consigne - n°2", "LED - n°17",
                                                  "Declencheur - n°18"}));
    EXPECT_TRUE(l.Differential);
    EXPECT_EQ(l.Inputs[2].Gain, 8);
    EXPECT_EQ(l.Inputs[0].Unit, "N");
}

TEST_F(MonitorSessionTest, OutputsDrivenByHandComeBackOnTheirWiredInputs) {
    TMonitorSession session(*adwin_.Device, clock_, request_, seen_);
    const TConverterRange range = request_.Layout.OutputRange;
    seen_.AfterStep = [&](size_t step) {
        if (step == 3) {
            session.SetOutput(0, VoltsToRaw(4, range));  // Moteur, analog output 1
            session.SetOutput(2, 1);                     // LED, line 17
        }
        if (step == 6) stop_.Cancel();
    };
    Run(session);
    EXPECT_EQ(seen_.FailureText(), "");
    ASSERT_TRUE(seen_.StartedCalled);
    // Started gets the values of the four outputs, all zero before any write.
    EXPECT_EQ(seen_.Outputs, (std::vector<int>{0, 0, 0, 0}));
    ASSERT_EQ(seen_.Steps.size(), 6u);
    // Steps are 0.01 s apart on the virtual clock, with the first at 0.01 s.
    EXPECT_DOUBLE_EQ(seen_.Seconds[0], 0.01);
    EXPECT_DOUBLE_EQ(seen_.Seconds[5], 0.06);
    // Position (analog input 2) and Capteur (line 2) before and after.
    EXPECT_NEAR(RawToVolts(seen_.Steps[2][1], range), 0, 1e-3);
    EXPECT_EQ(seen_.Steps[2][4], 0);
    EXPECT_NEAR(RawToVolts(seen_.Steps[4][1], range), 4, 1e-3);
    EXPECT_EQ(seen_.Steps[4][4], 1);
    // Stopping stops the calibration process.
    EXPECT_TRUE(seen_.EndedCalled);
    EXPECT_EQ(adwin_.Device->ProcessStatus(1), 0);
}

// With no channel to exchange, the loop still loads and starts process 1. The process must be
// running (status 1) at every step until the cancel after step 2.
TEST_F(MonitorSessionTest, ADocumentWithoutChannelsStillStartsTheProcess) {
    request_.Layout.Inputs.clear();
    request_.Layout.Outputs.clear();
    TMonitorSession session(*adwin_.Device, clock_, request_, seen_);
    seen_.AfterStep = [&](size_t step) {
        EXPECT_EQ(adwin_.Device->ProcessStatus(1), 1);
        if (step == 2) stop_.Cancel();
    };
    Run(session);
    EXPECT_TRUE(seen_.StartedCalled);
    EXPECT_EQ(seen_.Steps.size(), 2u);
    EXPECT_EQ(seen_.FailureText(), "");
}

// The path names no file, so LoadProcess fails. The result is one failure whose text starts with
// the device error for LoadProcess (rfind at 0 is a starts-with test), no Started, no step, but
// Ended still comes.
TEST_F(MonitorSessionTest, AMissingCalibrationProcessIsReportedAndNothingIsExchanged) {
    request_.ProcessFile = "/nulle/part/calibration.t91";
    TMonitorSession session(*adwin_.Device, clock_, request_, seen_);
    Run(session);
    EXPECT_TRUE(session.Failed());
    ASSERT_EQ(seen_.Failures.size(), 1u);
    EXPECT_EQ(seen_.Failures[0].rfind("Erreur ADWinPro - Erreur dans la fonction  \"LoadProcess\"", 0), 0u);
    EXPECT_FALSE(seen_.StartedCalled);
    EXPECT_TRUE(seen_.Steps.empty());
    EXPECT_TRUE(seen_.EndedCalled);
}

// Stopping process 1 from outside after step 2 must end the loop by itself after that step, with a
// last status saying so and no failure. The cancel past step 10 only keeps the test from running
// on if the loop does not end.
TEST_F(MonitorSessionTest, TheLoopEndsWhenTheProcessStops) {
    TMonitorSession session(*adwin_.Device, clock_, request_, seen_);
    seen_.AfterStep = [&](size_t step) {
        if (step == 2) adwin_.Device->StopProcess(1);  // as another program would
        if (step > 10) stop_.Cancel();
    };
    Run(session);
    EXPECT_EQ(seen_.Steps.size(), 2u);
    ASSERT_FALSE(seen_.Statuses.empty());
    EXPECT_EQ(seen_.Statuses.back(), "Le processus de calibration s'est arrêté : les voies ne sont plus échangées.");
    EXPECT_FALSE(session.Failed());
}

}  // namespace
}  // namespace pexaro::monitor
