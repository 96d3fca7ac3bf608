// What the workstation feeds the compiler: the programs the generator writes for
// the demo and for every shipped function, on every system, and the run-time
// library files, which must all compile; and the workstation's own compile
// command, run against the built program.

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "adbasic_fixture.h"
#include "core/base/files.h"
#include "core/base/encoding.h"
#include "core/base/strings.h"
#include "core/codegen/adbasic_generator.h"
#include "core/codegen/compilation.h"
#include "core/codegen/expansion.h"
#include "core/model/xml_document.h"
#include "core/adwin/process_image.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using adbasic::TSystem;
using test::Listing;

struct TSystemCase {
    const char* SystemType;  // as the settings name it
    TSystem System;
    const char* Switches;    // as the workstation writes them
    char ProcessorChar;
};

const TSystemCase kSystems[] = {
    {"ADWINPRO", TSystem::Pro, "/SP /P9", '9'},
    {"ADWINGOLD", TSystem::Gold, "/SG /P9", '9'},
    {"ADWINGOLD II", TSystem::GoldII, "/SGII /P11", 'B'},
    {"ADWINPRO II", TSystem::ProII, "/SPII /P11", 'B'},
    {"ADWINPRO II Old Cards", TSystem::ProII, "/SPII /P11", 'B'},
};

class GeneratedProgramsTest : public test::AdbasicTest {
protected:
    TGenerationSettings Settings(const TSystemCase& system, int version, const std::string& experiment) const {
        TGenerationSettings s;
        s.SystemType = system.SystemType;
        s.AdbasicVersion = version;
        s.ProcessorChar = system.ProcessorChar;
        s.AppDir = std::string(PEXARO_SOURCE_DIR) + "/resources/";
        s.ExperimentDir = experiment;
        s.AdbasicDir = PEXARO_ADBASIC_PROGRAM_DIR;
        return s;
    }

    // Generates every trial type and compiles it as the workstation's command line
    // would; each must compile, leave its process file and no error file.
    void GenerateAndCompile(TXMLROOTType root, const TSystemCase& system, int version) {
        const std::string experiment = Dir() + system.SystemType + "_v" + std::to_string(version) + "/";
        const TGenerationSettings settings = Settings(system, version, experiment);
        for (int st = 0; st < root.ST().Count(); ++st) {
            const std::string source = GenerateTrialTypeProgram(root, st, settings, nullptr);
            std::vector<std::string> arguments = adbasic::SplitCommandLine(
                std::string("/M \"") + source + "\" " + system.Switches + " /PN" + std::to_string(settings.NumProcess));
            std::ostringstream messages;
            const int status = adbasic::RunCompiler(arguments, PEXARO_ADBASIC_INC_DIR, messages);
            const std::string what = std::string(system.SystemType) + " v" + std::to_string(version) + " " + source;
            EXPECT_EQ(status, 0) << what << "\n" << messages.str();
            const std::string base = source.substr(0, source.size() - 4);
            const std::string processFile = base + ".T" + system.ProcessorChar + "1";
            ASSERT_TRUE(FileExists(processFile)) << what;
            EXPECT_FALSE(FileExists(base + ".ERR")) << what;
            const adbasic::TProcessImage image = adbasic::ReadProcessImage(ReadFileBytes(processFile));
            EXPECT_EQ(image.System, adbasic::SystemCode(system.System));
            EXPECT_GE(image.Sections[2], 0) << what;
            EXPECT_FALSE(image.Options.empty()) << what;  // both headers carry options
        }
    }
};

TEST_F(GeneratedProgramsTest, DemoOnEverySystem) {
    TXMLDocument document;
    document.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
    ASSERT_EQ(document.Root().ST().Count(), 2);
    for (const TSystemCase& system : kSystems)
        for (int version : {4, 5}) GenerateAndCompile(document.Root(), system, version);
}

