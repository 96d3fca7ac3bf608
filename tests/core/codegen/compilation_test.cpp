#include "core/codegen/compilation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/job.h"
#include "core/base/strings.h"
#include "core/codegen/adbasic_generator.h"
#include "core/model/model_fixture.h"
#include "codegen_fixture.h"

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
                  compiler + " /M '/manips/essai 1/BinSources/ST1.BAS' " + c.expected)
            << c.system;
    }
    TGenerationSettings unknown;
    unknown.AdbasicVersion = 5;
    unknown.SystemType = "ADWINMAX";
    EXPECT_EQ(CompilerCommandLine(unknown, "ST1"), "");
}

// A compiler that fails on sources holding "ERREUR" and otherwise writes the
// process file, as the real one does; it crashes on "CRASH", fails without an
// error file on "ECHEC" and writes nothing on "MUET", as a broken one would; on
// "ATTENTE" it works for a minute, leaving its pid.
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
                        "grep -q CRASH \"$src\" 2>/dev/null && kill -SEGV $$\n"
                        "grep -q ECHEC \"$src\" 2>/dev/null && { echo 'plus de mémoire' >&2; exit 3; }\n"
                        "grep -q MUET \"$src\" 2>/dev/null && exit 0\n"
                        "grep -q ATTENTE \"$src\" 2>/dev/null && { echo $$ > \"$base.pid\"; sleep 60; }\n"
                        "n=$(grep -n FAUTE \"$src\" | head -n 1 | cut -d: -f1)\n"
                        "if [ -n \"$n\" ]; then\n"
                        "  printf '%s\\t%s\\tFAUTE = 1\\tVariable inconnue : FAUTE\\r\\n' \"$src\" \"$n\" > \"$base.ERR\"\n"
                        "  printf '/inc/LIB.INC\\t%s\\tx\\tailleurs\\r\\n' \"$n\" >> \"$base.ERR\"; exit 1\n"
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
    EXPECT_FALSE(ok);
    EXPECT_EQ(lines[4], "Le fichier \"" + settings_.BinSources() + "Absent.BAS\" n'existe pas");
    EXPECT_EQ(lines[lines.size() - 2], "   ***   Compilation KO");
    DeleteFileIfExists(settings_.AdbasicDir + "ADbasicCompiler");
    try {
        Compile({0, 1}, ok);
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "le fichier \"ADBasic.exe\" à exécuter n'existe pas");
    }
    EXPECT_THROW(Compile({}, ok), EPexaro);
}

// A compiler that crashes, fails without saying why, or writes no process file has
// not compiled: each is a failure with its reason, never "Compilation OK".
TEST_F(CompilationTest, AnAbnormalEndIsAFailureWithItsReason) {
    struct TCase {
        const char* Source;
        std::vector<std::string> Said;  // between the trial type's lines and the verdict
    };
    const std::string process = settings_.BinSources() + "Mauvais.TB2";
    const TCase cases[] = {
        {"CRASH", {"   ***   Le compilateur s'est arrêté anormalement : signal 11 (erreur de segmentation).",
                   "Segmentation fault"}},
        {"ECHEC", {"   ***   Le compilateur s'est arrêté anormalement : code de sortie 3, sans fichier d'erreurs.",
                   "plus de mémoire"}},
        {"MUET", {"   ***   Le compilateur n'a pas écrit le fichier processus \"" + process + "\"."}},
    };
    for (const TCase& c : cases) {
        WriteFileAtomic(settings_.BinSources() + "Mauvais.BAS", std::string(c.Source) + "\r\n");
        bool ok = true;
        const std::vector<std::string> lines = Compile({1}, ok);
        EXPECT_FALSE(ok) << c.Source;
        std::vector<std::string> expected{"COMPILATION DU CODE ADBASIC", "", "Traitement de la séquence type : \"Mauvais\"",
                                          ""};
        expected.insert(expected.end(), c.Said.begin(), c.Said.end());
        for (const char* l : {"", "   ***   Compilation KO", ""}) expected.push_back(l);
        EXPECT_EQ(lines, expected) << c.Source;
    }
}

