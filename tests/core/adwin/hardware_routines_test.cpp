// The hardware routines of the virtual ADwin on a virtual rig: small programs
// compiled by our compiler for each system, the run-time library's channel files,
// and the agreement between the emulator and the compiler's declaration files.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "adwin_fixture.h"
#include "core/adwin/hardware_routines.h"
#include "core/adwin/rig.h"
#include "core/base/strings.h"
#include "core/samples/sau_file.h"
#include "core/system/system_traits.h"

namespace pexaro::test {
namespace {

using adbasic::TSystem;
using adwin::TRigSource;
using adwin::TVirtualRig;

adbasic::TTarget TargetOf(TSystem system) {
    // Gold and Pro run the T9 processor; every other system is given T11.
    const bool t9 = system == TSystem::Gold || system == TSystem::Pro;
    return {system, t9 ? adbasic::TProcessor::T9 : adbasic::TProcessor::T11};
}

// Input 1 at −1.25 V, input 3 at 2.51 V, input 5 wired to analog output 2;
// line 1 at 1, line 2 at 0, line 9 wired to line 25; counters 1 and 2 at 1000 and 250 Hz.
std::shared_ptr<TVirtualRig> TestRig() {
    auto rig = std::make_shared<TVirtualRig>();
    rig->SetAnalogSource(1, TRigSource::MakeConstant(-1.25));
    rig->SetAnalogSource(3, TRigSource::MakeConstant(2.51));
    rig->SetAnalogSource(5, TRigSource::MakeWired(2));
    rig->SetDigitalSource(1, TRigSource::MakeConstant(1));
    rig->SetDigitalSource(9, TRigSource::MakeWired(25));
    rig->SetCounterRate(1, 1000);
    rig->SetCounterRate(2, 250);
    return rig;
}

// A booted virtual system of one type on the test rig, whose errors are all kept.
class HardwareTest : public TempDirTest {
protected:
    void Boot(TSystem system) {
        // Each call builds a fresh rig and device for the given system, so one test may boot
        // several systems in turn. errors is not cleared, so errors from an earlier boot stay in
        // the list.
        system_ = system;
        rig = TestRig();
        device = std::make_unique<adwin::TVirtualAdwin>(TargetOf(system), adwin::SystemRoutines(system, rig));
        device->SetErrorHandler([this](const adwin::TAdwinError& e) { errors.push_back(e); });
        // The boot file follows the processor: ADwin9.btl for T9, ADwin11.btl otherwise.
        device->Boot(TargetOf(system).Processor == adbasic::TProcessor::T9 ? "ADwin9.btl" : "ADwin11.btl");
    }
    bool Load(const std::vector<std::string>& lines) {
        // Compiles the lines as process 1 for the booted system. False means the device refused
        // the image, and LastError holds the reason.
        return device->LoadProcessImage(CompileProgram(lines, 1, TargetOf(system_)), "P.T");
    }
    void Start(const std::vector<std::string>& lines) {
        ASSERT_TRUE(Load(lines)) << device->LastError().Message;
        ASSERT_TRUE(device->StartProcess(1));
    }
    std::string Errors() const {
        std::string out;
        // One line per kept error, so a failed expectation prints every error at once.
        for (const auto& e : errors) out += e.Function + " " + std::to_string(e.Code) + " " + e.Message + "\n";
        return out;
    }

