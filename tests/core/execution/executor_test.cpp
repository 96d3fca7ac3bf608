// Runs of the demo on the virtual ADwin, headless: what is recorded where, the
// trials marked done and saved one by one, and what a failure or a stop leaves.

#include "core/execution/executor.h"
#include "core/execution/stimulus_feed.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/adwin/hardware_routines.h"
#include "core/adwin/rig.h"
#include "core/adwin/virtual_adwin.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/compilation.h"
#include "core/model/xml_document.h"
#include "core/organisation/plan.h"
#include "core/samples/sau_file.h"
#include "core/settings/settings.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;

// Keeps what a run says, as a window would.
struct TRecordingObserver : TRunObserver {
    std::vector<std::string> Started, Messages;
    std::vector<bool> Ended;
    std::map<std::string, long long> Shown;  // samples per visualised channel, in the last trial
    int ProgressCalls = 0;
    std::function<void(const TTrialProgress&)> OnProgress;

    void TrialStarted(const TTrialProgress& p, const std::vector<std::string>&) override {
        Shown.clear();  // each trial's samples count from 0
        Started.push_back(p.Session + "/" + std::to_string(p.Trial) + "/" + p.TrialType);
    }
    void Samples(const std::vector<TChannelBlock>& blocks) override {
        for (const TChannelBlock& b : blocks) {
            EXPECT_EQ(b.First, Shown[b.Channel]) << b.Channel;
            Shown[b.Channel] += static_cast<long long>(b.Values.size());
        }
    }
    void Progress(const TTrialProgress& p) override {
        ++ProgressCalls;
        if (OnProgress) OnProgress(p);
    }
    void TrialEnded(const TTrialProgress&, bool completed) override { Ended.push_back(completed); }
    void Message(const std::string& text) override { Messages.push_back(text); }
};

class ExecutorTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        fs::copy(std::string(PEXARO_SOURCE_DIR) + "/examples/demo", Dir(), fs::copy_options::recursive);
        settings_ = DefaultSettings(TSettingsDefaults{PEXARO_APP_DIR, Dir()});
        settings_.RepManips = Dir();
        // Force held under the level Perturbation waits for inside its events, so
        // that the runs do not spend their time in that wait.
        WriteFileAtomic(Path("BancVirtuel.ini"), "[EntreeAnalogique1]\nSource=Constante\nValeur=-9\n");
        Compile();
        options_.RealTime = false;
    }

    // Both trial types generated and compiled, as the execution page leaves them.
    void Compile() {
        TXMLDocument doc;
        doc.LoadFromFile(Path("demo.dcm"));
        const TGenerationSettings generation = TGenerationSettings::From(settings_);
        for (int i = 0; i < doc.Root().ST().Count(); ++i)
            EnsureProcessFile(doc.Root(), i, generation, Path("demo.dcm"), nullptr);
    }

    TRunRequest Subject(int subject, std::vector<int> sessions) {
        TRunRequest r;
        r.DocumentPath = Path("demo.dcm");
        r.Test = false;
        r.Subject = subject;
        r.Sessions = std::move(sessions);
        return r;
    }

    TRunSummary Run(const TRunRequest& request) { return RunExperiment(request, settings_, options_, observer_, control_); }

    std::vector<std::string> States(int subject, int session) {
        TXMLDocument doc;
        doc.LoadFromFile(Path("demo.dcm"));
        std::vector<std::string> states;
        for (TXMLESSAIType t : doc.Root().SUJET().Items(subject).SESSION().Items(session).ESSAI())
            states.push_back(t.ETAT());
        return states;
    }

    TSettings settings_;
    TRunOptions options_;
    TRecordingObserver observer_;
    TRunControl control_;
};