// Each shipped function once, its code expanded afresh from the templates in the
// source tree, so that a template that breaks the program fails here.
TEST_F(GeneratedProgramsTest, EveryShippedFunction) {
    const std::string templates = Dir() + "templates/";
    ForceDirectories(templates);
    int shipped = 0;
    for (const auto& entry : fs::directory_iterator(std::string(PEXARO_SOURCE_DIR) + "/src/functions")) {
        const std::string name = entry.path().filename().string();
        const fs::path inf = entry.path() / (name + ".inf");
        if (!fs::exists(inf)) continue;
        fs::copy_file(inf, templates + name + ".inf");
        fs::copy_file(entry.path() / (name + ".pnf"), templates + name + ".pnf");
        ++shipped;
    }
    TXMLDocument document;
    document.LoadFromFile(std::string(PEXARO_TEST_DATA_DIR) + "/adbasic/functions.dcm");
    TXMLROOTType root = document.Root();
    for (const TSystemCase& system : kSystems) {
        // The ICE transfer's code depends on the system.
        const int expanded = ExpandAll(root, root.BuildChannelInfo(1, 1), TExpansionContext{templates, system.SystemType});
        EXPECT_EQ(expanded, shipped) << "le document doit utiliser chaque fonction livrée une fois";
        GenerateAndCompile(root, system, 5);
    }
}

// Every serial peripheral on every system: its code, its run-time library file and
// the system's serial and CAN calls must agree. Version 4 compiles for the Pro only.
TEST_F(GeneratedProgramsTest, SerialPeripheralsOnEverySystem) {
    for (const char* file : {"serial_tablet.dcm", "serial_polhemus.dcm", "serial_bird_coda.dcm", "serial_can.dcm"}) {
        TXMLDocument document;
        document.LoadFromFile(std::string(PEXARO_TEST_DATA_DIR) + "/codegen/" + file);
        for (const TSystemCase& system : kSystems) GenerateAndCompile(document.Root(), system, 5);
        GenerateAndCompile(document.Root(), kSystems[0], 4);
    }
}

