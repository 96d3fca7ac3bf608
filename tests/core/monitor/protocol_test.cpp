// The parameter protocol against our calibration processes on the virtual ADwin:
// the set-up of each system, outputs written and read back on wired inputs, and
// a process that does not answer.

#include "core/monitor/protocol.h"

#include <gtest/gtest.h>

#include "core/adwin/adwin_fixture.h"
#include "core/base/error.h"
#include "core/monitor/converter.h"
#include "core/monitor/virtual_monitor.h"
#include "monitor_fixture.h"

namespace pexaro::monitor {
namespace {

// On ADWINPRO and the old cards, line n of 1..16 is bit n-1 of Par10 and line n of 17..32 is bit
// n-17 of Par11. So {16, 32} gives 0x8000 twice, and {2, 3, 20} gives 6 and 8. Numbers outside
// 1..32 set no bit. ADWINPRO II sets only Par10 here, and the Gold systems set none of the four.
// Par12 follows Differential only for ADWINPRO and the old cards, and Par9 is 1 on every Pro
// system.
TEST(ProtocolTest, SetUpParametersOfEachSystem) {
    struct TCase {
        const char* System;
        std::vector<int> Outputs;
        bool Differential;
        int32_t Par9, Par10, Par11, Par12;
    };
    const TCase cases[] = {
        {"ADWINPRO", {1, 17}, true, 1, 1, 1, 1},
        {"ADWINPRO", {16, 32}, false, 1, 0x8000, 0x8000, 0},
        {"ADWINPRO", {0, 33, -4}, false, 1, 0, 0, 0},  // numbers that name no line
        {"ADWINPRO II Old Cards", {2, 3, 20}, true, 1, 6, 8, 1},
        {"ADWINPRO II", {3, 20}, true, 1, 5, 0, 0},
        {"ADWINPRO II", {9, 25, 32}, false, 1, 10, 0, 0},
        {"ADWINGOLD", {17, 18}, true, 0, 0, 0, 0},
        {"ADWINGOLD II", {17}, false, 0, 0, 0, 0},
    };
    for (const TCase& c : cases) {
        test::TWiredAdwin adwin(SystemTraits(c.System));
        WriteSetUp(*adwin.Device, SystemTraits(c.System).DigitalSetup, c.Differential, c.Outputs);
        const std::string what = std::string(c.System) + " " + ::testing::PrintToString(c.Outputs);
        EXPECT_EQ(adwin.Device->GetPar(kParSetUp), c.Par9) << what;
        EXPECT_EQ(adwin.Device->GetPar(kParLinesLow), c.Par10) << what;
        EXPECT_EQ(adwin.Device->GetPar(kParLinesHigh), c.Par11) << what;
        EXPECT_EQ(adwin.Device->GetPar(kParDifferential), c.Par12) << what;
    }
}

TEST(ProtocolTest, TwoBankSetUpAddsToTheLinesAlreadyThere) {
    test::TWiredAdwin adwin(SystemTraits("ADWINPRO"));
    adwin.Device->SetPar(kParLinesLow, 0x100);
    WriteSetUp(*adwin.Device, TDigitalSetup::TwoBanksOf16, false, {1, 17});
    EXPECT_EQ(adwin.Device->GetPar(kParLinesLow), 0x101);
}

// Every system's calibration process, started as the monitor starts it.
class CalibrationProcessTest : public ::testing::TestWithParam<std::string> {
protected:
    // Each instance builds the wired device for the system named by the test parameter.
    CalibrationProcessTest() : adwin_(SystemTraits(GetParam())), clock_(*adwin_.Device, false) {}
    void SetUp() override {
        ASSERT_TRUE(adwin_.Device->LoadProcess(adwin_.CalibrationProcess())) << adwin_.Errors;
        WriteSetUp(*adwin_.Device, adwin_.System.DigitalSetup, false, {17, 18});
        ASSERT_TRUE(adwin_.Device->StartProcess(1)) << adwin_.Errors;
    }
    // Any device error reported during the test fails it, even when every expectation held.
    void TearDown() override { EXPECT_EQ(adwin_.Errors, ""); }

