// The PC side of the device: every number and range out of bounds is refused
// with a French message, the call returning false or 0.

#include <functional>

#include "adwin_fixture.h"

namespace pexaro::test {
namespace {

using namespace adwin;

// A Gold T9 device is used before and after its boot: settings and queries work, while loading a
// program needs a boot file for the right processor.
TEST(VirtualAdwinDevice, NothingRunsBeforeTheBoot) {
    TVirtualAdwin device({adbasic::TSystem::Gold, adbasic::TProcessor::T9});
    std::vector<TAdwinError> errors;
    device.SetErrorHandler([&](const TAdwinError& e) { errors.push_back(e); });
    // The link address has a default and can be changed without a boot.
    EXPECT_EQ(device.LinkAddress(), 336);
    device.SetLinkAddress(400);
    EXPECT_EQ(device.LinkAddress(), 400);
    // TestVersion is non-zero until a boot succeeds and 0 afterwards, so the checks below use it
    // to tell whether the device is booted.
    EXPECT_NE(device.TestVersion(), 0);
    EXPECT_FALSE(device.LoadProcess("/nulle/part.T91"));
    // The refusal goes to the handler once, as kErrNotBooted with its French message.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Code, kErrNotBooted);
    EXPECT_EQ(errors[0].Message, "Le système ADwin n'est pas démarré");
    // Another processor's operating system does not start it.
    EXPECT_FALSE(device.Boot("c:\\ADWin\\ADwin11.btl"));
    // A refused boot is also kept as the last error.
    EXPECT_EQ(device.LastError().Code, kErrBootFile);
    EXPECT_NE(device.TestVersion(), 0);
    EXPECT_TRUE(device.Boot("c:\\ADWin\\ADwin9.btl"));
    EXPECT_EQ(device.TestVersion(), 0);
    errors.clear();
    EXPECT_EQ(device.ProcessStatus(4), 0);  // never loaded: not running, and no error
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(device.TicksPerSecond(), 40'000'000);
}

// One refused call: its name in the test output, the call made on the device, and the code and
// message it must produce.
struct TRefusal {
    const char* Name;
    std::function<void(TAdwinDevice&)> Call;
    int Code;
    const char* Message;
};

// A row is named by its name in test output.
void PrintTo(const TRefusal& row, std::ostream* out) { *out << row.Name; }

class DeviceRefusalTest : public VirtualAdwinTest, public ::testing::WithParamInterface<TRefusal> {};

// The program declares DATA_1 as a LONG array of 4 and DATA_2 as a FLOAT FIFO of 3, which the rows
// below reach past; errors from the start are cleared so the call must report exactly one.
TEST_P(DeviceRefusalTest, IsReportedInFrench) {
    Start({"DIM DATA_1[4] AS LONG", "DIM DATA_2[3] AS FLOAT AS FIFO", "EVENT:"});
    errors.clear();
    GetParam().Call(device);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Code, GetParam().Code);
    EXPECT_EQ(errors[0].Message, GetParam().Message);
    EXPECT_EQ(device.LastError().Message, GetParam().Message);
}

// File-scope buffers, since the row lambdas capture nothing.
std::vector<int32_t> longs;
std::vector<float> floats;

// Examples of the ranges: writing 3 values from element 3 covers 3 to 5, past DATA_1's 4 elements;
// reading 1 from element 0 covers 0 to 0; 4 values into a FIFO of 3 is refused.
const TRefusal kRefusals[] = {
    {"ParZero", [](TAdwinDevice& d) { (void)d.GetPar(0); }, kErrParNumber,
     "Par_0 n'existe pas (Par_1 à Par_80)"},
    {"SetPar81", [](TAdwinDevice& d) { (void)d.SetPar(81, 1); }, kErrParNumber,
     "Par_81 n'existe pas (Par_1 à Par_80)"},
    {"FPar81", [](TAdwinDevice& d) { (void)d.GetFPar(81); }, kErrParNumber,
     "FPar_81 n'existe pas (FPar_1 à FPar_80)"},
    {"SetFParZero", [](TAdwinDevice& d) { (void)d.SetFPar(0, 1); }, kErrParNumber,
     "FPar_0 n'existe pas (FPar_1 à FPar_80)"},
    {"Data201", [](TAdwinDevice& d) { (void)d.GetDataLong(201, 1, 1, longs); }, kErrDataNumber,
     "DATA_201 n'existe pas (DATA_1 à DATA_200)"},
    {"DataUndeclared", [](TAdwinDevice& d) { (void)d.DataLength(7); }, kErrDataNumber,
     "DATA_7 n'est déclaré par aucun processus chargé"},
    {"DataFirstZero", [](TAdwinDevice& d) { (void)d.GetDataLong(1, 0, 1, longs); }, kErrDataRange,
     "Éléments 0 à 0 hors de DATA_1 (1 à 4)"},
    {"DataPastTheEnd", [](TAdwinDevice& d) { (void)d.SetDataLong(1, 3, {1, 2, 3}); }, kErrDataRange,
     "Éléments 3 à 5 hors de DATA_1 (1 à 4)"},
    {"DataType", [](TAdwinDevice& d) { (void)d.GetDataFloat(1, 1, 1, floats); }, kErrDataType,
     "DATA_1 est de type LONG, pas FLOAT"},
    {"FifoAsArray", [](TAdwinDevice& d) { (void)d.GetDataFloat(2, 1, 1, floats); }, kErrDataNumber,
     "DATA_2 est un FIFO"},
    {"ArrayAsFifo", [](TAdwinDevice& d) { (void)d.FifoCount(1); }, kErrDataNumber,
     "DATA_1 n'est pas un FIFO"},
    {"FifoReadTooMany", [](TAdwinDevice& d) { (void)d.ReadFifoFloat(2, 1, floats); }, kErrFifoCount,
     "1 valeurs demandées, 0 dans DATA_2"},
    {"FifoWriteTooMany", [](TAdwinDevice& d) { (void)d.WriteFifoFloat(2, {1, 2, 3, 4}); }, kErrFifoCount,
     "4 valeurs pour 3 places libres dans DATA_2"},
    {"Process11", [](TAdwinDevice& d) { (void)d.ProcessStatus(11); }, kErrProcessNumber,
     "Numéro de processus hors limites : 11 (1 à 10)"},
    {"ProcessNotLoaded", [](TAdwinDevice& d) { (void)d.StartProcess(3); }, kErrProcessNotLoaded,
     "Processus 3 non chargé"},
};

// Each instance is named by its row's Name, so the names hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Calls, DeviceRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return std::string(row.param.Name); });

// Four rounds push eight values through a FIFO of three places, so writes and reads must cross its
// end several times and still return values in order.
TEST_F(VirtualAdwinTest, FifoWrapsAroundItsEnd) {
    Start({"DIM DATA_2[3] AS FLOAT AS FIFO", "EVENT:"});
    std::vector<float> out;
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(device.WriteFifoFloat(2, {static_cast<float>(round), 0.5f}));
        ASSERT_TRUE(device.ReadFifoFloat(2, 2, out));
        EXPECT_EQ(out, (std::vector<float>{static_cast<float>(round), 0.5f}));
    }
    // Every write was read back, so all three places are free again.
    EXPECT_EQ(device.FifoFree(2), 3);
    EXPECT_TRUE(errors.empty()) << Errors();
}

}  // namespace
}  // namespace pexaro::test
