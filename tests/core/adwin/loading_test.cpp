// What a load refuses, and the routine table the machine is given.

#include <fstream>
#include <functional>

#include "adwin_fixture.h"
#include "core/base/strings.h"

namespace pexaro::test {
namespace {

using adwin::kErrProcessFile;

// Messages are matched by a fragment, so the words around that fragment may change without
// breaking these tests.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(VirtualAdwinTest, ARoutineTheMachineDoesNotKnowIsNamed) {
    // PEEK compiles, but the machine's routine table lacks it. LoadProcessImage therefore returns
    // false and reports exactly one error, under LoadProcess with kErrProcessFile. Process 1 is
    // then left with status 0 and cannot be started, so nothing is half loaded.
    EXPECT_FALSE(device.LoadProcessImage(CompileProgram({"EVENT:", "  Par_1 = PEEK(100)"}), "P.TB1"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Function, "LoadProcess");
    EXPECT_EQ(errors[0].Code, kErrProcessFile);
    EXPECT_TRUE(Contains(errors[0].Message, "routine système inconnue de l'ADwin virtuel : PEEK")) << errors[0].Message;
    EXPECT_EQ(device.ProcessStatus(1), 0);
    EXPECT_FALSE(device.StartProcess(1));
}

TEST_F(VirtualAdwinTest, AnotherSystemOrVersionIsRefused) {
    // The fixture's device was not made for a PRO with a T9, so an image compiled for that pair is
    // refused. The message names what the image was compiled for.
    const adbasic::TProcessImage pro =
        CompileProgram({"EVENT:", "  INC Par_1"}, 1, {adbasic::TSystem::Pro, adbasic::TProcessor::T9});
    EXPECT_FALSE(device.LoadProcessImage(pro, "P.T91"));
    EXPECT_TRUE(Contains(device.LastError().Message, "compilé pour PRO T9")) << device.LastError().Message;

    adbasic::TProcessImage image = CompileProgram({"EVENT:", "  INC Par_1"});
    // A format version other than the current one is refused even for an image in memory.
    image.Version = 2;
    EXPECT_FALSE(device.LoadProcessImage(image, "P.TB1"));
    EXPECT_TRUE(Contains(device.LastError().Message, "version")) << device.LastError().Message;

    // The same from a file, whose reader refuses the version.
    image.Version = adbasic::kProcessFormatVersion;
    const std::string path = Path("version.TB1");
    {
        std::ofstream out(path, std::ios::binary);
        // Only the version on the header line is rewritten, so the file reader itself refuses the
        // file, and its message carries the path.
        out << ReplaceAll(adbasic::WriteProcessImage(image), "PEXARO-ADBASIC-PROCESS 1", "PEXARO-ADBASIC-PROCESS 2");
    }
    EXPECT_FALSE(device.LoadProcess(path));
    EXPECT_EQ(device.LastError().Code, kErrProcessFile);
    EXPECT_TRUE(Contains(device.LastError().Message, path)) << device.LastError().Message;
    // A file that does not exist fails with the same error code.
    EXPECT_FALSE(device.LoadProcess(path + ".absent"));
    EXPECT_EQ(device.LastError().Code, kErrProcessFile);
}

TEST_F(VirtualAdwinTest, AProcessFileLoadsFromDisk) {
    const std::string path = Path("ok.TB1");
    {
        std::ofstream out(path, std::ios::binary);
        out << adbasic::WriteProcessImage(CompileProgram({"EVENT:", "  INC Par_1"}));
    }
    // Written to disk and loaded back, the image runs: three events after StartProcess give Par_1
    // = 3 from INC.
    ASSERT_TRUE(device.LoadProcess(path)) << device.LastError().Message;
    ASSERT_TRUE(device.StartProcess(1));
    device.RunEvents(3);
    EXPECT_EQ(device.GetPar(1), 3);
}

TEST_F(VirtualAdwinTest, ADataArrayDeclaredOtherwiseByAnotherProcessIsRefused) {
    // Data arrays are shared between processes. Once process 1 has DATA_1 as 10 LONG, process 2
    // may only declare it the same way: DATA_1[20] is refused with a message naming process 1,
    // while DATA_1[10] loads.
    Start({"DIM DATA_1[10] AS LONG", "EVENT:"}, 1);
    EXPECT_FALSE(device.LoadProcessImage(CompileProgram({"DIM DATA_1[20] AS LONG", "EVENT:"}, 2), "P.TB2"));
    EXPECT_TRUE(Contains(device.LastError().Message, "DATA_1 est déjà déclaré autrement par le processus 1"))
        << device.LastError().Message;
    EXPECT_TRUE(device.LoadProcessImage(CompileProgram({"DIM DATA_1[10] AS LONG", "EVENT:"}, 2), "P.TB2"));
}

// A file not written by our compiler may name what does not exist; the load
// refuses it rather than run it.
TEST_F(VirtualAdwinTest, ADamagedImageIsRefusedAtLoad) {
    // Name labels the failure, Damage edits a freshly compiled image, and Message is the fragment
    // the refusal must contain.
    struct TDamage {
        const char* Name;
        std::function<void(adbasic::TProcessImage&)> Damage;
        const char* Message;
    };
    // Each damage replaces the first instruction or a section entry. Par_81 lies beyond the global
    // parameters, and global 0 is the array t read as a simple variable. Call 5 names no routine,
    // and CPU_CLOCK is a system variable this machine does not provide.
    const TDamage damages[] = {
        {"jump out of the code", [](adbasic::TProcessImage& i) { i.Code[0] = {adbasic::TOpCode::Jump, {}, 9999}; },
         "adresse hors du code : 9999"},
        {"Par_81", [](adbasic::TProcessImage& i) { i.Code[0] = {adbasic::TOpCode::Load, adbasic::TRefKind::Par, 81}; },
         "paramètre global hors limites"},
        {"array as scalar", [](adbasic::TProcessImage& i) { i.Code[0] = {adbasic::TOpCode::Load, {}, 0}; },
         "variable simple attendue"},
        {"unknown routine", [](adbasic::TProcessImage& i) { i.Code[0] = {adbasic::TOpCode::Call, {}, 5, 0}; },
         "appel de routine impossible"},
        {"section out of the code", [](adbasic::TProcessImage& i) { i.Sections[3] = 12345; },
         "adresse hors du code : 12345"},
        {"unknown system variable",
         [](adbasic::TProcessImage& i) {
             i.Code[0] = {adbasic::TOpCode::Load, adbasic::TRefKind::System, i.Text("CPU_CLOCK")};
         },
         "variable système inconnue de l'ADwin virtuel : CPU_CLOCK"},
    };
    for (const TDamage& d : damages) {
        // The image is compiled anew for each row, so one damage never carries into the next.
        adbasic::TProcessImage image = CompileProgram({"DIM t[2] AS LONG", "EVENT:", "  t[1] = 1"});
        d.Damage(image);
        EXPECT_FALSE(device.LoadProcessImage(image, "P.TB1")) << d.Name;
        EXPECT_TRUE(Contains(device.LastError().Message, d.Message)) << d.Name << ": " << device.LastError().Message;
    }
}

// A table holding only the language routines does not know SQRT from Math.inc, so the image is
// refused and the message names SQRT.
TEST(VirtualAdwinRoutines, TheTableDecidesWhatRunsAndWhatIsRefused) {
    adwin::TRoutineTable table;
    adwin::AddLanguageRoutines(table);
    adwin::TVirtualAdwin bare({adbasic::TSystem::ProII, adbasic::TProcessor::T11}, table);
    bare.Boot("ADwin11.btl");
    const adbasic::TProcessImage image = CompileProgram({"#INCLUDE Math.inc", "EVENT:", "  FPar_1 = SQRT(4)"});
    EXPECT_FALSE(bare.LoadProcessImage(image, "P.TB1"));
    EXPECT_TRUE(Contains(bare.LastError().Message, "SQRT")) << bare.LastError().Message;

    // This SQRT returns ten times its argument. SQRT(4) reading 40 rather than 2 shows that the
    // routine run is the one in the table given to the machine.
    table.Add({"SQRT", 1, adwin::TRoutineResult::Float,
               [](adwin::TVirtualProcess&, const adwin::TValue* a, adwin::TValue& r) {
                   r = adwin::TValue::Float(a[0].AsFloat() * 10);
                   return true;
               }});
    // The image is loaded again only into a machine built after Add.
    adwin::TVirtualAdwin extended({adbasic::TSystem::ProII, adbasic::TProcessor::T11}, table);
    extended.Boot("ADwin11.btl");
    ASSERT_TRUE(extended.LoadProcessImage(image, "P.TB1")) << extended.LastError().Message;
    ASSERT_TRUE(extended.StartProcess(1));
    extended.RunEvents(1);
    EXPECT_FLOAT_EQ(extended.GetFPar(1), 40.0f);
}

}  // namespace
}  // namespace pexaro::test