// A compiler error in the trial type's program is placed at its line, in the block
// and instance it comes from; in an include file, or once the program was edited
// by hand, only at its line.
TEST_F(CompilationTest, AnErrorIsPlacedInItsBlockAndInstance) {
    const std::string faulty =
        test::Instance({"Seuil", "Test du seuil", "T", {}, {}, {}, test::Code("CODE", {"FAUTE = 1"})});
    doc_.LoadFromBytes(test::Document(test::TrialType("Essai", "", "", "",
                                                      test::Block("IF", "IF (1=1) THEN", "ENDIF", faulty))),
                       Dir() + "doc.dcm");
    // Blocks are named by their label.
    doc_.Root().ST().Items(0).BLOC().Items(2).SetNOM("Si 1 est = à 1");
    GenerateTrialTypes(doc_.Root(), {0}, settings_, nullptr);
    const std::string source = settings_.BinSources() + "Essai.BAS";
    const std::vector<std::string> program = SplitLines(ReadFileBytes(source));
    const int line = static_cast<int>(std::find(program.begin(), program.end(), "   FAUTE = 1") - program.begin()) + 1;
    ASSERT_LE(line, static_cast<int>(program.size()));
    bool ok = true;
    std::vector<std::string> lines = Compile({0}, ok);
    EXPECT_FALSE(ok);
    const std::vector<std::string> expected{
        source, "ligne " + std::to_string(line) + ", bloc \"Si 1 est = à 1\", fonction \"Test du seuil\" (Seuil)",
        "FAUTE = 1", "Variable inconnue : FAUTE", "/inc/LIB.INC", "ligne " + std::to_string(line), "x", "ailleurs"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 14), expected);

    WriteFileAtomic(source, "REM à la main\r\n" + ReadFileBytes(source));
    lines = Compile({0}, ok);
    EXPECT_EQ(lines[7], "ligne " + std::to_string(line + 1));
}