TEST_F(ExecutorTest, ATestRecordsEachChosenChannelForTheTrialsDuration) {
    TRunRequest request;
    request.DocumentPath = Path("demo.dcm");
    request.TrialType = 0;  // Repos: 2 s at 1000 Hz; EMG and Force every event, Position every other
    const TRunSummary summary = Run(request);
    EXPECT_TRUE(summary.Errors.empty()) << summary.Errors.front();
    EXPECT_EQ(summary.TrialsCompleted, 1);
    const struct {
        const char* File;
        size_t Samples;
    } files[] = {{"Test_Repos/EMG_S1_E1.sau", 2001}, {"Test_Repos/Force_S1_E1.sau", 2001},
                 {"Test_Repos/Position_S1_E1.sau", 1001}};
    for (const auto& f : files) EXPECT_EQ(ReadSauFile(Path(f.File)).size(), f.Samples) << f.File;
    EXPECT_EQ(summary.Files.size(), 3u);
    EXPECT_EQ(observer_.Shown["Force"], 2001);
    EXPECT_EQ(observer_.Shown["Position"], 1001);
    EXPECT_GT(observer_.ProgressCalls, 10);
    EXPECT_EQ(observer_.Ended, std::vector<bool>{true});
}

TEST_F(ExecutorTest, ASubjectSessionMarksEachTrialDoneAndSavesAfterEach) {
    // S01's "Familiarisation": 5 Repos then 5 Perturbation, none done.
    int checked = -1;
    observer_.OnProgress = [&](const TTrialProgress& p) {
        // While trial n runs, the document on disk already has the n − 1 before it done.
        if (p.TrialsDone == checked) return;
        checked = p.TrialsDone;
        const std::vector<std::string> states = States(0, 0);
        const auto done = std::count(states.begin(), states.end(), std::string(kDone));
        EXPECT_EQ(done, p.TrialsDone);
    };
    const TRunSummary summary = Run(Subject(0, {0}));
    ASSERT_TRUE(summary.Errors.empty()) << summary.Errors.front();
    EXPECT_EQ(summary.TrialsPlanned, 10);
    EXPECT_EQ(summary.TrialsCompleted, 10);
    EXPECT_EQ(States(0, 0), std::vector<std::string>(10, kDone));
    EXPECT_EQ(States(0, 1), std::vector<std::string>(10, kNotDone));
    EXPECT_EQ(ReadSauFile(Path("S01/Force_S1_E1.sau")).size(), 2001u);
    EXPECT_EQ(ReadSauFile(Path("S01/Force_S1_E10.sau")).size(), 3001u);  // Perturbation lasts 3 s
    EXPECT_EQ(observer_.Started.front(), "Familiarisation/1/Repos");
    EXPECT_EQ(observer_.Started.back(), "Familiarisation/10/Perturbation");
    EXPECT_EQ(checked, 9);

    // Run again: nothing left to do in that session.
    const TRunSummary again = Run(Subject(0, {0}));
    EXPECT_EQ(again.TrialsPlanned, 0);
    EXPECT_TRUE(again.Errors.empty());
}

TEST_F(ExecutorTest, AStoppedRunLeavesTheTrialInProgressToDoAndResumesThere) {
    observer_.OnProgress = [&](const TTrialProgress& p) {
        if (p.TrialsDone == 1 && p.Elapsed > 0.5) control_.Stop.Cancel();
    };
    TRunSummary summary = Run(Subject(0, {0}));
    EXPECT_TRUE(summary.Stopped);
    EXPECT_EQ(summary.TrialsCompleted, 1);
    std::vector<std::string> expected(10, kNotDone);
    expected[0] = kDone;
    EXPECT_EQ(States(0, 0), expected);

    TRunControl fresh;
    TRecordingObserver second;
    summary = RunExperiment(Subject(0, {0}), settings_, options_, second, fresh);
    EXPECT_EQ(summary.TrialsPlanned, 9);
    EXPECT_EQ(second.Started.front(), "Familiarisation/2/Repos");
    EXPECT_EQ(States(0, 0), std::vector<std::string>(10, kDone));
}

