#include "core/codegen/compilation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/model_fixture.h"

namespace pexaro {
namespace {

using test::MinimalDocument;

struct TLineCase {
    int version;
    const char* system;
    int process;
    const char* expected;  // after the compiler's path
};

TEST(CompilerCommandLineTest, SwitchesFollowTheVersionAndTheSystem) {
    const TLineCase cases[] = {
        {4, "ADWINPRO", 1, "/SP /P9 /PN1"},
        {4, "ADWINGOLD", 1, "/SP /P9 /PN1"},  // version 4 knows only these switches
        {5, "ADWINPRO", 2, "/SP /P9 /PN2"},
        {5, "ADWINGOLD", 1, "/SG /P9 /PN1"},
        {5, "ADWINGOLD II", 1, "/SGII /P11 /PN1"},
        {5, "ADWINPRO II", 3, "/SPII /P11 /PN3"},
        {5, "ADWINPRO II Old Cards", 1, "/SPII /P11 /PN1"},
    };
    for (const auto& c : cases) {
        TGenerationSettings s;
        s.AdbasicVersion = c.version;
        s.SystemType = c.system;
        s.NumProcess = c.process;
        s.ExperimentDir = "/manips/essai 1/";
        s.AdbasicDir = "/opt/adbasic/";
        const std::string compiler = c.version == 4 ? "'/opt/adbasic/ADbasic'" : "'/opt/adbasic/ADbasicCompiler'";
        EXPECT_EQ(CompilerCommandLine(s, "ST1"),
                  compiler + " /M \"/manips/essai 1/BinSources/ST1.BAS\" " + c.expected)
            << c.system;
    }
    TGenerationSettings unknown;
    unknown.AdbasicVersion = 5;
    unknown.SystemType = "ADWINMAX";
    EXPECT_EQ(CompilerCommandLine(unknown, "ST1"), "");
}

// A compiler that fails on sources holding "ERREUR" and otherwise writes the
// process file, as the real one does.
class CompilationTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        settings_.ExperimentDir = Dir();
        settings_.AdbasicDir = Dir() + "adbasic/";
        settings_.AdbasicVersion = 5;
        settings_.SystemType = "ADWINPRO II";
        settings_.ProcessorChar = 'B';
        settings_.NumProcess = 2;
        ForceDirectories(settings_.AdbasicDir);
        ForceDirectories(settings_.BinSources());
        const std::string compiler = settings_.AdbasicDir + "ADbasicCompiler";
        WriteFileAtomic(compiler,
                        "#!/bin/sh\n"
                        "src=\"$2\"; base=\"${src%.BAS}\"\n"
                        "if grep -q ERREUR \"$src\" 2>/dev/null; then\n"
                        "  printf 'a\\tb\\r\\nligne 2\\r\\n' > \"$base.ERR\"; exit 1\n"
                        "fi\n"
                        "[ -f \"$src\" ] && : > \"$base.TB2\"\n");
        ::chmod(compiler.c_str(), 0755);
        doc_.LoadFromBytes(MinimalDocument("<ST NOM=\"Bon\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"
                                           "<ST NOM=\"Mauvais\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"
                                           "<ST NOM=\"Absent\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"),
                           Dir() + "doc.dcm");
        WriteFileAtomic(settings_.BinSources() + "Bon.BAS", "EVENT:\r\n");
        WriteFileAtomic(settings_.BinSources() + "Mauvais.BAS", "ERREUR\r\n");
    }
    std::vector<std::string> Compile(const std::vector<int>& which, bool& ok) {
        std::vector<std::string> lines;
        ok = CompileTrialTypes(doc_.Root(), which, settings_, [&lines](const TMessage& m) { lines.push_back(m.Text); });
        return lines;
    }
    TGenerationSettings settings_;
    TXMLDocument doc_;
};

TEST_F(CompilationTest, ErrorFileLinesAreShownSplitAtTabsAndEachTrialTypeGetsItsVerdict) {
    bool ok = true;
    const std::vector<std::string> lines = Compile({1, 0}, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "COMPILATION DU CODE ADBASIC", "",
                         "Traitement de la séquence type : \"Mauvais\"", "",
                         "   ***   Une ou des erreurs lors de la compilation avec les messages suivants :", "",
                         "a", "b", "ligne 2", "", "   ***   Compilation KO", "",
                         "Traitement de la séquence type : \"Bon\"", "", "   ***   Compilation OK", ""}));
    EXPECT_EQ(ReadFileBytes(settings_.BinSources() + "Compile.sh"),
              CompilerCommandLine(settings_, "Bon") + "\n");
}

TEST_F(CompilationTest, MissingSourceIsSaidAndMissingCompilerStopsEverything) {
    bool ok = true;
    const std::vector<std::string> lines = Compile({2}, ok);
    EXPECT_EQ(lines[4], "Le fichier \"" + settings_.BinSources() + "Absent.BAS\" n'existe pas");
    DeleteFileIfExists(settings_.AdbasicDir + "ADbasicCompiler");
    try {
        Compile({0, 1}, ok);
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "le fichier \"ADBasic.exe\" à exécuter n'existe pas");
    }
    EXPECT_THROW(Compile({}, ok), EPexaro);
}

TEST_F(CompilationTest, SourcesAreListedWithTheirProcessFilesAndDeletedWithThem) {
    bool ok = true;
    Compile({0, 1}, ok);
    WriteFileAtomic(settings_.BinSources() + "adbasic.bas", "x");  // the development environment's own
    std::vector<std::pair<std::string, std::string>> files = BinSourcesFiles(settings_);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::pair<std::string, std::string>>{{"Bon.BAS", "Bon.TB2"}, {"Mauvais.BAS", "?"}}));

    DeleteBinSourcesFile(settings_, "Mauvais.BAS");
    EXPECT_FALSE(FileExists(settings_.BinSources() + "Mauvais.BAS"));
    EXPECT_FALSE(FileExists(settings_.BinSources() + "Mauvais.ERR"));
    DeleteBinSourcesFile(settings_, "Bon.BAS");
    EXPECT_FALSE(FileExists(settings_.BinSources() + "Bon.TB2"));
    WriteFileAtomic(Dir() + "doc.dcm", "x");
    DeleteBinSourcesFile(settings_, "../doc.dcm");  // never outside BinSources
    EXPECT_TRUE(FileExists(Dir() + "doc.dcm"));
}

}  // namespace
}  // namespace pexaro
