// The stepped run of simulation libraries built for the occasion with DCC32 and
// Free Pascal: small hand-written libraries show each rule of the stepping, its
// errors, pause and stop, and that a library that crashes is contained.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/process.h"
#include "core/simulation/simulation_run.h"
#include "simulation_fixture.h"

namespace pexaro {
namespace {

using test::TLines;

// The frame of every test library: what it does in INIT, EVENT and FINISH.
struct TLibrary {
    const char* Name;
    const char* Init;
    const char* Event;
    const char* Finish;
    const char* Main = "";  // the library's initialisation
};

const TLibrary kLibraries[] = {
    // TAB_DATA[2] = TAB_DATA[1] x 2 + 1; counts its calls in TAB_DATA[3..5].
    {"Doubler", "TAB_DATA[3] := TAB_DATA[3] + 1; REALTIME_LOOP_STATE := 1;",
     "TAB_DATA[4] := TAB_DATA[4] + 1; TAB_DATA[2] := TAB_DATA[1] * 2 + 1;", "TAB_DATA[5] := TAB_DATA[5] + 1;"},
    {"InitForever", "TAB_DATA[3] := TAB_DATA[3] + 1;", "TAB_DATA[4] := 1;", "TAB_DATA[5] := 1;"},
    {"EndsAt100", "REALTIME_LOOP_STATE := 1;", "TAB_DATA[2] := Index; IF Index = 100 THEN REALTIME_LOOP_STATE := 2;",
     "TAB_DATA[5] := Index;"},
    {"RaisesInEvent", "REALTIME_LOOP_STATE := 1;",
     "TAB_DATA[4] := TAB_DATA[4] + 1; IF Index = 3 THEN RAISE Exception.Create('valeur refusée');",
     "TAB_DATA[5] := Index;"},
    {"RaisesInInit", "TAB_DATA[3] := TAB_DATA[3] + 1; IF TAB_DATA[3] < 3 THEN RAISE Exception.Create('pas prêt'); "
                     "REALTIME_LOOP_STATE := 1;",
     "TAB_DATA[4] := Index; IF Index = 5 THEN REALTIME_LOOP_STATE := 2;", "TAB_DATA[5] := 1;"},
    {"NilWrite", "REALTIME_LOOP_STATE := 1;", "IF Index = 4 THEN BEGIN P := nil; P^ := 1; END;",
     "TAB_DATA[5] := Index;"},
    {"Halts", "REALTIME_LOOP_STATE := 1;", "IF Index = 7 THEN Halt(3);", ""},
    {"Aborts", "REALTIME_LOOP_STATE := 1;", "IF Index = 5 THEN FpKill(FpGetPid, SIGABRT);", ""},
    {"Endless", "REALTIME_LOOP_STATE := 1;", "TAB_DATA[2] := Index;", "TAB_DATA[5] := 1;"},
    {"Follower", "REALTIME_LOOP_STATE := 1;", "TAB_DATA[2] := TAB_DATA[1] + TAB_PARAM[7];", ""},
    {"Stuck", "REALTIME_LOOP_STATE := 1;", "IF Index = 2 THEN WHILE TAB_DATA[9] = 0 DO TAB_DATA[8] := TAB_DATA[8] + 1;",
     ""},
    {"NoFinish", "", "", nullptr},
    {"HangsOnLoad", "", "", "", "WHILE P = nil DO;"},
};

std::string SourceOf(const TLibrary& l) {
    std::string s = "Library " + std::string(l.Name) + ";\r\nUSES SysUtils, BaseUnix, pexaLib;\r\nCONST NMAX = 1024;\r\n"
                    "TYPE TTAB_DATA_PARAM = array[1..NMAX] of DOUBLE;\r\nVAR P : ^Integer;\r\n";
    for (const char* entry : {"INIT", "EVENT", "FINISH"}) {
        const char* body = entry[0] == 'I' ? l.Init : entry[0] == 'E' ? l.Event : l.Finish;
        if (!body) continue;
        s += "PROCEDURE " + std::string(entry) +
             "(VAR Index:integer; VAR TAB_DATA:TTAB_DATA_PARAM; VAR TAB_PARAM:TTAB_DATA_PARAM; "
             "VAR REALTIME_LOOP_STATE: integer);\r\nBEGIN\r\n" + body + "\r\nEND;\r\n";
    }
    s += l.Finish ? "EXPORTS INIT,EVENT,FINISH;\r\n" : "EXPORTS INIT,EVENT;\r\n";
    return s + "BEGIN\r\n" + l.Main + "\r\nEND.\r\n";
}

// Every test library, built once for all the tests in a directory of their own.
class SimulationRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = (std::filesystem::temp_directory_path() / ("pexaro-simrun-" + std::to_string(::getpid()))).string() + "/";
        ForceDirectories(dir_);
        for (const TLibrary& l : kLibraries) {
            const std::string source = dir_ + l.Name + ".PAS";
            WriteFileAtomic(source, SourceOf(l));
            TChildProcess build = TChildProcess::Start(
                TProgramRun{std::string(PEXARO_APP_DIR) + "DCC32",
                            {"-DSIMUL", "-B", "-U" + std::string(PEXARO_APP_DIR) + "libs", "-E" + dir_, source},
                            dir_,
                            true},
                true);
            build.Wait();
            ASSERT_EQ(build.ExitStatus(), 0) << build.Output();
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static std::string Library(const std::string& name) { return dir_ + name + ".so"; }

    // Input 1 gives 0.5 + the step's time; output 2 is published; parameter 7 is 42.
    static std::vector<TSimulationChannel> Channels() {
        TSimulationChannel in{"Entree", TSimulationChannel::TRole::Input, 1, 1, true, 0, {}};
        in.Feed = [](long long, double seconds) { return 0.5 + seconds; };
        TSimulationChannel out{"Sortie", TSimulationChannel::TRole::Output, 2, 1, true, 0, {}};
        TSimulationChannel param{"P", TSimulationChannel::TRole::Parameter, 7, 1, false, 42, {}};
        return {in, out, param};
    }

    struct TRecord {
        std::mutex Lock;
        std::vector<std::vector<double>> Values = std::vector<std::vector<double>>(3);
        std::vector<int32_t> First = std::vector<int32_t>(3, 0);
        std::vector<std::string> Errors;
        TSimulationEnd End;
    };
    static TSimulationHooks Hooks(TRecord& r, bool abort = true) {
        TSimulationHooks h;
        h.Samples = [&r](const std::vector<TSimulationBlock>& blocks) {
            std::lock_guard<std::mutex> lock(r.Lock);
            for (const TSimulationBlock& b : blocks) {
                auto& v = r.Values[static_cast<size_t>(b.Channel)];
                if (v.empty()) r.First[static_cast<size_t>(b.Channel)] = b.FirstIndex;
                v.insert(v.end(), b.Values.begin(), b.Values.end());
            }
        };
        h.Error = [&r, abort](TSimulationSegment, const std::string& message) {
            std::lock_guard<std::mutex> lock(r.Lock);
            r.Errors.push_back(message);
            return abort;
        };
        h.Ended = [&r](const TSimulationEnd& e) { r.End = e; };
        return h;
    }

    static std::string dir_;
};
std::string SimulationRun::dir_;

TEST_F(SimulationRun, StepsInitThenEventAndFinishAtTheLimit) {
    TRecord r;
    TSimulationOptions options;
    options.MaxSteps = 10;
    TSimulationRun run(Library("Doubler"), 100, Channels(), Hooks(r), options);
    EXPECT_EQ(run.Load(), "Simulateur prêt");
    run.Start();
    ASSERT_TRUE(run.Wait(10000));
    EXPECT_EQ(r.End.Reason, TSimulationEnd::TReason::Finished);
    EXPECT_EQ(run.Data(3), 1);   // INIT once
    EXPECT_EQ(run.Data(4), 10);  // EVENT at every step, the first one included
    EXPECT_EQ(run.Data(5), 1);   // FINISH once the limit is reached
    ASSERT_EQ(r.Values[0].size(), 10u);
    ASSERT_EQ(r.Values[1].size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_DOUBLE_EQ(r.Values[0][k], 0.5 + k / 100.0);
        EXPECT_DOUBLE_EQ(r.Values[1][k], 2 * (0.5 + k / 100.0) + 1);
    }
    EXPECT_TRUE(r.Values[2].empty());  // not published
    EXPECT_EQ(r.First[1], 1);
}

TEST_F(SimulationRun, InitLeavingStateZeroRunsAgainAtIndexOne) {
    TRecord r;
    TSimulationOptions options;
    options.MaxSteps = 5;
    TSimulationRun run(Library("InitForever"), 100, Channels(), Hooks(r), options);
    run.Load();
    run.Start();
    ASSERT_TRUE(run.Wait(10000));
    EXPECT_EQ(run.Data(3), 5);
    EXPECT_EQ(run.Data(4), 0);  // never in EVENT
    EXPECT_EQ(run.Index(), 1);
    // Sampled once at index 1: the graphs' next sampling index has moved on.
    EXPECT_EQ(r.Values[1].size(), 1u);
}

TEST_F(SimulationRun, FinishInTheStepThatAskedForIt) {
    TRecord r;
    TSimulationRun run(Library("EndsAt100"), 1000, Channels(), Hooks(r));
    run.Load();
    run.Start();
    ASSERT_TRUE(run.Wait(10000));
    EXPECT_EQ(r.End.Reason, TSimulationEnd::TReason::Finished);
    EXPECT_EQ(run.Data(5), 100);  // FINISH saw index 100
    EXPECT_EQ(run.Index(), 100);
    EXPECT_DOUBLE_EQ(run.Time(), 99 / 1000.0);
    EXPECT_EQ(r.Values[1].size(), 100u);
}

struct TErrorCase {
    const char* Library;
    bool Abort;
    TSimulationEnd::TReason Reason;
    const char* Message;  // the first error
    int EventCalls;       // TAB_DATA[4] at the end
    int Finish;           // TAB_DATA[5] at the end
};

const TErrorCase kErrorCases[] = {
    // Abort: FINISH in the same step.
    {"RaisesInEvent", true, TSimulationEnd::TReason::Finished, "Erreur dans le segment EVENT : valeur refusée", 3, 3},
    // Retry: the run goes on with the next step, up to the limit, whose step ends
    // with FINISH.
    {"RaisesInEvent", false, TSimulationEnd::TReason::Finished, "Erreur dans le segment EVENT : valeur refusée", 20,
     20},
    // Retry after INIT: INIT again at the next step, Index still 1.
    {"RaisesInInit", false, TSimulationEnd::TReason::Finished, "Erreur dans le segment INIT : pas prêt", 5, 1},
    // A fault in the library's code comes back as an error of its segment.
    {"NilWrite", true, TSimulationEnd::TReason::Finished, "Erreur dans le segment EVENT : violation d'accès mémoire", 0,
     4},
};

// Failures and test names say the case rather than dump its bytes.
void PrintTo(const TErrorCase& c, std::ostream* os) { *os << c.Library << (c.Abort ? " abandon" : " reprise"); }

class SimulationRunErrors : public SimulationRun, public ::testing::WithParamInterface<TErrorCase> {};

TEST_P(SimulationRunErrors, AbortOrRetry) {
    const TErrorCase& c = GetParam();
    TRecord r;
    TSimulationOptions options;
    options.MaxSteps = 20;
    TSimulationRun run(Library(c.Library), 100, Channels(), Hooks(r, c.Abort), options);
    run.Load();
    run.Start();
    ASSERT_TRUE(run.Wait(10000));
    EXPECT_EQ(r.End.Reason, c.Reason) << r.End.Message;
    ASSERT_FALSE(r.Errors.empty());
    EXPECT_EQ(r.Errors.front(), c.Message);
    EXPECT_EQ(run.Data(4), c.EventCalls);
    EXPECT_EQ(run.Data(5), c.Finish);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimulationRunErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<TErrorCase>& info) {
                             return std::string(info.param.Library) + (info.param.Abort ? "Abort" : "Retry");
                         });

TEST_F(SimulationRun, LibraryEndingItsProcessIsReportedNotFatal) {
    struct TCase {
        const char* Library;
        const char* Message;
        size_t Kept;  // samples of the steps before
    } cases[] = {
        {"Halts", "La bibliothèque de simulation a mis fin à son processus au pas 7 (code 3).", 6},
        {"Aborts", "La simulation s'est arrêtée brutalement au pas 5 : signal 6 (abandon).", 4},
    };
    for (const TCase& c : cases) {
        TRecord r;
        TSimulationRun run(Library(c.Library), 100, Channels(), Hooks(r));
        run.Load();
        run.Start();
        ASSERT_TRUE(run.Wait(10000));
        EXPECT_EQ(r.End.Reason, TSimulationEnd::TReason::Crashed);
        EXPECT_EQ(r.End.Message, c.Message);
        EXPECT_EQ(r.Values[1].size(), c.Kept);
    }
}

TEST_F(SimulationRun, PauseResumeAndStopWithoutFinish) {
    TRecord r;
    TSimulationRun run(Library("Endless"), 1000, Channels(), Hooks(r));
    run.Load();
    run.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    run.Pause();
    ASSERT_TRUE(run.Paused());
    const int32_t paused = run.Index();
    EXPECT_GT(paused, 1);
    // Between two steps: the library's output is that of the last step.
    EXPECT_EQ(run.Data(2), paused - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(run.Index(), paused);
    run.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GT(run.Index(), paused);
    run.Stop();
    EXPECT_TRUE(run.Ended());
    EXPECT_EQ(r.End.Reason, TSimulationEnd::TReason::Stopped);
    EXPECT_EQ(run.Data(5), 0);  // no FINISH
    EXPECT_GE(r.Values[1].size(), static_cast<size_t>(paused - 1));
}

// The value editor and "Utiliser le générateur" change inputs while the run goes
// on: each change reaches the stepping process by the next step, paused or not.
TEST_F(SimulationRun, InputsSetWhileRunning) {
    TRecord r;
    TSimulationRun run(Library("Follower"), 1000, Channels(), Hooks(r));
    ASSERT_EQ(run.Load(), "Simulateur prêt");
    const auto runFor = [&run](int ms) {
        run.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        run.Pause();
        ASSERT_TRUE(run.Paused());
    };
    runFor(20);
    EXPECT_DOUBLE_EQ(run.Data(2), 0.5 + (run.Index() - 2) / 1000.0 + 42);  // the feed, the parameter
    // Paused: the next step sees both.
    run.SetInput(0, 3, false);
    run.SetInput(2, 10, false);
    runFor(20);
    EXPECT_DOUBLE_EQ(run.Data(2), 13);
    // Running: seen without a pause in between.
    run.Start();
    run.SetInput(2, -1, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.Pause();
    EXPECT_DOUBLE_EQ(run.Data(2), 2);
    // Back to the feed, which kept its place in time.
    run.SetInput(0, 3, true);
    runFor(20);
    EXPECT_DOUBLE_EQ(run.Data(2), 0.5 + (run.Index() - 2) / 1000.0 - 1);
    EXPECT_THROW(run.SetInput(1, 0, false), EPexaro);  // an output
    run.Stop();
}

// Set before the run starts: its first step already has it.
TEST_F(SimulationRun, InputSetBeforeLoadGivesTheFirstStep) {
    TRecord r;
    TSimulationOptions options;
    options.MaxSteps = 3;
    TSimulationRun run(Library("Follower"), 1000, Channels(), Hooks(r), options);
    run.SetInput(0, 5, false);
    ASSERT_EQ(run.Load(), "Simulateur prêt");
    run.Start();
    ASSERT_TRUE(run.Wait(10000));
    ASSERT_EQ(r.Values[1].size(), 3u);
    EXPECT_DOUBLE_EQ(r.Values[1][0], 47);
}

// Paced to the clock, a tenth of a second at 100 Hz is about ten steps, where the
// unpaced run does thousands.
TEST_F(SimulationRun, RealTimePacesTheSteps) {
    TRecord r;
    TSimulationOptions options;
    options.RealTime = true;
    TSimulationRun run(Library("Endless"), 100, Channels(), Hooks(r), options);
    ASSERT_EQ(run.Load(), "Simulateur prêt");
    run.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.Pause();
    EXPECT_GE(run.Index(), 5);
    EXPECT_LE(run.Index(), 40);
    // A pause is not made up for afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int32_t paused = run.Index();
    run.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_LE(run.Index(), paused + 15);
    run.Stop();
}

TEST_F(SimulationRun, StopEndsAStepCaughtInAnEndlessLoop) {
    TRecord r;
    TSimulationRun run(Library("Stuck"), 1000, Channels(), Hooks(r));
    run.Load();
    run.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    run.Stop();
    EXPECT_TRUE(run.Ended());
    EXPECT_EQ(r.End.Reason, TSimulationEnd::TReason::Stopped);
}

TEST_F(SimulationRun, LoadFailures) {
    TRecord r;
    TSimulationRun missing(dir_ + "absente.so", 100, Channels(), Hooks(r));
    EXPECT_EQ(missing.Load(), "Impossible de Charger : " + dir_ + "absente.so");
    EXPECT_FALSE(missing.Loaded());
    EXPECT_TRUE(missing.Ended());
    missing.Start();  // ends at once: nothing to start

    TSimulationRun noFinish(Library("NoFinish"), 100, Channels(), Hooks(r));
    EXPECT_EQ(noFinish.Load(), "Impossible de Charger : \"INIT\", \"EVENT\" ou \"FINISH\"");
    EXPECT_FALSE(noFinish.Loaded());

    TSimulationOptions options;
    options.LoadSeconds = 0.3;
    TSimulationRun hangs(Library("HangsOnLoad"), 100, Channels(), Hooks(r), options);
    EXPECT_EQ(hangs.Load(), "Impossible de Charger : " + Library("HangsOnLoad") + " (son chargement ne se termine pas)");
    EXPECT_TRUE(hangs.Ended());
}

TEST_F(SimulationRun, RefusesChannelsOutsideTheArrays) {
    std::vector<TSimulationChannel> channels = Channels();
    channels[1].DataIndex = 1025;
    TRecord r;
    TSimulationRun run(Library("Doubler"), 100, channels, Hooks(r));
    try {
        run.Load();
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Le canal \"Sortie\" a l'indice de données 1025, hors de 1 à 1024.");
    }
}

}  // namespace
}  // namespace pexaro
