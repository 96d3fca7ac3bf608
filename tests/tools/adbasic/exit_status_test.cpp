// What the workstation judges a run by: its exit status and the files it leaves
// beside the source, whatever the source is called; and a run that stops
// abnormally still says why.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "adbasic_fixture.h"
#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/adwin/process_image.h"

namespace pexaro {
namespace {

const test::TLines kGood = {"DIM a AS LONG", "EVENT:", "a = a + 1"};
const test::TLines kBroken = {"EVENT:", "Forcee = 1"};

class ExitStatusTest : public test::AdbasicTest {
protected:
    int Compile(const std::string& source) {
        messages_.str("");
        return adbasic::RunCompiler({"/M", source, "/SPII", "/P11", "/PN1"}, PEXARO_ADBASIC_INC_DIR, messages_);
    }
    static std::string ProcessFile(const std::string& source) {
        adbasic::TCompileRequest request;
        request.Source = source;
        request.Target = test::Target(adbasic::TSystem::ProII);
        request.Process = 1;
        return adbasic::ProcessFilePath(request);
    }
    // The error file's one line, as the workstation reads it.
    static std::string ErrorLine(const std::string& file, const std::string& message) {
        return Utf8ToCp1252(ReplaceAll(file, "\n", " ") + "\t0\t\t" + ReplaceAll(message, "\n", " ")) + "\r\n";
    }
    std::ostringstream messages_;
};

// The workstation passes the path as one argument: the compiler compiles that
// very file, or says in the error file beside it that it is missing. A decoy
// named as a careless reading of the name would give holds a broken program.
TEST_F(ExitStatusTest, AnySourceNameIsTakenAsItStands) {
    const char* const names[] = {
        "a \"b\".BAS", "$(touch pris).BAS", "`touch pris`.BAS", "a b  c.BAS", "a\\b.BAS", "a;b.BAS",
        "a\nb.BAS",    "\"q.BAS",           "\"r.BAS\"",        "-x.BAS",     "a'b.BAS", "été.BAS",
    };
    for (const std::string name : names) {
        const std::string path = Path(name);
        std::string decoy = name;
        for (const char* c : {"\"", "`", "$(", "\n"}) decoy = ReplaceAll(decoy, c, "");
        if (decoy != name) Source(decoy, kBroken);
        Source(name, kGood);
        EXPECT_EQ(Compile(path), 0) << name << "\n" << messages_.str();
        ASSERT_TRUE(FileExists(ProcessFile(path))) << name;
        EXPECT_EQ(adbasic::ReadProcessImage(ReadFileBytes(ProcessFile(path))).Source, path);
        EXPECT_FALSE(FileExists(Path("pris"))) << name;

        // A missing name between quotes reads as a path quoted by its caller.
        if (name.front() == '"' && name.back() == '"') continue;
        ASSERT_TRUE(DeleteFileIfExists(path));
        EXPECT_EQ(Compile(path), 1) << name;
        EXPECT_FALSE(FileExists(ProcessFile(path))) << name;
        EXPECT_EQ(ReadFileBytes(adbasic::ErrorFilePath(path)), ErrorLine(path, "Fichier source introuvable : " + path))
            << name;
    }
}

TEST_F(ExitStatusTest, StatusTellsWhatWasWritten) {
    const std::string source = Path("ST1.BAS");
    // 0: the process file, and no error file.
    Source("ST1.BAS", kGood);
    WriteFileAtomic(Path("ST1.ERR"), "ancien");
    EXPECT_EQ(Compile(source), 0);
    EXPECT_TRUE(FileExists(Path("ST1.TB1")));
    EXPECT_FALSE(FileExists(Path("ST1.ERR")));
    // 1: the error file, and no process file.
    Source("ST1.BAS", kBroken);
    EXPECT_EQ(Compile(source), 1);
    EXPECT_FALSE(FileExists(Path("ST1.TB1")));
    EXPECT_TRUE(FileExists(Path("ST1.ERR")));
    Source("ST1.BAS", {});
    EXPECT_EQ(Compile(source), 1);
    EXPECT_EQ(ReadFileBytes(Path("ST1.ERR")), ErrorLine(source, "Fichier source vide"));
    // The process file cannot be written: the error file says why.
    ForceDirectories(Path("ST1.TB1"));
    Source("ST1.BAS", kGood);
    EXPECT_EQ(Compile(source), 1);
    EXPECT_NE(ReadFileBytes(Path("ST1.ERR")).find("Impossible d'\xE9" "crire"), std::string::npos);
    // 2: not even the error file could be written.
    ForceDirectories(Path("ST2.ERR"));
    Source("ST2.BAS", kBroken);
    EXPECT_EQ(Compile(Path("ST2.BAS")), 2);
    EXPECT_NE(messages_.str().find("Impossible d'écrire"), std::string::npos) << messages_.str();
    EXPECT_EQ(Compile(Path("nulle part/ST1.BAS")), 2);
    // A directory is no source.
    ForceDirectories(Path("ST3.BAS"));
    EXPECT_EQ(Compile(Path("ST3.BAS")), 1);
    EXPECT_EQ(ReadFileBytes(Path("ST3.ERR")), ErrorLine(Path("ST3.BAS"), "Fichier source introuvable : " + Path("ST3.BAS")));
}

// A source named as one of the files a run writes would be overwritten by it.
TEST_F(ExitStatusTest, SourceNamedAsAnOutputIsLeftAlone) {
    for (const char* name : {"ST1.ERR", "ST1.TB1"}) {
        Source(name, kGood);
        const std::string before = ReadFileBytes(Path(name));
        EXPECT_EQ(Compile(Path(name)), 2) << name;
        // Nor when the command line is wrong.
        EXPECT_NE(adbasic::RunCompiler({"/M", Path(name), "/SX"}, PEXARO_ADBASIC_INC_DIR, messages_), 0) << name;
        EXPECT_EQ(ReadFileBytes(Path(name)), before) << name;
    }
}

TEST(AbnormalStopTest, ReasonsAreFrench) {
    auto reason = [](auto thrown) { return adbasic::AbnormalStopReason(std::make_exception_ptr(thrown)); };
    EXPECT_EQ(reason(std::bad_alloc()), "mémoire insuffisante");
    EXPECT_EQ(reason(std::length_error("basic_string::_M_create")), "données trop grandes pour la mémoire");
    EXPECT_EQ(reason(EPexaro("Fichier illisible : x")), "Fichier illisible : x");
    EXPECT_EQ(reason(std::runtime_error("boom")), "erreur interne");
    EXPECT_EQ(reason(42), "erreur inconnue");
}

// The built program, started as the workstation starts it: arguments passed
// whole, no shell. `memoryLimit` (bytes) bounds its address space when not 0.
int RunProgram(const std::vector<std::string>& arguments, const std::string& errors, rlim_t memoryLimit = 0) {
    const std::string program = std::string(PEXARO_ADBASIC_PROGRAM_DIR) + "ADbasic";
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, 2);
        if (memoryLimit != 0) {
            const rlimit limit = {memoryLimit, memoryLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using ProgramTest = test::AdbasicTest;

TEST_F(ProgramTest, OddNameThroughTheProgram) {
    const std::string source = Path("mes \"essais\" $(id) `id`;.BAS");
    Source("mes \"essais\" $(id) `id`;.BAS", kGood);
    EXPECT_EQ(RunProgram({"/M", source, "/SPII", "/P11", "/PN1"}, Path("stderr.txt")), 0)
        << ReadFileBytes(Path("stderr.txt"));
    EXPECT_TRUE(FileExists(Path("mes \"essais\" $(id) `id`;.TB1")));
}

// Memory runs out: a French message, status 2, and the error file says so.
TEST_F(ProgramTest, MemoryExhausted) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    test::TLines lines = {"DIM a AS LONG", "EVENT:"};
    lines.insert(lines.end(), 200000, "a = 1");
    // The compiler keeps little more than the source's text: a text larger than
    // the memory allowed cannot fit.
    lines.push_back("' " + std::string(16u << 20, 'x'));
    const std::string source = Source("ST1.BAS", lines);
    WriteFileAtomic(Path("ST1.TB1"), "ancien");
    EXPECT_EQ(RunProgram({"/M", source, "/SPII", "/P11", "/PN1"}, Path("stderr.txt"), 16u << 20), 2);
    const std::string message = "Arrêt anormal du compilateur : mémoire insuffisante";
    EXPECT_NE(ReadFileBytes(Path("stderr.txt")).find(message), std::string::npos) << ReadFileBytes(Path("stderr.txt"));
    EXPECT_EQ(ReadFileBytes(Path("ST1.ERR")), Utf8ToCp1252(source + "\t0\t\t" + message) + "\r\n");
    EXPECT_FALSE(FileExists(Path("ST1.TB1")));
}

}  // namespace
}  // namespace pexaro
