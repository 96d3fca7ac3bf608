// The process file, byte for byte: as golden copies for the generator's
// reference programs and a program with every construct, whether the code was
// kept in memory or streamed to the file; for a program large enough that its
// tree and its code go through the disk; and for a source given in memory.

#include <filesystem>
#include <sstream>

#include "adbasic_fixture.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/adwin/process_image.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using adbasic::TSystem;
using test::Listing;
using test::TLines;

class ProcessFileTest : public test::AdbasicTest {
protected:
    // The process file the program writes for `source`; empty, with the messages
    // reported, when it fails.
    std::string RunProgram(const std::string& source, TSystem system) {
        const bool t9 = system == TSystem::Gold || system == TSystem::Pro;
        const char* const switches[] = {"/SG", "/SGII", "/SP", "/SPII"};
        std::ostringstream messages;
        const int status = adbasic::RunCompiler(
            {"/M", source, switches[static_cast<int>(system)], t9 ? "/P9" : "/P11", "/PN1"}, PEXARO_ADBASIC_INC_DIR,
            messages);
        EXPECT_EQ(status, 0) << messages.str();
        const std::string processFile = source.substr(0, source.size() - 4) + (t9 ? ".T91" : ".TB1");
        return status == 0 ? ReadFileBytes(processFile) : std::string();
    }
};

// A path as a quoted word of the process file holds it.
std::string Quoted(const std::string& path) { return ReplaceAll(ReplaceAll(path, "\\", "\\\\"), "\"", "\\\""); }

TEST_F(ProcessFileTest, GoldenProcessFiles) {
    const std::string golden = std::string(PEXARO_TEST_DATA_DIR) + "/adbasic/golden/";
    fs::copy(golden + "Inf", Dir() + "Inf");
    const struct {
        const char* Name;
        TSystem System;
    } cases[] = {
        {"minimal", TSystem::Pro},
        {"channels_adwinpro", TSystem::Pro},
        {"channels_adwingold", TSystem::Gold},
        {"channels_adwingold2", TSystem::GoldII},
        {"channels_adwinpro2", TSystem::ProII},
        {"channels_adwinpro2_oldcards", TSystem::ProII},
        {"internal", TSystem::ProII},
        {"transfer", TSystem::Pro},
        {"header_v5", TSystem::GoldII},
        {"header_none", TSystem::Gold},
        {"constructs", TSystem::ProII},
    };
    for (const auto& c : cases) {
        const std::string source = Path(std::string(c.Name) + ".BAS");
        fs::copy_file(golden + c.Name + ".bas", source);
        const bool t9 = c.System == TSystem::Gold || c.System == TSystem::Pro;
        const std::string expected =
            ReplaceAll(ReplaceAll(ReadFileBytes(golden + c.Name + (t9 ? ".T91" : ".TB1")), "<INC>/",
                                  Quoted(PEXARO_ADBASIC_INC_DIR)),
                       "<DIR>/", Quoted(Dir()));
        EXPECT_EQ(RunProgram(source, c.System), expected) << c.Name;
        const adbasic::TCompilation r = Compile(source, c.System);
        ASSERT_TRUE(r.Ok) << c.Name << "\n" << Listing(r.Diagnostics);
        EXPECT_EQ(adbasic::WriteProcessImage(r.Image), expected) << c.Name;
    }
}

// Thousands of statements: their trees and their code outgrow what stays in
// memory and go through temporary files. Every repetition of the same lines
// compiles alike, its jumps and lines shifted, whichever way the code is kept.
TEST_F(ProcessFileTest, LargeProgramThroughTheDisk) {
    const TLines repeated = {
        "a = a + 1 : s = \"répété\"",
        "IF (a > 3) THEN",
        "   t[2] = f * 2.5 + b",
        "ELSE",
        "   PAR_1 = FPAR_2 + a",
        "ENDIF",
        "DO",
        "   Ajoute(b)",
        "UNTIL b > 10",
    };
    const int count = 10000;
    TLines lines = {"DIM a, b AS LONG", "DIM f AS FLOAT", "DIM t[100] AS FLOAT", "DIM s[20] AS STRING",
                    "SUB Ajoute(x)", "   b = b + x", "ENDSUB", "EVENT:"};
    const int first = static_cast<int>(lines.size()) + 1;
    for (int k = 0; k < count; ++k) lines.insert(lines.end(), repeated.begin(), repeated.end());
    const std::string source = Source("P.BAS", lines);

    const std::string streamed = RunProgram(source, TSystem::ProII);
    const adbasic::TCompilation r = Compile(source);
    ASSERT_TRUE(r.Ok) << Listing(r.Diagnostics);
    EXPECT_TRUE(streamed == adbasic::WriteProcessImage(r.Image));

    const adbasic::TProcessImage& image = r.Image;
    ASSERT_EQ(image.Routines.size(), 1u);
    const size_t size = static_cast<size_t>(image.Routines[0].Entry - 1) / count;  // before LEAVE
    ASSERT_EQ(size * count + 1, static_cast<size_t>(image.Routines[0].Entry));
    for (int k = 1; k < count; ++k) {
        for (size_t i = 0; i < size; ++i) {
            adbasic::TInstruction one = image.Code[i];
            const adbasic::TInstruction& other = image.Code[k * size + i];
            if (one.Op == adbasic::TOpCode::Jump || one.Op == adbasic::TOpCode::JumpZ)
                one.A += static_cast<int32_t>(k * size);
            one.Line += k * static_cast<int>(repeated.size());
            ASSERT_TRUE(one == other) << "répétition " << k << ", instruction " << i << " : "
                                      << adbasic::InstructionText(image, other);
        }
    }
    EXPECT_EQ(image.Code[0].Line, first);
}

// A source handed over in memory compiles as its file does, and needs no file.
TEST_F(ProcessFileTest, SourceFromMemory) {
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"a sound program", "DIM a AS LONG\r\nEVENT:\r\na = a + 1\r\n"},
        {"faults", "EVENT:\nForcee = 1\nIF a THEN\n"},
        {"Windows-1252", "DIM s[9] AS STRING\r\nEVENT:\r\ns = \"\xE9t\xE9\"\r\nx\xE9 = 1\r\n"},
        {"a UTF-8 mark", "\xEF\xBB\xBF" "DIM s[9] AS STRING\nEVENT:\ns = \"\xC3\xA9t\xC3\xA9\"\n"},
        {"nothing", ""},
    };
    for (const auto& c : cases) {
        const std::string source = Path("M.BAS");
        WriteFileAtomic(source, c.Bytes);
        adbasic::TCompileRequest request;
        request.Source = source;
        request.Target = test::Target(TSystem::ProII);
        request.Process = 1;
        const adbasic::TCompilation fromFile = adbasic::CompileSource(request, PEXARO_ADBASIC_INC_DIR);
        request.Text = c.Bytes;
        for (bool withFile : {true, false}) {
            if (!withFile) DeleteFileIfExists(source);
            const adbasic::TCompilation fromMemory = adbasic::CompileSource(request, PEXARO_ADBASIC_INC_DIR);
            EXPECT_EQ(Listing(fromMemory.Diagnostics), Listing(fromFile.Diagnostics)) << c.What;
            EXPECT_EQ(fromMemory.Ok, fromFile.Ok) << c.What;
            EXPECT_EQ(adbasic::WriteProcessImage(fromMemory.Image), adbasic::WriteProcessImage(fromFile.Image))
                << c.What;
        }
    }
}

}  // namespace
}  // namespace pexaro
