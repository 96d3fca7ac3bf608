/*
 * Tests the verdict on a run summary, the French lines a TConsoleObserver writes for each trial,
 * and the texts that count trials. RunSucceeded judges TrialsPlanned, TrialsCompleted and Stopped
 * together. The observer gets TrialStarted then TrialEnded for each trial, with Message lines in
 * between. TrialCount and TrialsDoneText turn the done and total figures into a position phrase
 * and a tally phrase.
 */
#include "core/execution/run_report.h"

#include <gtest/gtest.h>

#include <sstream>


namespace pexaro {
namespace {

// The console's exit status and the window's verdict: every planned trial done.
TEST(RunReport, ARunSucceedsWhenEveryPlannedTrialIsDone) {
    struct {
        int Planned, Completed;
        bool Stopped;
        bool Succeeded;
    } cases[] = {
        {4, 4, false, true},
        {0, 0, false, true},  // everything was already done
        {4, 3, false, false},
        {4, 4, true, false},
        {4, 2, true, false},
    };
    // A run succeeds only when it was not stopped and completed equals planned, so zero planned
    // with zero done also succeeds.
    for (const auto& c : cases) {
        TRunSummary s;
        s.TrialsPlanned = c.Planned;
        s.TrialsCompleted = c.Completed;
        s.Stopped = c.Stopped;
        EXPECT_EQ(RunSucceeded(s), c.Succeeded) << c.Planned << "/" << c.Completed << " " << c.Stopped;
    }
}

TEST(RunReport, TheConsoleSaysEachTrialInFrench) {
    std::ostringstream out;
    // A comma is the decimal separator and elapsed time shows one decimal: 2.345 becomes "2,3" and
    // 7 becomes "7,0".
    TConsoleObserver console(out, TNumberFormat{','});
    // A trial with no subject is reported as a test of its trial type.
    TTrialProgress test;
    test.Trial = 1;
    test.TrialsTotal = 1;
    test.TrialType = "Repos";
    // The channel list passed here leaves no trace in the expected output.
    console.TrialStarted(test, {"EAN1"});
    test.Elapsed = 2.345;
    console.TrialEnded(test, true);
    // A subject trial names the subject, the session number and name, and the trial number, and
    // places it as TrialsDone + 1 of the total: 1 done of 3 reads "essai 2 sur 3".
    TTrialProgress subject;
    subject.Subject = "S01";
    subject.Session = "Test";
    subject.SessionNumber = 2;
    subject.Trial = 4;
    subject.TrialsDone = 1;
    subject.TrialsTotal = 3;
    subject.TrialType = "Perturbation";
    console.TrialStarted(subject, {});
    subject.Elapsed = 7;
    console.TrialEnded(subject, false);
    console.Message("Fichier de la voie EAN1 enregistré.");
    EXPECT_EQ(out.str(),
              "Test de la séquence type Repos (essai 1 sur 1)\n"
              "  essai effectué (2,3 s)\n"
              "Sujet S01 - session 2 (Test) - essai 4 (essai 2 sur 3, séquence type Perturbation)\n"
              "  essai non effectué (7,0 s)\n"
              "Fichier de la voie EAN1 enregistré.\n");
}

}  // namespace
}  // namespace pexaro

namespace pexaro {
namespace {

// TrialCount shows the next trial, TrialsDone + 1, capped at the total, so 4 of 4 still reads
// "essai 4 sur 4". TrialsDoneText is singular for 0 and 1 and plural from 2 up.
TEST(RunReport, CountsReadRightAtEveryPointOfARun) {
    struct {
        int Done, Total;
        const char* Count;
        const char* DoneText;
    } cases[] = {
        {0, 1, "essai 1 sur 1", "0 essai effectué sur 1"},
        {1, 1, "essai 1 sur 1", "1 essai effectué sur 1"},  // the run has ended: no "essai 2 sur 1"
        {1, 4, "essai 2 sur 4", "1 essai effectué sur 4"},
        {3, 4, "essai 4 sur 4", "3 essais effectués sur 4"},
        {4, 4, "essai 4 sur 4", "4 essais effectués sur 4"},
    };
    for (const auto& c : cases) {
        TTrialProgress p;
        p.TrialsDone = c.Done;
        p.TrialsTotal = c.Total;
        EXPECT_EQ(TrialCount(p), c.Count);
        EXPECT_EQ(TrialsDoneText(c.Done, c.Total), c.DoneText);
    }
}

}  // namespace
}  // namespace pexaro
