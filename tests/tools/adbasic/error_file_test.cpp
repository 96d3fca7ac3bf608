// The files a run leaves beside the source: the error file the workstation reads
// (its tab layout and code page), and the process file, never both.

#include <sstream>

#include "adbasic_fixture.h"
#include "core/base/files.h"
#include "core/adwin/process_image.h"

namespace pexaro {
namespace {

using ErrorFileTest = test::AdbasicTest;

class RunTest : public test::AdbasicTest {
protected:
    int Run(const std::vector<std::string>& arguments) {
        messages_.str("");
        return adbasic::RunCompiler(arguments, PEXARO_ADBASIC_INC_DIR, messages_);
    }
    int Run(const std::string& source, const std::string& switches = "/SPII /P11 /PN1") {
        std::vector<std::string> arguments = {"/M", source};
        for (const std::string& s : adbasic::SplitCommandLine(switches)) arguments.push_back(s);
        return Run(arguments);
    }
    std::ostringstream messages_;
};

TEST_F(RunTest, FailureWritesTheErrorFileAndRemovesTheProcessFile) {
    const std::string source = Source("ST1.BAS", {"DIM a AS LONG", "EVENT:", "\tForcee = 1\t' é", "a = é"});
    WriteFileAtomic(Path("ST1.TB1"), "ancien");
    EXPECT_EQ(Run(source), 1);
    EXPECT_FALSE(FileExists(Path("ST1.TB1")));
    ASSERT_TRUE(FileExists(Path("ST1.ERR")));
    // Windows-1252 and CR LF as on the vendor's system; a tab of the source line
    // must not add a field.
    const std::string expected = source + "\t3\tForcee = 1 ' \xE9\tVariable non d\xE9" "clar\xE9" "e : Forcee\r\n" +
                                 source + "\t4\ta = \xE9\tErreur de syntaxe : Caract\xE8" "re inattendu : \xE9\r\n";
    EXPECT_EQ(ReadFileBytes(Path("ST1.ERR")), expected);
    EXPECT_NE(messages_.str().find(source + ":3: Variable non déclarée : Forcee"), std::string::npos) << messages_.str();
}

TEST_F(RunTest, SuccessWritesTheProcessFileAndRemovesTheErrorFile) {
    const std::string source = Source("ST1.BAS", {"DIM a AS LONG", "EVENT:", "a = a + 1"});
    WriteFileAtomic(Path("ST1.ERR"), "ancien");
    EXPECT_EQ(Run(source, "/SG /P9 /PN2"), 0) << messages_.str();
    EXPECT_FALSE(FileExists(Path("ST1.ERR")));
    const adbasic::TProcessImage image = adbasic::ReadProcessImage(ReadFileBytes(Path("ST1.T92")));
    EXPECT_EQ(image.Source, source);
    EXPECT_EQ(image.System, "GOLD");
    EXPECT_EQ(image.Processor, "T9");
    EXPECT_EQ(image.Process, 2);
    EXPECT_EQ(messages_.str(), "");
}

TEST_F(RunTest, ErrorInAnIncludeFileNamesThatFile) {
    WriteTextLines(Path("lib.inc"), {"SUB s()", "   b = 1", "ENDSUB"});
    const std::string source = Source("ST1.BAS", {"#INCLUDE " + Path("lib.inc"), "EVENT:", "s()"});
    EXPECT_EQ(Run(source), 1);
    EXPECT_EQ(ReadFileBytes(Path("ST1.ERR")), Path("lib.inc") + "\t2\tb = 1\tVariable non d\xE9" "clar\xE9" "e : b\r\n");
}

TEST_F(RunTest, CommandLineAndSourceFaults) {
    const std::string source = Source("ST1.BAS", {"EVENT:"});
    // The source is known: the fault reaches the workstation through the error file.
    EXPECT_EQ(Run(source, "/SX /P9 /PN1"), 1);
    EXPECT_EQ(ReadFileBytes(Path("ST1.ERR")),
              source + "\t0\t/SX\tLigne de commande incorrecte : Option inconnue : /SX\r\n");
    // A missing source: its error file says so.
    EXPECT_EQ(Run(Path("Absent.BAS")), 1);
    EXPECT_EQ(ReadFileBytes(Path("Absent.ERR")),
              Path("Absent.BAS") + "\t0\t\tFichier source introuvable : " + Path("Absent.BAS") + "\r\n");
    // Nowhere to write: only the messages.
    EXPECT_EQ(Run(std::vector<std::string>{"/SP", "/P9", "/PN1"}), 2);
    EXPECT_NE(messages_.str().find("Fichier source absent"), std::string::npos);
    EXPECT_EQ(Run(Path("nulle part/ST1.BAS")), 2);
    // A relative source is taken from the current directory, and named in full.
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(Dir());
    const int status = Run("ST1.BAS");
    std::filesystem::current_path(previous);
    EXPECT_EQ(status, 0) << messages_.str();
    EXPECT_EQ(adbasic::ReadProcessImage(ReadFileBytes(Path("ST1.TB1"))).Source, source);
}

}  // namespace
}  // namespace pexaro