// The run-time library files, each on the systems whose programs include it, with
// the system files the generator adds for it.
TEST_F(GeneratedProgramsTest, RunTimeLibraryFiles) {
    struct TCase {
        const char* File;
        TSystem System;
        std::vector<std::string> Includes;
        const char* Call;
    };
    const std::vector<std::string> pro = {"ADWINPRO.INC", "ADWPAD.INC", "ADWPDA.INC", "ADWPDIO.INC"};
    const std::vector<std::string> pro2 = {"ADwinPro1.inc", "ADwinPro2.inc"};
    const TCase cases[] = {
        {"CALLANIN.INC", TSystem::Pro, pro, "f = Call_AnIn(1, 2, -10, 10, 0, 100)"},
        {"CALLANOUT.INC", TSystem::Pro, pro, "Call_AnOut(1, f)"},
        {"CALLDIGIN.INC", TSystem::Pro, pro, "a = Call_DigIn(20)"},
        {"CALLDIGOUT.INC", TSystem::Pro, pro, "Call_DigOut(20, a)"},
        {"CALLANINGold.INC", TSystem::Gold, {}, "f = Call_AnIn(1, 2, -10, 10, 0, 100)"},
        {"CALLANOUTGold.INC", TSystem::Gold, {}, "Call_AnOut(1, f)"},
        {"CALLDIGINGold.INC", TSystem::Gold, {}, "a = Call_DigIn(3)"},
        {"CALLDIGOUTGold.INC", TSystem::Gold, {}, "Call_DigOut(20, a)"},
        {"CALLANINGold2.INC", TSystem::GoldII, {"ADwinGoldII.inc"}, "f = Call_AnIn(1, 2, -10, 10, 0, 100)"},
        {"CALLANOUTGold2.INC", TSystem::GoldII, {"ADwinGoldII.inc"}, "Call_AnOut(1, f)"},
        {"CALLDIGINGold2.INC", TSystem::GoldII, {"ADwinGoldII.inc"}, "a = Call_DigIn(3)"},
        {"CALLDIGOUTGold2.INC", TSystem::GoldII, {"ADwinGoldII.inc"}, "Call_DigOut(20, a)"},
        // Analog inputs alone: the generator includes no ADwinPro2.inc for them.
        {"CALLANINPro2.INC", TSystem::ProII, {"ADwinPro1.inc"}, "f = Call_AnIn(1, 2, -10, 10, 0, 100)"},
        {"CALLANOUTPro2.INC", TSystem::ProII, pro2, "Call_AnOut(1, f)"},
        {"CALLDIGINPro2.INC", TSystem::ProII, pro2, "a = Call_DigIn(3)"},
        {"CALLDIGOUTPro2.INC", TSystem::ProII, pro2, "Call_DigOut(20, a)"},
        {"CALLANINPro2OldCards.INC", TSystem::ProII, {"ADwinPro1.inc"}, "f = Call_AnIn(1, 2, -10, 10, 0, 100)"},
        {"CALLANOUT.INC", TSystem::ProII, pro2, "Call_AnOut(1, f)"},
        {"CALLDIGINPro2OldCards.INC", TSystem::ProII, pro2, "a = Call_DigIn(3)"},
        {"CALLDIGOUT.INC", TSystem::ProII, pro2, "Call_DigOut(20, a)"},
    };
    const std::string library = std::string(PEXARO_SOURCE_DIR) + "/resources/Fonctions/Inf/";
    for (const TCase& c : cases) {
        // The library lines come after the declarations, PEXALIB first, as generated.
        test::TLines lines = {"#INCLUDE " + library + "PEXALIB.INC"};
        for (const auto& include : c.Includes) lines.push_back("#INCLUDE " + include);
        lines.insert(lines.end(), {"DIM a AS LONG", "DIM f AS FLOAT", "#INCLUDE " + library + c.File, "EVENT :", c.Call});
        const adbasic::TCompilation r = CompileLines(lines, c.System);
        EXPECT_TRUE(r.Ok) << c.File << "\n" << Listing(r.Diagnostics);
    }
    // PEXALIB.INC alone uses no hardware: it compiles everywhere, with every routine called.
    for (TSystem system : adbasic::kAllSystems) {
        const adbasic::TCompilation r = CompileLines(
            {"#INCLUDE " + library + "PEXALIB.INC", "DIM a AS LONG", "DIM f AS FLOAT", "EVENT:",
             "f = Pexa_BornerF(f, -1, 1) + Pexa_DigitsVersVolts(a) + Pexa_GammeGain(f, 2) + Pexa_Etalonner(f, 0, 1, 0, 5)",
             "a = Pexa_BornerL(a, 0, 9) + Pexa_Arrondi(f) + Pexa_VoltsVersDigits(f) + Pexa_GainValide(4)",
             "a = Pexa_MasqueBit(3) + Pexa_ChangerBit(a, 3, 1) + Pexa_Evenements(0.5, 1000)"},
            system);
        EXPECT_TRUE(r.Ok) << adbasic::SystemLabel(system) << "\n" << Listing(r.Diagnostics);
    }
}