TEST_F(ExecutorTest, FailuresStopTheRunWithTheTrialNotDoneAndEarlierRecordingsKept) {
    // Perturbation's program changes after its compilation: the source is newer.
    WriteFileAtomic(Path("BinSources/Perturbation.BAS"), "EVENT:\r\n");
    fs::last_write_time(Path("BinSources/Perturbation.BAS"), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    const TRunSummary summary = Run(Subject(0, {0}));
    EXPECT_EQ(summary.TrialsCompleted, 5);
    ASSERT_EQ(summary.Errors.size(), 1u);
    EXPECT_NE(summary.Errors[0].find("Session \"Familiarisation\", essai 6 : Le programme compilé de la séquence type "
                                     "\"Perturbation\" est plus ancien que son source"),
              std::string::npos)
        << summary.Errors[0];
    EXPECT_EQ(States(0, 0)[4], kDone);
    EXPECT_EQ(States(0, 0)[5], kNotDone);
    EXPECT_TRUE(FileExists(Path("S01/Force_S1_E5.sau")));
}

TEST_F(ExecutorTest, AProgramThatDoesNotEndInTimeIsStoppedAndNotDone) {
    options_.MaxTrialSeconds = 0.5;
    const TRunSummary summary = Run(Subject(1, {0}));
    EXPECT_EQ(summary.TrialsCompleted, 0);
    ASSERT_EQ(summary.Errors.size(), 1u);
    EXPECT_NE(summary.Errors[0].find("ne s'est pas terminé dans les 0.5 s"), std::string::npos) << summary.Errors[0];
    // What it recorded until then is kept.
    EXPECT_EQ(ReadSauFile(Path("S02/Force_S1_E1.sau")).size(), 500u);
}

TEST_F(ExecutorTest, RequestsOutsideTheDocumentAreRefusedBeforeAnythingRuns) {
    TRunRequest test;
    test.DocumentPath = Path("demo.dcm");
    test.TrialType = 2;
    EXPECT_THROW(Run(test), EPexaro);
    EXPECT_THROW(Run(Subject(5, {0})), EPexaro);
    EXPECT_THROW(Run(Subject(0, {3})), EPexaro);
    TRunRequest missing = test;
    missing.DocumentPath = Path("absent.dcm");
    EXPECT_THROW(Run(missing), EPexaro);
    EXPECT_FALSE(fs::exists(Path("S01")));
}

// Perturbation's stimulus (a 2 V plateau on Moteur from 500 to 1400 ms) is handed
// to its program as it runs, and comes out on the rig's analog output 1.
TEST_F(ExecutorTest, AStimulusIsHandedToItsProgramAsItRuns) {
    TXMLDocument doc;
    doc.LoadFromFile(Path("demo.dcm"));
    std::vector<std::string> notes;
    std::vector<TStimulusFeed> feeds =
        StimulusFeeds(doc.Root().ST().Items(1), doc.Root().BuildChannelInfo(1, 1), notes);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_EQ(feeds[0].Channel, "Moteur");
    EXPECT_EQ(feeds[0].Data, 4);
    ASSERT_EQ(feeds[0].Values.size(), 2001u);
    EXPECT_EQ(feeds[0].Values[100], 0.0f);
    EXPECT_FLOAT_EQ(feeds[0].Values[1000], 2.0f);

    auto rig = std::make_shared<adwin::TVirtualRig>(adwin::TVirtualRig::ReadFile(Path("BancVirtuel.ini")));
    const adbasic::TTarget pro{adbasic::TSystem::Pro, adbasic::TProcessor::T9};
    adwin::TVirtualAdwin machine(pro, adwin::SystemRoutines(pro.System, rig));
    machine.Boot("ADwin9.btl");
    ASSERT_TRUE(machine.LoadProcess(Path("BinSources/Perturbation.T91"))) << machine.LastError().Message;
    FeedStimuli(feeds, machine);
    EXPECT_EQ(machine.FifoCount(4), 1000);  // as much as the FIFO holds
    EXPECT_EQ(feeds[0].Next, 1000u);
    ASSERT_TRUE(machine.StartProcess(1));
    for (int step = 0; step < 100; ++step) {  // one second, topped up every 10 ms
        machine.RunFor(0.01);
        FeedStimuli(feeds, machine);
    }
    EXPECT_EQ(machine.ProcessFault(1).Code, adwin::kErrNone) << machine.ProcessFault(1).Message;
    EXPECT_EQ(machine.GetPar(4), 0);  // the program never found the FIFO empty
    EXPECT_NEAR(rig->AnalogOut(1), 2.0, 0.001);
    EXPECT_EQ(feeds[0].Next, 2000u);  // a thousand taken, a thousand waiting

    // A stimulus file that is gone refuses the trial.
    fs::remove(Path("Stimuli/Perturbation.dat"));
    EXPECT_THROW(StimulusFeeds(doc.Root().ST().Items(1), doc.Root().BuildChannelInfo(1, 1), notes), EPexaro);
}

}  // namespace
}  // namespace pexaro