// Whatever a trial type's name or the experiment's directory holds, the compiler
// gets the very source as one argument and nothing in the names runs; a name no
// program may have is refused before anything starts.
TEST_F(CompilationTest, HostileNamesCompileTheRightFileAndRunNothing) {
    const std::vector<std::string> names = {"$(touch pris)", "`touch pris`", "Essai \"A\"", "avec blanc",
                                            "x; touch pris",  "l'essai",      "contre\\oblique", "été"};
    for (const std::string& dir : {std::string("simple/"), std::string("Manip \"pilote\" $(touch pris) `x`\n;/")}) {
        settings_.ExperimentDir = Dir() + dir;
        ForceDirectories(settings_.BinSources());
        std::string trialTypes;
        std::vector<int> all;
        for (size_t i = 0; i < names.size(); ++i) {
            trialTypes += "<ST NOM=\"" + test::Xml(names[i]) + "\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>";
            WriteFileAtomic(settings_.BinSources() + names[i] + ".BAS", "EVENT:\r\n");
            all.push_back(static_cast<int>(i));
        }
        doc_.LoadFromBytes(MinimalDocument(trialTypes), Dir() + "doc.dcm");
        bool ok = false;
        const std::vector<std::string> lines = Compile(all, ok);
        EXPECT_TRUE(ok) << dir;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "   ***   Compilation OK"), static_cast<long>(names.size()));
        for (const std::string& name : names)
            EXPECT_TRUE(FileExists(settings_.BinSources() + name + ".TB2")) << dir << name;
    }
    for (const auto& e : std::filesystem::recursive_directory_iterator(Dir()))
        EXPECT_NE(e.path().filename(), "pris") << e.path();

    doc_.LoadFromBytes(MinimalDocument("<ST NOM=\"../evil\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"
                                       "<ST NOM=\"ligne&#10;suivante\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"
                                       "<ST NOM=\"Double\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"
                                       "<ST NOM=\"DOUBLE\" FULLSCREEN=\"0\" STATUSBAR=\"1\"/>"),
                       Dir() + "doc.dcm");
    WriteFileAtomic(Dir() + "evil.BAS", "EVENT:\r\n");
    DeleteFileIfExists(settings_.BinSources() + "Compile.sh");
    bool ok = true;
    const std::vector<std::string> lines = Compile({0, 1, 2, 3}, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   ***   Compilation KO"), 4);
    EXPECT_FALSE(FileExists(Dir() + "evil.TB2"));
    EXPECT_FALSE(FileExists(settings_.BinSources() + "Compile.sh"));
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

namespace pexaro {
namespace {

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// Asked to stop while the compiler works, the compilation stops it (and what it
// started) at once, says nothing more and leaves the trial types after it alone.
TEST_F(CompilationTest, ACancelStopsTheCompilerAtWork) {
    WriteFileAtomic(settings_.BinSources() + "Bon.BAS", "ATTENTE\r\n");
    const std::string pidFile = settings_.BinSources() + "Bon.pid";
    TCancelToken token;
    std::vector<std::string> lines;
    std::thread asker([&] {
        for (int i = 0; i < 500 && !FileExists(pidFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        token.Cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(CompileTrialTypes(doc_.Root(), {0, 1}, settings_,
                                   [&lines](const TMessage& m) { lines.push_back(m.Text); },
                                   TJobControl(&token, nullptr)),
                 ECancelled);
    asker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_TRUE(FileExists(pidFile));
    const pid_t compiler = static_cast<pid_t>(std::stoi(ReadFileBytes(pidFile)));
    // Orphaned by the script's end, it is reaped by whoever adopts it.
    for (int i = 0; i < 200 && Alive(compiler); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(Alive(compiler));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   ***   Compilation OK"), 0);
    EXPECT_FALSE(FileExists(settings_.BinSources() + "Mauvais.ERR"));
}

}  // namespace
}  // namespace pexaro

namespace pexaro {
namespace {

// What runs must be what the document says: a process file is used as it is only
// when it is newer than both its source and the document.
TEST_F(CompilationTest, AProcessFileIsRebuiltWhenMissingOrOlderThanItsSourceOrTheDocument) {
    const std::string document = Dir() + "doc.dcm";
    WriteFileAtomic(document, "<ROOT/>");
    const std::string process = ProcessFilePath(settings_, "Bon");
    EXPECT_EQ(process, settings_.BinSources() + "Bon.TB2");
    auto age = [](const std::string& path, int seconds) {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(seconds));
    };
    auto ensure = [&] { return EnsureProcessFile(doc_.Root(), 0, settings_, document, nullptr); };

    ASSERT_NO_THROW(ensure());  // missing: generated and compiled
    EXPECT_TRUE(FileExists(process));
    EXPECT_NE(ReadFileBytes(settings_.BinSources() + "Bon.BAS"), "EVENT:\r\n");

    // Up to date: without a compiler it is still used as it is.
    DeleteFileIfExists(settings_.AdbasicDir + "ADbasicCompiler");
    age(process, 10);
    EXPECT_EQ(ensure(), process);
    // A newer document or source asks for a compilation, which now cannot happen;
    // the stale process file is not left to be run by mistake.
    for (const std::string& newer : {document, settings_.BinSources() + "Bon.BAS"}) {
        SCOPED_TRACE(newer);
        EXPECT_EQ(ensure(), process);
        age(newer, 20);
        EXPECT_THROW(ensure(), EPexaro);
        EXPECT_FALSE(FileExists(process));
        WriteFileAtomic(process, "");
        age(newer, -20);
    }
}

}  // namespace
}  // namespace pexaro
