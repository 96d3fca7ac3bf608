// pexaro-cli run on a copy of the demo: a test and a subject's session run
// headless on the virtual ADwin, and a run killed mid-way resumes where it stopped.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "cli/demo_cli_fixture.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using test::TRun;

// Fixture for the run command: the base set-up runs first, then PrepareRuns, so PrepareRuns works
// on what the base set-up leaves in place.
class RunCliTest : public test::DemoCliTest {
protected:
    void SetUp() override {
        DemoCliTest::SetUp();
        PrepareRuns();
    }
    // Counts the ETAT="EFFECTUE" marks in the copied document; the tests compare counts before and
    // after a run to learn how many trials it saved as done.
    int Done() {
        const std::string doc = ReadFileBytes(dir_ + "demo.dcm");
        int n = 0;
        // Each search starts one character past the last match, so no mark is counted twice; a
        // document with three marks returns 3, and one with none returns 0.
        for (size_t at = doc.find("ETAT=\"EFFECTUE\""); at != std::string::npos; at = doc.find("ETAT=\"EFFECTUE\"", at + 1))
            ++n;
        return n;
    }
};

// Runs a single test of Repos, then session 2 of subject S02, and checks the console lines, the
// saved marks and the record files of each.
TEST_F(RunCliTest, ATestAndASessionRecordTheirChannels) {
    TRun run = Run("run " + document_ + " --test Repos");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Test de la séquence type Repos (essai 1 sur 1)");
    Contains(run, "Essais effectués : 1 sur 1.");
    EXPECT_EQ(ReadSauFile(dir_ + "Test_Repos/Force_S1_E1.sau").size(), 2001u);

    // Taken after the test run, so only the session's ten trials are counted.
    const int before = Done();
    run = Run("run " + document_ + " --subject S02 --sessions 2");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Sujet S02 - session 2 (Test) - essai 10 (essai 10 sur 10");
    Contains(run, "Essais effectués : 10 sur 10.");
    Contains(run, "Fichiers enregistrés : ");
    EXPECT_EQ(Done(), before + 10);
    // Either channel's file for session 2, trial 1 is accepted.
    EXPECT_TRUE(FileExists(dir_ + "S02/EMG_S2_E1.sau") || FileExists(dir_ + "S02/Force_S2_E1.sau"));
    // Only session 2 was run, so no session 1 file may appear.
    EXPECT_FALSE(FileExists(dir_ + "S02/Force_S1_E1.sau"));
}

// Killed during its second trial, a real-time run has saved the first as done;
// run again, it starts at the second.
TEST_F(RunCliTest, ARunKilledAfterItsFirstTrialResumesAtTheSecond) {
    const int before = Done();
    // The CLI is started by fork and execl rather than Run, so the test holds the child's pid and
    // can kill it while it runs.
    const pid_t child = ::fork();
    // Child: replaced by the CLI in real-time mode; _exit(127) is reached only if execl fails, and
    // it skips the exit handlers of the copied test process.
    if (child == 0) {
        const std::string config = "--config=" + config_.string();
        const std::string doc = dir_ + "demo.dcm";
        ::execl(PEXARO_CLI, PEXARO_CLI, config.c_str(), "run", doc.c_str(), "--subject", "S01", "--sessions", "1",
                "--realtime", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls every 50 ms, for at most 20 s, until the first trial is marked done; if that never
    // happens, the count check below fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Done() == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the second trial
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Exactly one new mark: the first trial was saved and the killed second one was not.
    ASSERT_EQ(Done(), before + 1);

    // The resumed run is not real-time.
    const TRun run = Run("run " + document_ + " --subject S01 --sessions 1");
    ASSERT_EQ(run.status, 0) << run.output;
    // rfind with position 0 only matches at the start, so the output must begin with trial 2 as
    // the first of the nine left.
    EXPECT_EQ(run.output.rfind("Sujet S01 - session 1 (Familiarisation) - essai 2 (essai 1 sur 9", 0), 0u) << run.output;
    // One trial from the killed run plus nine from the resumed run gives ten.
    EXPECT_EQ(Done(), before + 10);
}

// Each row is a command, its exit status and a fragment of its message: 2 where the command line
// itself is wrong, 1 where the subject, session or trial type is absent from the document.
TEST_F(RunCliTest, WrongRequestsAreRefusedInFrench) {
    ExpectRefused({
        {"run " + document_, 2, "donnez soit --test, soit --subject"},
        {"run " + document_ + " --test Repos --subject S01", 2, "Ligne de commande incorrecte"},
        {"run " + document_ + " --subject S09", 1, "Le sujet \"S09\" n'existe pas"},
        {"run " + document_ + " --subject S01 --sessions 3", 1, "n'a pas de session 3 (1 à 2)"},
        {"run " + document_ + " --test Absente", 1, "La séquence type \"Absente\" n'existe pas"},
    });
}

}  // namespace
}  // namespace pexaro
