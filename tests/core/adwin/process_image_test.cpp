// The process file: what the writer writes, the reader reads back unchanged, and
// what the reader refuses.

#include "tools/adbasic/adbasic_fixture.h"
#include <set>

#include "core/base/error.h"
#include "core/base/strings.h"
#include "core/adwin/process_image.h"

namespace pexaro {
namespace {

using ProcessImageTest = test::AdbasicTest;

TEST_F(ProcessImageTest, RoundTripOfACompiledProgram) {
    // The two header comment lines become the options Process_Number and Info_Last_Save, in that
    // order. The program also exercises a string holding a backslash, a FIFO placed AT DM_LOCAL, a
    // routine from ADwinPro2.inc, FIFO_FULL and a SUB call with an array element as argument.
    const adbasic::TCompilation r = CompileLines(
        {"'<ADbasic Header, Headerversion 001.001>", "' Process_Number                 = 1",
         "' Info_Last_Save                 = PC  PC\\anonymous", "'<Header End>", "#INCLUDE ADwinPro2.inc",
         "DIM s[20] AS STRING", "DIM DATA_3[8] AS FLOAT AS FIFO AT DM_LOCAL", "DIM a AS SHORT", "EVENT:",
         "s = \"dit oui \\ fin\"", "DATA_3 = P2_ADC(1, 2) / 3.5", "a = FIFO_FULL(3)", "Sub1 a, s[2]", "FINISH:",
         "SUB Sub1(x, y)", "ENDSUB"});
    ASSERT_TRUE(r.Ok) << test::Listing(r.Diagnostics);
    const std::string text = adbasic::WriteProcessImage(r.Image);
    // The header line is "PEXARO-ADBASIC-PROCESS 1" plus its newline, which makes 25 characters.
    EXPECT_EQ(text.substr(0, 25), "PEXARO-ADBASIC-PROCESS 1\n");
    const adbasic::TProcessImage back = adbasic::ReadProcessImage(text);
    // Reading gives back an equal image. Writing that image again gives the same text byte for
    // byte, so the text depends only on the image's contents.
    EXPECT_TRUE(back == r.Image);
    EXPECT_EQ(adbasic::WriteProcessImage(back), text);
    ASSERT_EQ(back.Options.size(), 2u);
    EXPECT_EQ(back.Options[1], (std::pair<std::string, std::string>{"Info_Last_Save", "PC  PC\\anonymous"}));
}

// Operands with blanks, quotes, backslashes and tabs survive; so do every field.
TEST_F(ProcessImageTest, RoundTripOfAwkwardValues) {
    adbasic::TProcessImage image;
    // Quotes, backslashes, a newline and a carriage return in the source path must all survive the
    // format's quoting.
    image.Source = "/mes manips/\"x\"\\ST1\nessai\r.BAS";
    image.System = "PROII";
    image.Processor = "T11";
    image.Process = 10;
    image.Options = {{"Clé", "a\tb"}};
    image.Files = {image.Source, "/x/y z.inc"};
    image.Globals = {{"DATA_1", "FLOAT", 100, true, "EM_LOCAL"}, {"$FOR1", "LONG", 0, false, ""}};
    image.SystemEntries = {{"VARIABLE", "CAN_MSG", 0, "LONG", 9}, {"SUB", "P2_DAC", 3, "-", 0}};
    image.Routines = {{"F", true, "FLOAT", 2, 3}};
    image.Sections[2] = 0;
    // The tables in the order the reader meets their entries.
    image.Texts = {"a \"b\"\t\\c", "", "P2_DAC", "@x y"};
    image.Reals = {-1.5e-7};
    using adbasic::TOpCode;
    using adbasic::TRefKind;
    // A for the two PushS, the SysCall and the System Store runs from 0 to 3, matching the order
    // of Texts, and PushF takes real 0. Line, the last field, varies too.
    image.Code = {{TOpCode::PushS, TRefKind::Global, 0, 0, 0, 7}, {TOpCode::PushS, TRefKind::Global, 1, 0, 1, 8},
                  {TOpCode::SysCall, TRefKind::Global, 2, 3, 0, 9},  {TOpCode::Store, TRefKind::System, 3, 0, 0, 9},
                  {TOpCode::PushF, TRefKind::Global, 0, 0, 0, 9},    {TOpCode::Load, TRefKind::FPar, 80, 0, 0, 10},
                  {TOpCode::JumpZ, TRefKind::Global, 0, 0, 0, 10},   {TOpCode::Leave, TRefKind::Global, 0, 0, 0, 10}};
    const adbasic::TProcessImage back = adbasic::ReadProcessImage(adbasic::WriteProcessImage(image));
    // On failure the rewritten text is printed, which shows the field that changed.
    EXPECT_TRUE(back == image) << adbasic::WriteProcessImage(back);
}

// Each operation is written under its own name and read back as itself.
TEST_F(ProcessImageTest, EveryInstructionReadsBack) {
    using adbasic::TOpCode;
    adbasic::TProcessImage image;
    image.System = "PRO";
    image.Processor = "T9";
    image.Texts = {"NAME"};
    image.Reals = {0.5};
    std::set<std::string> names;
    // Counts every operation from 0 up to Leave and builds one instruction for each.
    for (int op = 0; op <= static_cast<int>(TOpCode::Leave); ++op) {
        adbasic::TInstruction ins;
        ins.Op = static_cast<TOpCode>(op);
        // op % 4 cycles through the first four storage kinds, so each kind appears with several
        // operations.
        ins.Ref = static_cast<adbasic::TRefKind>(op % 4);  // every kind of storage but SV:, numbered
        // PushF, PushS and SysCall take A = 0, the only entry of Reals or Texts. Every other
        // operation gets op + 1, so no two of them carry the same A.
        ins.A = ins.Op == TOpCode::PushF || ins.Op == TOpCode::PushS || ins.Op == TOpCode::SysCall ? 0 : op + 1;
        if (ins.Op == TOpCode::Call || ins.Op == TOpCode::SysCall) ins.B = 2;
        ins.Line = op;
        image.Code.push_back(ins);
        names.insert(adbasic::OpCodeName(ins.Op));
    }
    // Two operations sharing a name would leave the set smaller than the code, so this proves one
    // distinct name per operation.
    EXPECT_EQ(names.size(), image.Code.size());
    const std::string text = adbasic::WriteProcessImage(image);
    const adbasic::TProcessImage back = adbasic::ReadProcessImage(text);
    // What an operation does not use is not written, hence not read back.
    for (size_t a = 0; a < image.Code.size(); ++a) {
        // Fields an operation does not use are not written, so the instructions are compared
        // through InstructionText and Op rather than field by field.
        EXPECT_EQ(adbasic::InstructionText(back, back.Code[a]), adbasic::InstructionText(image, image.Code[a]));
        EXPECT_EQ(back.Code[a].Op, image.Code[a].Op);
    }
    EXPECT_EQ(adbasic::WriteProcessImage(back), text);
    try {
        // The spaces around LEAVE pick out the operation column, so only that word becomes FOO.
        // The reader must then throw an EPexaro that names it.
        adbasic::ReadProcessImage(ReplaceAll(text, " LEAVE ", " FOO "));
        ADD_FAILURE() << "FOO accepté";
    } catch (const EPexaro& e) {
        EXPECT_NE(std::string(e.what()).find("instruction inconnue : FOO"), std::string::npos) << e.what();
    }
}

TEST_F(ProcessImageTest, ReaderRefusesDamagedFiles) {
    const adbasic::TCompilation r = CompileLines({"DIM a AS LONG", "EVENT:", "a = 1"});
    ASSERT_TRUE(r.Ok);
    const std::string good = adbasic::WriteProcessImage(r.Image);
    struct TCase {
        std::string Text;
        std::string Message;
    };
    const std::string code = good.substr(good.find("CODE "));
    // The file with one header line given another value.
    auto with = [&good](const std::string& key, const std::string& value) {
        // Finds the line that starts with key and a space, keeps everything before it and after
        // its end, and puts value in place of the rest. For example, with("SYSTEM", "GOLD") keeps
        // the processor line, so the message says T11 is unknown for GOLD.
        const size_t at = good.find("\n" + key + " ") + 1;
        return good.substr(0, at) + key + " " + value + good.substr(good.find('\n', at));
    };
    // Dropping the last four characters removes the final END and its newline. CODE 9 followed by
    // a single instruction leaves the reader expecting instruction 1 when END comes. A GLOBAL
    // numbered 1 with none before it is out of order.
    const TCase cases[] = {
        {"", "Fichier de process incorrect, ligne 1 : fichier vide"},
        {"PEXARO-ADBASIC 1\n", "Fichier de process incorrect, ligne 1 : en-tête PEXARO-ADBASIC-PROCESS attendu"},
        {"PEXARO-ADBASIC-PROCESS 2\nEND\n",
         "Fichier de process incorrect, ligne 1 : version 2 inconnue (version lue : 1)"},
        {good.substr(0, good.size() - 4), "END attendu"},
        {good.substr(0, good.find("CODE ")) + "CODE 9\n0 LEAVE @0:1\nEND\n", "instruction 1 attendue"},
        {good.substr(0, good.find("CODE ")) + "CODE 1\n0 LEAVE\nEND\n", "instruction 0 attendue"},
        {"PEXARO-ADBASIC-PROCESS 1\nSOURCE \"x\nEND\n", "ligne 2 : guillemet non fermé"},
        {"PEXARO-ADBASIC-PROCESS 1\nGLOBAL 1 A LONG 0\nEND\n", "ligne 2 : variables hors d'ordre"},
        {"PEXARO-ADBASIC-PROCESS 1\nSECTION MAIN 0\nEND\n", "ligne 2 : section inconnue : MAIN"},
        {"PEXARO-ADBASIC-PROCESS 1\nPROCESS un\nEND\n", "ligne 2 : nombre attendu au lieu de un"},
        {"PEXARO-ADBASIC-PROCESS 1\nVERSION 3\nEND\n", "ligne 2 : mot clé inconnu : VERSION"},
        // What it was compiled for must be said, and be a system and processor that exist.
        {"PEXARO-ADBASIC-PROCESS 1\nEND\n", "lignes SOURCE et PROCESS attendues"},
        {with("SYSTEM", "PR4444O"), "système inconnu : \"PR4444O\""},
        {with("SYSTEM", "GOLD"), "processeur \"T11\" inconnu pour le système GOLD"},
    };
    // Each text must be refused with an EPexaro whose message holds the fragment. A text that is
    // accepted fails the test and names the message it should have given.
    for (const TCase& c : cases) {
        try {
            adbasic::ReadProcessImage(c.Text);
            ADD_FAILURE() << "accepté : " << c.Message;
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pexaro