    test::TWiredAdwin adwin_;
    TVirtualMonitorClock clock_;
};

// Each voltage written to analog output 1 must come back on the wired analog input 2 within 1e-3
// V, where one step is 20 V / 65535 ≈ 3e-4 V. Afterwards the analog-out parameter must be back at
// 0.
TEST_P(CalibrationProcessTest, AnAnalogOutputComesBackOnItsWiredInput) {
    TCalibrationLink link(*adwin_.Device, clock_, 1);
    const TConverterRange range = ConverterRange("-10-10V");
    for (double volts : {2.5, -7.25, 0.0, 9.99}) {
        link.WriteAnalog(1, VoltsToRaw(volts, range));
        EXPECT_NEAR(RawToVolts(link.ReadAnalog(2, 1), range), volts, 1e-3) << GetParam();
    }
    EXPECT_EQ(adwin_.Device->GetPar(kParAnalogOut), 0);
}

TEST_P(CalibrationProcessTest, ADigitalOutputComesBackOnItsWiredLine) {
    TCalibrationLink link(*adwin_.Device, clock_, 1);
    EXPECT_EQ(link.DigitalOutputState(17), 0);
    link.WriteDigital(17, 1);
    link.WriteDigital(18, 1);  // in the same step: neither request may be lost
    EXPECT_EQ(link.ReadDigital(2), 1) << GetParam();
    EXPECT_EQ(link.DigitalOutputState(17), 1);
    EXPECT_EQ(link.DigitalOutputState(18), 1);
    EXPECT_EQ(adwin_.Rig->DigitalOut(18), true);
    link.WriteDigital(17, 0);
    EXPECT_EQ(link.ReadDigital(2), 0);
    EXPECT_EQ(link.DigitalOutputState(17), 0);
    EXPECT_EQ(link.DigitalOutputState(18), 1);
    EXPECT_EQ(adwin_.Device->GetPar(kParDigitalOut), -1);
}

// GoogleTest names may hold only letters, digits and underscores, so the lambda keeps the
// alphanumeric characters: "ADWINPRO II Old Cards" becomes "ADWINPROIIOldCards".
INSTANTIATE_TEST_SUITE_P(EverySystem, CalibrationProcessTest, ::testing::ValuesIn(SystemNames()),
                         [](const auto& test) {
                             std::string name;
                             for (char c : test.param)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// The loaded program only counts Par_20 up on each event and never takes part in the protocol, so
// ReadAnalog must give up with an EPexaro. ADD_FAILURE catches the case where it returns instead.
TEST(ProtocolTest, AProcessThatNeverAnswersIsGivenUpOn) {
    test::TWiredAdwin adwin(SystemTraits("ADWINPRO II"));
    ASSERT_TRUE(adwin.Device->LoadProcessImage(
        test::CompileProgram({"EVENT:", "Par_20 = Par_20 + 1"}), "Muet.TB1"));
    ASSERT_TRUE(adwin.Device->StartProcess(1));
    TVirtualMonitorClock clock(*adwin.Device, false);
    TCalibrationLink link(*adwin.Device, clock, 1);
    try {
        link.ReadAnalog(3, 1);
        ADD_FAILURE();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Le processus de calibration ne répond pas : Par_1 reste à 3.");
    }
}

// The process is loaded but never started, so the read returns 0 at once instead of waiting for an
// answer.
TEST(ProtocolTest, AStoppedProcessEndsTheWait) {
    test::TWiredAdwin adwin(SystemTraits("ADWINPRO"));
    ASSERT_TRUE(adwin.Device->LoadProcess(adwin.CalibrationProcess()));
    TVirtualMonitorClock clock(*adwin.Device, false);
    TCalibrationLink link(*adwin.Device, clock, 1);
    EXPECT_EQ(link.ReadDigital(5), 0);  // never started: no wait at all
}

// The message starts with the function name and the device's error text for the code, and
// somewhere it names the file that could not be loaded.
TEST(ProtocolTest, ADeviceErrorNamesTheFunctionAndItsMessage) {
    test::TWiredAdwin adwin(SystemTraits("ADWINPRO"));
    adwin.Device->LoadProcess("/nulle/part/calibration.t91");
    const std::string message = AdwinErrorMessage(*adwin.Device, adwin.Device->LastError());
    EXPECT_EQ(message.rfind("Erreur ADWinPro - Erreur dans la fonction  \"LoadProcess\" avec le message \"" +
                                adwin.Device->ErrorText(adwin.Device->LastError().Code) + "\" : ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("/nulle/part/calibration.t91"), std::string::npos) << message;
}

}  // namespace
}  // namespace pexaro::monitor