    // ProII until the first Boot; Load compiles for whatever system is stored here.
    TSystem system_ = TSystem::ProII;
    std::shared_ptr<TVirtualRig> rig;
    std::unique_ptr<adwin::TVirtualAdwin> device;
    std::vector<adwin::TAdwinError> errors;
};

const int32_t k251 = 40993;                                   // round(2.51 × 3276.8 + 32768)
const double kDac40000 = (40000 - 32768) / 3276.8;            // volts of 40000 digits
const int32_t kLine1 = 1, kLine9 = 1 << 8, kLine25 = 1 << 24;  // bits of the lines

// ---------------------------------------------------------------------------
// One event of a program per row, its parameters and the rig's outputs checked.

struct TProgramCase {
    const char* Name;
    TSystem System;
    std::vector<std::string> Lines;  // the whole program
    // Expected values as (parameter number, value), checked after the single event.
    std::vector<std::pair<int, int32_t>> Pars;
    // Expected rig voltages per analog output, compared to within 1e-9 V.
    std::vector<std::pair<int, double>> AnalogOuts;
    // Expected state of each listed digital line on the rig.
    std::vector<std::pair<int, bool>> DigitalOuts;
};

void PrintTo(const TProgramCase& row, std::ostream* out) { *out << row.Name; }

class HardwareProgramTest : public HardwareTest, public ::testing::WithParamInterface<TProgramCase> {};

TEST_P(HardwareProgramTest, OneEventReadsAndWritesTheRig) {
    const TProgramCase& c = GetParam();
    Boot(c.System);
    Start(c.Lines);
    // Exactly one event runs, and no routine may report an error during it.
    device->RunEvents(1);
    EXPECT_TRUE(errors.empty()) << Errors();
    EXPECT_EQ(device->EventCount(1), 1);
    // In ProIIAnalog, P2_SYNC_ENABLE holds DAC writes until P2_SYNC_ALL. After 20000 is written,
    // input 5 (wired to output 2) still reads 40000, and it reads 20000 only after the sync. The
    // later write to channel 3 is never synced, so output 3 stays at 0 V.
    for (const auto& [n, v] : c.Pars) EXPECT_EQ(device->GetPar(n), v) << "Par_" << n;
    for (const auto& [n, v] : c.AnalogOuts) EXPECT_NEAR(rig->AnalogOut(n), v, 1e-9) << "sortie analogique " << n;
    for (const auto& [n, v] : c.DigitalOuts) EXPECT_EQ(rig->DigitalOut(n), v) << "voie " << n;
}

// GoldAnalog trace: ADC(1) at −1.25 V gives −1.25 × 3276.8 + 32768 = 28672. ADC(5) reads analog
// output 2 through its wire, so it gives 40000. The 12-bit reads keep only the top 12 bits of
// k251. ADC(17), with nothing on it, reads 32768 (0 V). DAC(1, 70000) ends at full scale, 65535,
// and DAC(9, 0) passes without error.
const TProgramCase kPrograms[] = {
    {"GoldAnalog",
     TSystem::Gold,
     {"EVENT:", "Par_1 = ADC(3)", "DAC(2, 40000)", "Par_2 = ADC(5)", "Par_3 = ADC12(3)", "Par_4 = ADC(1)",
      "SET_MUX(1)", "START_CONV(11)", "WAIT_EOC(11)", "Par_5 = READADC(1)", "Par_6 = READADC(2)",
      "Par_7 = READADC12(1)", "Par_8 = ADC(17)", "DAC(1, 70000)", "DAC(9, 0)"},
     {{1, k251}, {2, 40000}, {3, k251 & 0xFFF0}, {4, 28672}, {5, k251}, {6, 32768}, {7, k251 & 0xFFF0}, {8, 32768}},
     {{2, kDac40000}, {1, (65535 - 32768) / 3276.8}},
     {}},
    {"GoldDigital",
     TSystem::Gold,
     {"EVENT:", "CONF_DIO(1100b)", "SET_DIGOUT(24)", "SET_DIGOUT(3)", "Par_1 = DIGIN_WORD()", "CLEAR_DIGOUT(24)",
      "SET_DIGOUT(16)", "Par_2 = DIGIN_WORD()", "DIGOUT_WORD(0)", "Par_3 = DIGIN_WORD()", "SET_DIGOUT(31)",
      "SET_DIGOUT(40)"},
     {{1, kLine1 | kLine9 | kLine25}, {2, kLine1 | (1 << 16)}, {3, kLine1}},
     {},
     {{32, true}, {25, false}, {17, false}, {4, false}}},
    {"GoldSerialAndCanAreSilent",
     TSystem::Gold,
     {"#INCLUDE ADWGCAN.INC", "EVENT:", "RS_INIT(1, 9600, 0, 8, 1, 0)", "Par_1 = WRITE_FIFO(1, 65)",
      "Par_2 = READ_FIFO(1)", "Par_3 = CHECK_SHIFT_REG(1)", "RS485_SEND(1, 0)", "RS_RESET()", "INIT_CAN(1)",
      "Par_8 = SET_CAN_BAUDRATE(1, 500)", "EN_RECEIVE(1, 1, 100, 0)", "EN_TRANSMIT(1, 2, 101, 0)", "CAN_MSG[1] = 7",
      "CAN_MSG[9] = 1", "TRANSMIT(1, 2, 1)", "Par_4 = READ_MSG(1, 1)", "Par_5 = READ_MSG_CON(1, 1)",
      "Par_6 = CAN_MSG[1]", "Par_7 = GET_CAN_REG(1, 3)", "SET_CAN_REG(1, 63, 1)", "RESET_EVENT()"},
     {{1, 0}, {2, -1}, {3, 0}, {4, -1}, {5, -1}, {6, 7}, {7, 0}, {8, 500}},
     {},
     {}},
    {"GoldIIAnalog",
     TSystem::GoldII,
     {"#INCLUDE ADwinGoldII.inc", "EVENT:", "Par_1 = ADC(3)", "DAC(2, 40000)", "Par_2 = ADC(5)", "Par_3 = ADC24(3)",
      "SET_MUX1(1)", "SET_MUX2(0)", "START_CONV(3)", "WAIT_EOC(3)", "Par_4 = READ_ADC24(1)", "Par_5 = READ_ADC24(2)"},
     {{1, k251}, {2, 40000}, {3, 163971 << 6}, {4, 163971 << 6}, {5, 131072 << 6}},
     {{2, kDac40000}},
     {}},
    {"GoldIIDigital",
     TSystem::GoldII,
     {"#INCLUDE ADwinGoldII.inc", "EVENT:", "Par_10 = DIGIN_EDGE(1)", "CONF_DIO(12)", "DIGOUT(24, 1)",
      "Par_1 = DIGIN(8)", "Par_2 = DIGIN(24)", "Par_3 = DIGIN(1)", "Par_4 = DIGIN_LONG()", "Par_5 = DIGIN_WORD1()",
      "Par_6 = DIGIN_EDGE(1)", "DIGOUT_BITS(65536, 16777216)", "Par_7 = DIGIN_LONG()", "Par_8 = DIGIN_EDGE(0)",
      "Par_9 = DIGIN(99)"},
     {{1, 1}, {2, 1}, {3, 0}, {4, kLine1 | kLine9 | kLine25}, {5, kLine1 | kLine9}, {6, kLine9 | kLine25},
      {7, kLine1 | (1 << 16)}, {8, 0}, {9, 0}, {10, 0}},
     {},
     {{17, true}, {25, false}}},
    {"GoldIISerialAndCanAreSilent",
     TSystem::GoldII,
     {"#INCLUDE ADwinGoldII.inc", "EVENT:", "RS_INIT(2, 9600, 0, 8, 1, 0)", "Par_1 = WRITE_FIFO(2, 65)",
      "Par_2 = READ_FIFO(2)", "Par_3 = CHECK_SHIFT_REG(2)", "RS485_SEND(2, 1)", "RS_RESET()", "INIT_CAN(1)",
      "Par_4 = SET_CAN_BAUDRATE(1, 1000000)", "EN_RECEIVE(1, 2, 2, 0)", "Par_5 = READ_MSG_CON(1, 2)",
      "Par_6 = READ_MSG(1, 2)"},
     {{1, 0}, {2, -1}, {3, 0}, {4, 1000000}, {5, -1}, {6, -1}},
     {},
     {}},
    {"ProAnalog",
     TSystem::Pro,
     {"#INCLUDE ADWINPRO.INC", "#INCLUDE ADWPAD.INC", "#INCLUDE ADWPDA.INC", "EVENT:", "SE_DIFF(1, 0)",
      "Par_1 = ADC(1, 3)", "DAC(2, 2, 40000)", "Par_2 = ADC(7, 5)", "SYNCENABLE(2, 1, 1)", "SYNCALL()",
      "SETLED(1, 1, 1)"},
     {{1, k251}, {2, 40000}},
     {{2, kDac40000}},
     {}},
    {"ProDigital",
     TSystem::Pro,
     {"#INCLUDE ADWPDIO.INC", "EVENT:", "DIGPROG1(1, 0)", "DIGPROG2(1, 1100b)", "DIGOUT_WORD2(1, 256)",
      "Par_1 = DIGIN_WORD1(1)", "Par_2 = DIGIN_WORD2(1)", "DIGOUT_WORD1(1, 65535)", "Par_3 = DIGIN_WORD1(1)",
      "DIG_WRITELATCH32(1, -2147483648)", "Par_4 = DIGIN_WORD2(1)", "DIGPROG1(1, 1)", "DIGOUT_WORD1(1, 15)",
      "Par_5 = DIGIN_WORD1(1)"},
     {{1, kLine1 | kLine9}, {2, 256}, {3, kLine1 | kLine9}, {4, 0x8000}, {5, 15 | kLine1}},
     {},
     {{32, true}, {25, false}, {1, true}, {4, true}, {5, false}}},
    {"ProSerialAndCanAreSilent",
     TSystem::Pro,
     {"#INCLUDE ADWPEXT.INC", "EVENT:", "RS_INIT(1, 1, 9600, 0, 8, 1, 0)", "Par_1 = WRITE_FIFO(1, 1, 65)",
      "Par_2 = READ_FIFO(1, 1)", "Par_3 = CHECK_SHIFT_REG(1, 1)", "RS485_SEND(1, 1, 0)", "RS_RESET(1)",
      "INIT_CAN(3, 1)", "Par_6 = SET_CAN_BAUDRATE(3, 1, 1000000)", "EN_RECEIVE(3, 1, 1, 100, 0)",
      "Par_4 = READ_MSG(3, 1, 1)", "CAN_MSG[2] = 9", "Par_5 = CAN_MSG[2]"},
     {{1, 0}, {2, -1}, {3, 0}, {4, -1}, {5, 9}, {6, 1000000}},
     {},
     {}},
    {"ProIIAnalog",
     TSystem::ProII,
     {"#INCLUDE ADwinPro2.inc", "EVENT:", "P2_SE_DIFF(1, 0)", "P2_SET_AVERAGE_FILTER(1, 4)", "Par_1 = P2_ADC(1, 3)",
      "P2_DAC(2, 2, 40000)", "Par_2 = P2_ADC(1, 5)", "P2_SYNC_ENABLE(2, 15)", "P2_WRITE_DAC(2, 2, 20000)",
      "Par_3 = P2_ADC(1, 5)", "P2_SYNC_ALL(2)", "Par_4 = P2_ADC(1, 5)", "P2_WRITE_DAC(2, 3, 65535)",
      "P2_WRITE_DAC(2, 12, 0)"},
     {{1, k251}, {2, 40000}, {3, 40000}, {4, 20000}},
     {{2, (20000 - 32768) / 3276.8}, {3, 0}},
     {}},
    {"ProIIDigital",
     TSystem::ProII,
     {"#INCLUDE ADwinPro2.inc", "EVENT:", "P2_DIGPROG(1, 8)", "P2_DIGOUT(1, 24, 1)", "Par_1 = P2_DIGIN_LONG(1)",
      "P2_DIG_WRITE_LATCH(1, 1073741824)", "Par_2 = P2_DIGIN_LONG(1)", "P2_DIG_LATCH(1)", "Par_3 = P2_DIG_READ_LATCH(1)",
      "Par_4 = P2_DIGIN_LONG(1)", "P2_DIGOUT_LONG(1, -1)", "P2_DIGOUT_RESET(1, 1073741824)",
      "Par_5 = P2_DIGIN_LONG(1)", "Par_6 = P2_DIGIN_EDGE(1, 0)", "P2_DIGOUT(1, 31, 0)", "Par_7 = P2_DIGIN_EDGE(1, 0)",
      "P2_SET_LED(1, 1)"},
     {{1, kLine1 | kLine9 | kLine25},
      {2, kLine1 | kLine9 | kLine25},
      {3, kLine1 | kLine9 | kLine25},
      {4, kLine1 | (1 << 30)},
      {5, static_cast<int32_t>(0xBF000000u) | kLine1 | kLine9},
      {6, 0},
      {7, INT32_MIN}},
     {},
     {{25, true}, {31, false}, {32, false}, {30, true}, {1, false}}},
    {"ProIICpuLines",
     TSystem::ProII,
     {"EVENT:", "CPU_DIG_IO_CONFIG(16777216)", "CPU_DIGOUT(24, 1)", "CPU_DIGOUT(0, 1)"},
     {},
     {},
     {{25, true}, {1, false}}},
    {"ProIIWithProModules",
     TSystem::ProII,
     {"#INCLUDE ADwinPro1.inc", "EVENT:", "Par_1 = ADC(1, 3)", "DAC(2, 2, 40000)", "Par_2 = ADC(1, 5)",
      "DIGPROG2(1, 15)", "DIGOUT_WORD2(1, 256)", "Par_3 = DIGIN_WORD1(1)", "Par_4 = WRITE_FIFO(1, 1, 65)",
      "Par_5 = READ_FIFO(1, 1)", "Par_6 = READ_MSG(3, 1, 1)"},
     {{1, k251}, {2, 40000}, {3, kLine1 | kLine9}, {4, 0}, {5, -1}, {6, -1}},
     {{2, kDac40000}},
     {{25, true}}},
    {"ProIISerialIsSilent",
     TSystem::ProII,
     {"#INCLUDE ADwinPro2.inc", "EVENT:", "P2_RS_INIT(1, 1, 9600, 0, 8, 1, 0)", "Par_1 = P2_WRITE_FIFO(1, 1, 65)",
      "Par_2 = P2_READ_FIFO(1, 1)", "P2_RS_RESET(1)"},
     {{1, 0}, {2, -1}},
     {},
     {}},
};

// The serial and CAN rows expect writes to report 0, reads of an empty port or mailbox to give −1,
// SET_CAN_BAUDRATE to return the rate it was given, and CAN_MSG cells to read back what was
// stored.
INSTANTIATE_TEST_SUITE_P(Programs, HardwareProgramTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------
// Over time

TEST_F(HardwareTest, InputsFollowTheVirtualClock) {
    Boot(TSystem::ProII);
    // The ramp on input 4 is expected to read 1 V at 0.5 s.
    rig->SetAnalogSource(4, TRigSource::MakeRamp(0, 2, 1, false));
    // An event every millisecond: 300 000 units of 300 MHz.
    Start({"#INCLUDE ADwinPro2.inc", "INIT:", "PROCESSDELAY = 300000", "EVENT:", "Par_1 = P2_ADC(1, 4)",
           "Par_2 = READ_TIMER()"});
    // Half a second at one event per millisecond gives 500 events, the last at 0.5 s.
    device->RunFor(0.5);
    EXPECT_TRUE(errors.empty()) << Errors();
    EXPECT_EQ(device->EventCount(1), 500);
    EXPECT_EQ(device->GetPar(1), adwin::VoltsToDigits16(1.0));  // the last event at 0.5 s
}

// A serial port receives its stream's bytes as they arrive, 64 at most waiting,
// whatever form of the serial calls the system has.
TEST_F(HardwareTest, SerialPortsReceiveTheRigsByteStream) {
    std::string bytes;
    // Bytes 150 to 249 in order, so any value read tells which byte of the stream it is.
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i + 150);
    const struct {
        TSystem System;
        std::vector<std::string> Lines;
    } cases[] = {
        {TSystem::Pro, {"#INCLUDE ADWPEXT.INC", "INIT:", "PROCESSDELAY = 40000", "EVENT:", "Par_1 = READ_FIFO(1, 2)",
                        "Par_2 = READ_FIFO(1, 2)", "Par_3 = READ_FIFO(1, 1)"}},
        {TSystem::Gold, {"INIT:", "PROCESSDELAY = 40000", "EVENT:", "Par_1 = READ_FIFO(2)", "Par_2 = READ_FIFO(2)",
                         "Par_3 = READ_FIFO(1)"}},
        {TSystem::ProII, {"#INCLUDE ADwinPro2.inc", "INIT:", "PROCESSDELAY = 300000", "EVENT:",
                          "Par_1 = P2_READ_FIFO(1, 2)", "Par_2 = P2_READ_FIFO(1, 2)", "Par_3 = P2_READ_FIFO(1, 1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(adbasic::SystemLabel(c.System));
        Boot(c.System);
        adwin::TSerialStream stream;
        stream.Bytes = std::make_shared<const std::string>(bytes);
        stream.Rate = 1000;  // one byte a millisecond, one event a millisecond
        // Only port 2 gets a stream, which is why Par_3, read from port 1, stays −1.
        rig->SetSerialStream(2, stream);
        Start(c.Lines);
        device->RunFor(0.0105);
        // Ten bytes have arrived, one an event, and two are read each event: the
        // last event takes the tenth and finds the port empty.
        EXPECT_EQ(device->GetPar(1), 150 + 9);
        EXPECT_EQ(device->GetPar(2), -1);
        EXPECT_EQ(device->GetPar(3), -1);  // port 1 has no stream
        // After a pause the port holds only the 64 latest bytes.
        device->StopProcess(1);
        // Worked number: 10.5 ms + 89.5 ms = 100 ms, so all 100 bytes have arrived. The port keeps
        // only the 64 latest, bytes 36 to 99, so the first read after the restart gives 150 + 36 =
        // 186 and the next gives 187.
        device->RunFor(0.0895);
        ASSERT_TRUE(device->StartProcess(1));
        device->RunFor(0.0012);
        EXPECT_EQ(device->GetPar(1), 150 + 100 - 64);
        EXPECT_EQ(device->GetPar(2), 150 + 100 - 63);
        EXPECT_TRUE(errors.empty()) << Errors();
    }
}

TEST_F(HardwareTest, CountersCountAtTheRigRateWhileEnabled) {
    for (TSystem system : {TSystem::Gold, TSystem::GoldII, TSystem::ProII}) {
        SCOPED_TRACE(adbasic::SystemLabel(system));
        Boot(system);
        const double tps = static_cast<double>(device->TicksPerSecond());
        // TicksPerSecond / 1000 ticks make a 1 ms PROCESSDELAY whatever the system's clock.
        const std::string delay = std::to_string(static_cast<long long>(tps / 1000));  // 1 ms
        std::vector<std::string> lines;
        // CNT_CLEAR(15) and CNT_ENABLE(3) take bit masks: 3 enables counters 1 and 2. The later
        // mask 2 leaves only counter 2 running, which freezes counter 1.
        if (system == TSystem::Gold)
            lines = {"INIT:", "PROCESSDELAY = " + delay, "CNT_CLEAR(15)", "CNT_ENABLE(3)", "EVENT:", "CNT_LATCH(7)",
                     "Par_1 = CNT_READLATCH(1)", "Par_2 = CNT_READLATCH(2)", "Par_3 = CNT_READLATCH(3)",
                     "IF (Par_1 >= 50) THEN CNT_ENABLE(2)", "CNT_MODE(1, 0)", "CNT_INPUTMODE(1, 0)"};
        else if (system == TSystem::GoldII)
            lines = {"#INCLUDE ADwinGoldII.inc", "INIT:", "PROCESSDELAY = " + delay, "CNT_CLEAR(15)", "CNT_ENABLE(3)",
                     "CNT_SE_DIFF(0)", "EVENT:", "CNT_LATCH(7)", "Par_1 = CNT_READ_LATCH(1)", "Par_2 = CNT_READ(2)",
                     "Par_3 = CNT_READ(3)", "IF (Par_1 >= 50) THEN CNT_ENABLE(2)", "CNT_MODE(1, 0)"};
        else
            lines = {"#INCLUDE ADwinPro2.inc", "INIT:", "PROCESSDELAY = " + delay, "P2_CNT_CLEAR(1, 15)",
                     "P2_CNT_ENABLE(1, 3)", "EVENT:", "P2_CNT_LATCH(1, 7)", "Par_1 = P2_CNT_READ_LATCH(1, 1)",
                     "Par_2 = P2_CNT_READ(1, 2)", "Par_3 = P2_CNT_READ(1, 3)", "IF (Par_1 >= 50) THEN P2_CNT_ENABLE(1, 2)",
                     "P2_CNT_MODE(1, 1, 0)"};
        Start(lines);
        device->RunFor(0.1);
        EXPECT_TRUE(errors.empty()) << Errors();
        // Counter 1 stops at 50 counts (50 ms); counter 2 goes on at 250 Hz; counter 3 was never enabled.
        EXPECT_EQ(device->GetPar(1), 50);
        // 250 Hz × 0.1 s = 25 counts, allowed one count either way.
        EXPECT_NEAR(device->GetPar(2), 25, 1);
        EXPECT_EQ(device->GetPar(3), 0);
    }
}

TEST_F(HardwareTest, WhatIsNotEmulatedIsRefusedAtLoadByName) {
    // Routines the emulator lacks, P2_BURST_START on ProII and PEEK on Gold, make the load fail,
    // and the message must name the routine.
    Boot(TSystem::ProII);
    EXPECT_FALSE(Load({"#INCLUDE ADwinPro2.inc", "EVENT:", "P2_BURST_START(1)"}));
    EXPECT_NE(device->LastError().Message.find("P2_BURST_START"), std::string::npos) << device->LastError().Message;
    Boot(TSystem::Gold);
    EXPECT_FALSE(Load({"EVENT:", "Par_1 = PEEK(100)"}));
    EXPECT_NE(device->LastError().Message.find("PEEK"), std::string::npos) << device->LastError().Message;
}

TEST_F(HardwareTest, ARoutineOfAnotherSystemIsRefusedAtLoad) {
    // A Pro program on a Gold device: ADC takes one argument there.
    Boot(TSystem::Gold);
    // Compiled for Pro, where ADC takes a module and a channel. Relabelling the image as GOLD
    // makes the Gold device check the image against its own routines, where ADC takes one
    // argument.
    const adbasic::TProcessImage image = CompileProgram({"#INCLUDE ADWPAD.INC", "EVENT:", "Par_1 = ADC(1, 3)"}, 1,
                                                        TargetOf(TSystem::Pro));
    adbasic::TProcessImage onGold = image;
    onGold.System = "GOLD";
    EXPECT_FALSE(device->LoadProcessImage(onGold, "P.T91"));
    EXPECT_NE(device->LastError().Message.find("ADC"), std::string::npos) << device->LastError().Message;
}

TEST_F(HardwareTest, ARigFileDrivesAProgramTheSameWayEveryRun) {
    // essai.sau holds three samples, 1, 2 and 3 V. The ini file plays them on input 2 at 10 a
    // second and holds the last one after the end, and it feeds input 4 with noise from seed 7.
    WriteSauFile(Path("essai.sau"), std::vector<float>{1.0f, 2.0f, 3.0f});
    {
        std::ofstream(Path("BancVirtuel.ini")) << "[EntreeAnalogique2]\nSource=Fichier\nFichier=essai.sau\nCadence=10\n"
                                                   "ApresFin=Maintien\n[EntreeAnalogique4]\nSource=Bruit\nGraine=7\n"
                                                   "Amplitude=2\nCadence=1000\n";
    }
    const std::vector<std::string> program = {
        "#INCLUDE ADwinPro2.inc", "DIM DATA_1[100] AS LONG", "INIT:", "PROCESSDELAY = 300000", "Par_2 = 0", "EVENT:",
        "Par_1 = P2_ADC(1, 2)", "INC Par_2", "IF (Par_2 <= 100) THEN DATA_1[Par_2] = P2_ADC(1, 4)"};
    std::vector<std::vector<int32_t>> runs;
    for (int run = 0; run < 2; ++run) {
        // Each run reads the rig file afresh and builds a new device, so equal noise in both runs
        // shows that the seeded noise restarts with each rig.
        auto fileRig = std::make_shared<TVirtualRig>(TVirtualRig::ReadFile(Path("BancVirtuel.ini")));
        adwin::TVirtualAdwin d({TSystem::ProII, adbasic::TProcessor::T11}, adwin::SystemRoutines(TSystem::ProII, fileRig));
        d.Boot("ADwin11.btl");
        ASSERT_TRUE(d.LoadProcessImage(CompileProgram(program), "P.TB1")) << d.LastError().Message;
        ASSERT_TRUE(d.StartProcess(1));
        d.RunFor(0.25);
        // At 10 samples a second, value 3 arrives at 0.2 s. At 0.25 s the file is past its end,
        // and Maintien keeps 3 V.
        EXPECT_EQ(d.GetPar(1), adwin::VoltsToDigits16(3.0));  // the third value from 0.2 s, then held
        std::vector<int32_t> noise;
        ASSERT_TRUE(d.GetDataLong(1, 1, 100, noise));
        runs.push_back(noise);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The noise must also vary, so equal runs cannot come from two constant inputs.
    EXPECT_NE(*std::min_element(runs[0].begin(), runs[0].end()), *std::max_element(runs[0].begin(), runs[0].end()));
}

TEST_F(HardwareTest, ASystemArrayOfAnotherSizeIsRefusedAtLoad) {
    Boot(TSystem::Gold);
    adbasic::TProcessImage image = CompileProgram({"#INCLUDE ADWGCAN.INC", "EVENT:", "Par_1 = CAN_MSG[9]"}, 1,
                                                  TargetOf(TSystem::Gold));
    // Only the size recorded in the image changes. The device compares it with its own
    // nine-element CAN_MSG and refuses the image.
    for (adbasic::TSystemEntry& e : image.SystemEntries)
        if (e.Name == "CAN_MSG") e.Size = 12;
    EXPECT_FALSE(device->LoadProcessImage(image, "P.T91"));
    EXPECT_NE(device->LastError().Message.find("CAN_MSG est un tableau de 9 éléments"), std::string::npos)
        << device->LastError().Message;
    // And on a machine without the CAN bus, the variable is unknown.
    adwin::TVirtualAdwin bare({TSystem::Gold, adbasic::TProcessor::T9});
    bare.Boot("ADwin9.btl");
    EXPECT_FALSE(bare.LoadProcessImage(CompileProgram({"#INCLUDE ADWGCAN.INC", "EVENT:", "Par_1 = CAN_MSG[9]"}, 1,
                                                      TargetOf(TSystem::Gold)),
                                       "P.T91"));
    EXPECT_NE(bare.LastError().Message.find("CAN_MSG"), std::string::npos) << bare.LastError().Message;
}

TEST_F(HardwareTest, ANullRigIsTheDefaultRig) {
    adwin::TVirtualAdwin d({TSystem::ProII, adbasic::TProcessor::T11}, adwin::SystemRoutines(TSystem::ProII, nullptr));
    d.Boot("ADwin11.btl");
    ASSERT_TRUE(d.LoadProcessImage(CompileProgram({"#INCLUDE ADwinPro2.inc", "EVENT:", "Par_1 = P2_ADC(1, 1)"}), "P"));
    ASSERT_TRUE(d.StartProcess(1));
    d.RunFor(0.25);  // a quarter period of input 1's 1 Hz sine: 1 V
    // The test allows 2 digits around the 1 V peak of the sine.
    EXPECT_NEAR(d.GetPar(1), adwin::VoltsToDigits16(1.0), 2);
}

// ---------------------------------------------------------------------------
// The run-time library's channel files, per system row of the configuration,
// as a generated program includes them.

adbasic::TSystem SystemOfSwitches(const std::string& switches) {
    // /SGII is tested before /SG, and /SPII before the fallback, because each shorter prefix would
    // also match the longer switch. Any other switches mean Pro.
    if (StartsWith(switches, "/SGII")) return TSystem::GoldII;
    if (StartsWith(switches, "/SG")) return TSystem::Gold;
    if (StartsWith(switches, "/SPII")) return TSystem::ProII;
    return TSystem::Pro;
}

class ChannelLibraryTest : public HardwareTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ChannelLibraryTest, RunsOnItsSystemForATenthOfASecond) {
    // The run-time library's include files, found in the source tree.
    const std::string inf = std::string(PEXARO_SOURCE_DIR) + "/resources/Fonctions/Inf/";
    {
        const TSystemTraits& s = SystemTraits(GetParam());
        Boot(SystemOfSwitches(s.CompilerSwitches));
        std::vector<std::string> lines;
        std::set<std::string> includes;
        for (const std::string& include : {s.SystemInclude, s.AnalogIn.Include, s.AnalogOut.Include,
                                           s.DigitalIn.Include, s.DigitalOut.Include})
            if (!include.empty() && includes.insert(include).second) lines.push_back(include);
        lines.push_back("#INCLUDE " + inf + "PEXALIB.INC");
        for (const std::string& library : {s.AnalogIn.Library, s.AnalogOut.Library, s.DigitalIn.Library,
                                           s.DigitalOut.Library})
            lines.push_back("#INCLUDE " + inf + library);
        lines.push_back("LOWINIT:");
        if (s.SingleEndedSetting) lines.push_back("SE_DIFF(1,0)");
        switch (s.DigitalSetup) {  // lines 17 to 32 as outputs
            case TDigitalSetup::TwoBanksOf16: lines.insert(lines.end(), {"DIGPROG1(1,0)", "DIGPROG2(1,15)"}); break;
            case TDigitalSetup::BanksOf8: lines.push_back("P2_DIGPROG(1,12)"); break;
            case TDigitalSetup::Fixed: lines.push_back("CONF_DIO(1100b)"); break;
        }
        lines.insert(lines.end(), {"EVENT:", "FPar_1 = Call_AnIn(3, 1, 0, 0, 0, 0)", "Call_AnOut(2, -1.5)",
                                   "FPar_2 = Call_AnIn(5, 1, 0, 0, 0, 0)", "FPar_3 = Call_AnIn(3, 4, 0, 10, 0, 100)",
                                   "Call_DigOut(25, 1)", "Call_DigOut(26, 1)", "Call_DigOut(26, 0)",
                                   "Par_1 = Call_DigIn(9)", "Par_2 = Call_DigIn(1)", "Par_3 = Call_DigIn(2)",
                                   "INC Par_4"});
        Start(lines);
        device->RunFor(0.1);
        EXPECT_TRUE(errors.empty()) << Errors();
        // More than 100 events in 0.1 s shows the process ran the whole time without stopping.
        EXPECT_GT(device->GetPar(4), 100);
        EXPECT_NEAR(device->GetFPar(1), 2.51, 0.001);
        EXPECT_NEAR(rig->AnalogOut(2), -1.5, 0.001);
        EXPECT_NEAR(device->GetFPar(2), -1.5, 0.001);
        EXPECT_NEAR(device->GetFPar(3), 25.0, 0.1);  // 2.51 V within the ±2.5 V of gain 4, on 0..10 V → 0..100
        EXPECT_TRUE(rig->DigitalOut(25));
        EXPECT_FALSE(rig->DigitalOut(26));
        EXPECT_EQ(device->GetPar(1), 1);
        EXPECT_EQ(device->GetPar(2), 1);
        EXPECT_EQ(device->GetPar(3), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, ChannelLibraryTest, ::testing::ValuesIn(SystemNames()), [](const auto& row) {
    std::string name;
    // Test names keep only the ASCII letters and digits of a system name, because gtest parameter
    // names may not hold spaces or punctuation.
    for (char c : row.param)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

// ---------------------------------------------------------------------------
// The emulator and the compiler's declaration files agree.

struct TDeclared {
    std::string Kind;  // FUNCTION, SUB, VARIABLE
    int Argc = 0;
    std::string Result;  // LONG, FLOAT, "" for a SUB; a variable's type
    // The bracketed element count of a VARIABLE; 0 for routines and unsized variables.
    long long Size = 0;
    // File name only, used in failure messages.
    std::string File;
};

std::string Upper(std::string s) { return UpperCaseAscii(std::move(s)); }

// The DECLARE lines of one bundled file.
void ReadDeclarations(const std::filesystem::path& file, std::map<std::string, TDeclared>& out) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t quote = line.find('\'');
        // An apostrophe starts a BASIC comment, so everything from it on is dropped before
        // parsing.
        if (quote != std::string::npos) line.erase(quote);
        std::istringstream words(line);
        std::string declare, kind;
        words >> declare >> kind;
        // Only lines whose first word is DECLARE, in any letter case, are kept.
        if (Upper(declare) != "DECLARE") continue;
        TDeclared d;
        d.Kind = Upper(kind);
        d.File = file.filename().string();
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        if (d.Kind == "VARIABLE") {
            // Worked example: for a rest of "CAN_MSG[9] AS LONG", the name ends at "[", giving
            // CAN_MSG. stoll reads 9 from "9] AS LONG" and stops at the bracket, and the last
            // word, LONG, is the type.
            const std::string name = Upper(Trim(rest.substr(0, rest.find_first_of(",[ "))));
            const size_t open = rest.find('[');
            if (open != std::string::npos) d.Size = std::stoll(rest.substr(open + 1));
            d.Result = Upper(Trim(rest.substr(rest.rfind(' ') + 1)));
            // A later file declaring the same name replaces the earlier entry.
            out[name] = d;
            continue;
        }
        const size_t open = rest.find('('), close = rest.find(')');
        const std::string name = Upper(Trim(rest.substr(0, open)));
        const std::string params = Trim(rest.substr(open + 1, close - open - 1));
        // Arguments are counted as commas plus one, so "(a, b)" gives 2 and "()" gives 0.
        d.Argc = params.empty() ? 0 : 1 + static_cast<int>(std::count(params.begin(), params.end(), ','));
        // For a FUNCTION the last word is the result type; a SUB keeps an empty Result.
        if (d.Kind == "FUNCTION") d.Result = Upper(Trim(rest.substr(rest.rfind(' ') + 1)));
        out[name] = d;
    }
}

std::map<std::string, TDeclared> Declared(TSystem system) {
    std::map<std::string, TDeclared> out;
    // Shared files are read first, then the system's own folder, whose declarations replace shared
    // ones of the same name.
    const std::filesystem::path inc(PEXARO_ADBASIC_INC_DIR);
    for (const auto& e : std::filesystem::directory_iterator(inc))
        if (e.is_regular_file()) ReadDeclarations(e.path(), out);
    for (const auto& e : std::filesystem::directory_iterator(inc / adbasic::SystemIncludeFolder(system)))
        if (e.is_regular_file()) ReadDeclarations(e.path(), out);
    return out;
}

const char* ResultName(adwin::TRoutineResult r) {
    // Any other result maps to "", which is what a SUB's Result holds after parsing.
    return r == adwin::TRoutineResult::Long ? "LONG" : r == adwin::TRoutineResult::Float ? "FLOAT" : "";
}

TEST(HardwareRoutines, AgreeWithTheCompilersDeclarationFiles) {
    const std::vector<std::string>& notEmulated = adwin::NotEmulatedRoutines();
    // Routines listed as not emulated must be declared yet absent from the table.
    const std::set<std::string> skipped(notEmulated.begin(), notEmulated.end());
    std::set<std::string> declaredSomewhere;
    for (TSystem system : adbasic::kAllSystems) {
        SCOPED_TRACE(adbasic::SystemLabel(system));
        const std::map<std::string, TDeclared> declared = Declared(system);
        // More than 20 names shows the folders were found and their files parsed.
        ASSERT_GT(declared.size(), 20u);
        // A null rig is enough here: only the table's names, sizes and signatures are read.
        const adwin::TRoutineTable table = adwin::SystemRoutines(system, nullptr);
        for (const auto& [name, d] : declared) {
            declaredSomewhere.insert(name);
            if (d.Kind == "VARIABLE") {
                const adwin::TSystemVariable* v = table.FindVariable(name);
                ASSERT_NE(v, nullptr) << name << " (" << d.File << ")";
                EXPECT_EQ(v->Size, d.Size) << name;
                EXPECT_EQ(v->Type == adwin::TCellType::Float ? "FLOAT" : "LONG", d.Result) << name;
                continue;
            }
            const int index = table.Find(name);
            // A declared name on the not-emulated list must not also appear in the table.
            if (skipped.count(name) != 0) {
                EXPECT_LT(index, 0) << name << " is listed as not emulated but is in the table";
                continue;
            }
            ASSERT_GE(index, 0) << name << " (" << d.File << ") is neither emulated nor listed as not emulated";
            EXPECT_EQ(table.At(index).Argc, d.Argc) << name << " (" << d.File << ")";
            EXPECT_STREQ(ResultName(table.At(index).Result), d.Result.c_str()) << name << " (" << d.File << ")";
        }
        // And the other way: every hardware routine of the system is declared for it.
        const adwin::TRoutineTable base = adwin::BaseRoutines();
        for (const std::string& name : table.Names()) {
            // Routines shared with BaseRoutines are not hardware routines and need no declaration.
            if (base.Find(name) < 0) {
                EXPECT_EQ(declared.count(name), 1u) << name << " is emulated but not declared";
            }
        }
    }
    // declaredSomewhere is a set, so a count of 1 means each not-emulated routine is declared for
    // at least one system.
    for (const std::string& name : notEmulated) EXPECT_EQ(declaredSomewhere.count(name), 1u) << name;
}

}  // namespace
}  // namespace pexaro::test
