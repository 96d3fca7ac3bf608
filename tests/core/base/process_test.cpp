/*
 * Tests RunProgram and TChildProcess on real processes, mostly /bin/sh scripts run in a temporary
 * directory. RunProgram takes a TProgramRun (program, arguments, working directory, wait flag) and
 * returns the exit status, or 128 plus the signal number when the process was killed. With wait
 * off it returns 0 at once. When the program or its directory cannot be used it throws EPexaro
 * with a French message. TChildProcess::Start launches a program, optionally capturing its output.
 * Wait takes a timeout in milliseconds, and Terminate asks the process to stop, then kills what
 * ignores the request. ShellQuote is checked by round-tripping words through the shell.
 */
#include "core/base/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

using ProcessTest = test::TempDirTest;

// Arguments appended after the script reach it as $0, $1 and so on, as sh does for -c.
TProgramRun Shell(const std::string& script, const std::string& dir = "") {
    TProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", script};
    run.workingDirectory = dir;
    return run;
}

struct TStatusCase {
    const char* name;
    std::string script;
    int status;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TStatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatusTest : public ::testing::TestWithParam<TStatusCase> {};

TEST_P(ExitStatusTest, WaitingReturnsTheExitStatus) {
    EXPECT_EQ(RunProgram(Shell(GetParam().script)), GetParam().status);
}

// The script kills its own shell: TERM gives 128 + 15 = 143 and KILL gives 128 + 9 = 137.
INSTANTIATE_TEST_SUITE_P(Scripts, ExitStatusTest,
                         ::testing::Values(TStatusCase{"success", "exit 0", 0}, TStatusCase{"failure", "exit 1", 1},
                                           TStatusCase{"compiler_error", "exit 7", 7},
                                           TStatusCase{"killed", "kill -TERM $$", 128 + 15},
                                           TStatusCase{"aborted", "kill -KILL $$", 128 + 9}),
                         [](const auto& p) { return std::string(p.param.name); });

// A bare name with no slash is found through PATH; false exits with 1.
TEST_F(ProcessTest, AProgramNameIsLookedUpInPath) {
    TProgramRun run;
    run.program = "false";
    EXPECT_EQ(RunProgram(run), 1);
}

TEST_F(ProcessTest, ArgumentsArriveAsGivenWithoutAShellInBetween) {
    // printf prints each of $1... on its own line; "sh" becomes $0 and is not printed.
    TProgramRun run = Shell("printf '%s\\n' \"$@\" > args.txt", Dir());
    // The empty last argument yields the final empty line. $HOME and * come back literally,
    // showing that nothing expanded them.
    run.arguments.insert(run.arguments.end(), {"sh", "Process 1.BAS", "$HOME", "*", "\"q\"", ""});
    ASSERT_EQ(RunProgram(run), 0);
    EXPECT_EQ(ReadFileBytes(Path("args.txt")), "Process 1.BAS\n$HOME\n*\n\"q\"\n\n");
}

TEST_F(ProcessTest, RunsInTheGivenWorkingDirectory) {
    ForceDirectories(Path("BinSources"));
    // pwd -P prints the physical path, so it is compared with the canonical path, which a symlink
    // in the temporary directory would otherwise break.
    ASSERT_EQ(RunProgram(Shell("pwd -P > here.txt", Path("BinSources"))), 0);
    EXPECT_EQ(ReadFileBytes(Path("BinSources/here.txt")),
              std::filesystem::canonical(Path("BinSources")).string() + "\n");
}

// Started without a terminal: a program that reads its input must not wait for the user.
TEST_F(ProcessTest, InputIsEmpty) {
    // cat ends at once on an empty input with status 0. A run that waited on a terminal would hang
    // here instead.
    ASSERT_EQ(RunProgram(Shell("cat > in.txt; echo $? > status.txt", Dir())), 0);
    EXPECT_EQ(ReadFileBytes(Path("in.txt")), "");
    EXPECT_EQ(ReadFileBytes(Path("status.txt")), "0\n");
}

// The program waits for a file that the test creates only after RunProgram returned;
// had RunProgram waited, the program would have given up and said so.
TEST_F(ProcessTest, WithoutWaitReturnsZeroAtOnceWhileTheProgramRuns) {
    // Polls up to 200 × 0.05 s = 10 s for "go". It writes result.tmp and then renames it, so
    // result.txt never appears half written. exit 3 shows that no status is returned when not
    // waiting.
    TProgramRun run = Shell(
        "i=0; while [ ! -e go ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done; "
        "if [ -e go ]; then echo done > result.tmp; else echo gave-up > result.tmp; fi; "
        "mv result.tmp result.txt; exit 3",
        Dir());
    run.wait = false;
    EXPECT_EQ(RunProgram(run), 0);
    WriteFileAtomic(Path("go"), "");
    // Gives the script up to 400 × 25 ms = 10 s to answer.
    for (int i = 0; i < 400 && !FileExists(Path("result.txt")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(FileExists(Path("result.txt")));
    EXPECT_EQ(ReadFileBytes(Path("result.txt")), "done\n");
}

TEST_F(ProcessTest, AnUnknownProgramThrowsInFrench) {
    // Both a name looked up in PATH and an absolute path to an absent file must throw, even with
    // wait off.
    for (const std::string& program : {std::string("pexaro-no-such-program"), Path("ADbasic")}) {
        TProgramRun run;
        run.program = program;
        run.wait = false;
        try {
            RunProgram(run);
            FAIL() << "started " << program;
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find("Impossible de lancer le programme \"" + program + "\""),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST_F(ProcessTest, AFileThatIsNotExecutableThrows) {
    // The script is never given execute permission here, so starting it must fail even though its
    // content is valid.
    WriteFileAtomic(Path("Compile.sh"), "exit 0\n");
    TProgramRun run;
    run.program = Path("Compile.sh");
    EXPECT_THROW(RunProgram(run), EPexaro);
}

TEST_F(ProcessTest, AMissingWorkingDirectoryThrowsAndRunsNothing) {
    // The absolute path would reveal a run from any directory; no file means nothing was started.
    EXPECT_THROW(RunProgram(Shell("touch " + Path("ran"), Path("absent"))), EPexaro);
    EXPECT_FALSE(FileExists(Path("ran")));
}

}  // namespace
}  // namespace pexaro

namespace pexaro {
namespace {

using ChildProcessTest = test::TempDirTest;

TEST_F(ChildProcessTest, OutputAndErrorAreCapturedWithTheExitStatus) {
    // true captures output: stdout and stderr arrive in one text in writing order, and a last line
    // without a newline is kept.
    TChildProcess child =
        TChildProcess::Start(Shell("echo sortie; echo erreur >&2; printf 'sans fin de ligne'; exit 4"), true);
    ASSERT_TRUE(child.Wait(10000));
    EXPECT_EQ(child.ExitStatus(), 4);
    EXPECT_FALSE(child.Signalled());
    EXPECT_EQ(child.Output(), "sortie\nerreur\nsans fin de ligne");
}

// A program that prints more than a pipe holds must not block on its parent.
TEST_F(ChildProcessTest, ALargeOutputIsReadWhileWaitingAndOnlyItsEndIsKept) {
    // 3,000,000 bytes exceed a pipe's buffer. Only the tail is kept, between kMaxOutput and 2 ×
    // kMaxOutput bytes, ending with "fin\n".
    TChildProcess child = TChildProcess::Start(Shell("head -c 3000000 /dev/zero | tr '\\0' x; echo fin"), true);
    ASSERT_TRUE(child.Wait(20000));
    EXPECT_EQ(child.ExitStatus(), 0);
    EXPECT_LE(child.Output().size(), 2 * TChildProcess::kMaxOutput);
    EXPECT_GE(child.Output().size(), TChildProcess::kMaxOutput);
    EXPECT_EQ(child.Output().substr(child.Output().size() - 4), "fin\n");
}

// A hanging program is given up after the timeout, then stopped with whatever it
// started: a script's own children go with it.
TEST_F(ChildProcessTest, AHangingProgramTimesOutAndIsTerminatedWithItsChildren) {
    // The shell records its background sleep's pid and waits on it, so it hangs for 30 s unless
    // stopped.
    TChildProcess child = TChildProcess::Start(Shell("sleep 30 & echo $! > child.pid; wait", Dir()));
    for (int i = 0; i < 200 && !FileExists(Path("child.pid")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(child.Wait(100));
    EXPECT_FALSE(child.Finished());
    const auto start = std::chrono::steady_clock::now();
    // The elapsed-time bound under 5 s shows Terminate does not wait out the 30 s sleep.
    child.Terminate(2000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(child.Finished());
    EXPECT_TRUE(child.Signalled());
    EXPECT_EQ(child.ExitStatus(), 128 + child.Signal());
    const std::string grandchild = Trim(ReadFileBytes(Path("child.pid")));
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        std::ifstream stat("/proc/" + grandchild + "/stat");
        std::string text;
        std::getline(stat, text);
        // The process is gone when its /proc entry is missing or its state, the field after the
        // parenthesised name, is Z (zombie).
        gone = !stat || text.find(") Z") != std::string::npos;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "sleep " << grandchild << " survived";
}

TEST_F(ChildProcessTest, AProgramThatIgnoresTheRequestIsKilled) {
    // The shell ignores TERM. The 100 ms pause lets it set the trap first, and after the 200 ms
    // grace Terminate must use KILL, signal 9.
    TChildProcess child = TChildProcess::Start(Shell("trap '' TERM; while :; do sleep 0.05; done"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    child.Terminate(200);
    EXPECT_EQ(child.Signal(), 9);
}

TEST_F(ChildProcessTest, AnOwnerThatGoesStopsItsProgram) {
    pid_t pid = 0;
    {
        // exec makes sleep take the shell's pid. The destructor at the end of the block must stop
        // and reap it, since even a zombie keeps its /proc entry.
        TChildProcess child = TChildProcess::Start(Shell("exec sleep 30"));
        pid = child.Pid();
    }
    EXPECT_FALSE(DirectoryExists("/proc/" + std::to_string(pid)));
}

// Each name is one word for the shell: printed back unchanged, and nothing in it runs.
TEST_F(ChildProcessTest, AQuotedWordNeverBecomesShellCode) {
    // Covers substitutions, quotes, backslash, separators, a newline, a glob, the empty word, a
    // leading dash and non-ASCII text. Any of them running as code would create "pris".
    const std::string names[] = {"simple",       "avec blanc",    "$(touch pris)", "`touch pris`", "l'essai",
                                 "\"guillemets\"", "a\\b",          "x; touch pris", "ligne\nsuivante", "*",
                                 "",             "'''",           "-n",            "été ü"};
    for (const std::string& name : names) {
        ASSERT_EQ(RunProgram(Shell("printf '%s' " + ShellQuote(name) + " > mot.txt", Dir())), 0) << name;
        EXPECT_EQ(ReadFileBytes(Path("mot.txt")), name);
    }
    EXPECT_FALSE(FileExists(Path("pris")));
}

}  // namespace
}  // namespace pexaro