// The reference programs of the generator's own tests, with their run-time library
// taken from the sources instead of the installed place they name. blocks.txt is left
// out: its made-up templates name absent libraries and declare one variable twice, to
// exercise the generator's merging of declarations.
TEST_F(GeneratedProgramsTest, GeneratorReferencePrograms) {
    const struct {
        const char* File;
        TSystem System;
    } cases[] = {
        {"minimal.txt", TSystem::Pro},           {"channels_adwinpro.txt", TSystem::Pro},
        {"channels_adwingold.txt", TSystem::Gold}, {"channels_adwingold2.txt", TSystem::GoldII},
        {"channels_adwinpro2.txt", TSystem::ProII}, {"channels_adwinpro2_oldcards.txt", TSystem::ProII},
        {"internal.txt", TSystem::ProII},
        {"transfer.txt", TSystem::Pro},          {"header_v5.txt", TSystem::GoldII},
        {"header_none.txt", TSystem::Gold},
        {"serial_tablet.txt", TSystem::Pro},     {"serial_polhemus.txt", TSystem::Pro},
        {"serial_bird_coda.txt", TSystem::Pro},  {"serial_can.txt", TSystem::Pro},
    };
    for (const auto& c : cases) {
        const std::string text = ReplaceAll(ReadFileBytes(std::string(PEXARO_SOURCE_DIR) + "/tests/data/codegen/" + c.File),
                                            "/opt/pexaro/", std::string(PEXARO_SOURCE_DIR) + "/resources/");
        WriteFileAtomic(Path("R.BAS"), Utf8ToCp1252(text));
        const adbasic::TCompilation r = Compile(Path("R.BAS"), c.System);
        EXPECT_TRUE(r.Ok) << c.File << "\n" << Listing(r.Diagnostics);
    }
}

// The workstation's compilation: its script line, run through the shell, reaches
// the built program under both names, with an experiment directory holding blanks.
TEST_F(GeneratedProgramsTest, WorkstationCompilation) {
    TXMLDocument document;
    document.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
    TXMLROOTType root = document.Root();
    for (int version : {4, 5}) {
        const std::string experiment = Dir() + "mes manips v" + std::to_string(version) + "/";
        const TGenerationSettings settings = Settings(kSystems[0], version, experiment);
        ASSERT_TRUE(FileExists(CompilerPath(settings))) << CompilerPath(settings);
        ASSERT_EQ(GenerateTrialTypes(root, {0, 1}, settings, nullptr).size(), 2u);
        std::vector<std::string> messages;
        EXPECT_TRUE(CompileTrialTypes(root, {0, 1}, settings, [&messages](const TMessage& m) { messages.push_back(m.Text); }))
            << Join(messages, "\n");
        EXPECT_TRUE(FileExists(settings.BinSources() + "Repos.T91"));
        EXPECT_TRUE(FileExists(settings.BinSources() + "Perturbation.T91"));
    }
    // A broken source: the error file's lines reach the page.
    const std::string experiment = Dir() + "mes manips v5/";
    const TGenerationSettings settings = Settings(kSystems[0], 5, experiment);
    WriteTextLines(settings.BinSources() + "Repos.BAS", {"EVENT:", "Forcee = 1"});
    std::vector<std::string> messages;
    EXPECT_FALSE(CompileTrialTypes(root, {0}, settings, [&messages](const TMessage& m) { messages.push_back(m.Text); }));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Variable non déclarée : Forcee"), messages.end())
        << Join(messages, "\n");
    EXPECT_FALSE(FileExists(settings.BinSources() + "Repos.T91"));
}

// A program with any one line missing still gets a verdict with its messages in
// place, and one whose block closer is missing is refused.
TEST_F(GeneratedProgramsTest, AnyLineRemoved) {
    TXMLDocument document;
    document.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm");
    const TGenerationSettings settings = Settings(kSystems[3], 5, Dir());
    const std::vector<std::string> lines = GenerateProgramLines(document.Root(), 1, settings, nullptr);
    int closers = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> shorter = lines;
        shorter.erase(shorter.begin() + static_cast<long>(i));
        const adbasic::TCompilation r = CompileLines(shorter, TSystem::ProII);
        for (const auto& d : r.Diagnostics) {
            EXPECT_FALSE(d.File.empty()) << lines[i];
            EXPECT_GT(d.Line, 0) << lines[i] << ": " << d.Message;
        }
        const std::string word = UpperCaseAscii(Trim(lines[i])).substr(0, 5);
        if (word == "ENDIF" || word == "NEXT " || word == "UNTIL") {
            ++closers;
            EXPECT_FALSE(r.Ok) << "sans : " << lines[i];
        }
    }
    EXPECT_GT(closers, 10);
}

}  // namespace
}  // namespace pexaro
