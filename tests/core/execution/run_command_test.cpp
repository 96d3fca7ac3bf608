/*
 * Tests that a run request converts to an argument list, to a quoted shell command line and back,
 * that malformed argument lists are refused with a French message, and that the generated run
 * script passes the executor its arguments unsplit. TestRun and Subject build requests on one
 * document path. The table test checks RunArguments, RunCommandLine and ParseRunArguments against
 * each row, so all three must agree on the format. The script test runs an Execute script that
 * records each argument it receives.
 */
#include "core/execution/run_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

// Only the path and the trial type are set; every other field keeps its TRunRequest default, which
// ParseRunArguments must reproduce for the round-trip equality to hold.
TRunRequest TestRun(int k) {
    TRunRequest r;
    r.DocumentPath = "/manips/demo.dcm";
    r.TrialType = k;
    return r;
}

// Sessions are zero-based positions in running order. The argument form shows a single session
// bare and several as "(a-b-...)".
TRunRequest Subject(int s, std::vector<int> sessions) {
    TRunRequest r;
    r.DocumentPath = "/manips/demo.dcm";
    r.Test = false;
    r.Subject = s;
    r.Sessions = std::move(sessions);
    return r;
}

TEST(RunCommand, LinesForTestsAndSubjects) {
    struct {
        TRunRequest Request;
        std::vector<std::string> Arguments;
        std::string Line;
    } cases[] = {
        {TestRun(0), {"/manips/demo.dcm", "TEST", "0"}, "'/app/Execute' '/manips/demo.dcm' 'TEST' '0'"},
        {TestRun(3), {"/manips/demo.dcm", "TEST", "3"}, "'/app/Execute' '/manips/demo.dcm' 'TEST' '3'"},
        // The third subject, its second then first sessions.
        {Subject(2, {1, 0}), {"/manips/demo.dcm", "EXEC", "2", "(1-0)"},
         "'/app/Execute' '/manips/demo.dcm' 'EXEC' '2' '(1-0)'"},
        {Subject(0, {1}), {"/manips/demo.dcm", "EXEC", "0", "1"}, "'/app/Execute' '/manips/demo.dcm' 'EXEC' '0' '1'"},
        {Subject(1, {2, 0, 1}), {"/manips/demo.dcm", "EXEC", "1", "(2-0-1)"},
         "'/app/Execute' '/manips/demo.dcm' 'EXEC' '1' '(2-0-1)'"},
    };
    // Each row is checked three ways: request to arguments, request to a command line made of the
    // application directory plus "Execute" with each word single-quoted, and arguments back to the
    // same request.
    for (const auto& c : cases) {
        EXPECT_EQ(RunArguments(c.Request), c.Arguments) << c.Line;
        EXPECT_EQ(RunCommandLine("/app/", c.Request), c.Line);
        EXPECT_EQ(ParseRunArguments(c.Arguments), c.Request) << c.Line;
    }
}

TEST(RunCommand, ArgumentsThatAreNoRunAreRefusedInFrench) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"/d.dcm"},
        {"/d.dcm", "TEST"},
        {"/d.dcm", "TEST", "-1"},
        {"/d.dcm", "TEST", "1x"},
        {"/d.dcm", "TEST", "01"},
        {"/d.dcm", "TEST", "1", "2"},
        {"/d.dcm", "EXEC", "0"},
        {"/d.dcm", "EXEC", "0", "()"},
        {"/d.dcm", "EXEC", "0", "(1-)"},
        {"/d.dcm", "EXEC", "a", "1"},
        {"/d.dcm", "RUN", "0"},
        {"", "TEST", "0"},
    };
    // Each list must throw EPexaro; returning normally is a failure. The joined text only labels
    // the failure.
    for (const auto& arguments : bad) {
        std::string joined;
        for (const auto& a : arguments) joined += a + " ";
        try {
            ParseRunArguments(arguments);
            ADD_FAILURE() << joined;
        } catch (const EPexaro& e) {
            // rfind at position 0 tests that the message starts with this prefix, leaving any
            // detail after it free.
            EXPECT_EQ(std::string(e.what()).rfind("Commande d'exécution incorrecte", 0), 0u) << e.what();
        }
    }
}

class RunScriptTest : public test::TempDirTest {};

// The script runs the executor with the document's path as one word, whatever it holds.
TEST_F(RunScriptTest, HostilePathsReachTheExecutorWhole) {
    // The application directory's name holds a command substitution. If the script let the shell
    // expand it, a "pwned" file would appear in Dir() or in app.
    const std::string app = Dir() + "app $(touch pwned)/";
    ForceDirectories(app);
    // The executor writes each argument on its own line into "args" beside itself, so that file
    // shows exactly how the shell split the words.
    WriteFileAtomic(app + "Execute", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n");
    ::chmod((app + "Execute").c_str(), 0755);
    TRunRequest request = Subject(2, {1, 0});
    // The document path mixes an apostrophe, backquotes, double quotes, a semicolon and $HOME.
    request.DocumentPath = Dir() + "l'expé `id` \"x\";$HOME.dcm";
    const std::string script = WriteRunScript(Dir(), app, request);
    EXPECT_EQ(script, Dir() + "Run.sh");
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    TChildProcess child = TChildProcess::Start(TProgramRun{"/bin/sh", {script}, Dir(), true}, true);
    child.Wait(-1);
    EXPECT_EQ(child.ExitStatus(), 0) << child.Output();
    // Four lines prove that the path arrived unchanged as one argument, followed by the mode, the
    // subject and the session part.
    EXPECT_EQ(ReadFileBytes(app + "args"), request.DocumentPath + "\nEXEC\n2\n(1-0)\n");
    EXPECT_FALSE(FileExists(Dir() + "pwned"));
    EXPECT_FALSE(FileExists(app + "pwned"));
}

}  // namespace
}  // namespace pexaro
