/*
 * Checks how the executor reads its command line and how it restarts the workstation afterwards.
 * ParseExecuteArguments takes options first, then a document path, then TEST with a trial type or
 * EXEC with a subject and a parenthesised list of sessions. Anything else throws EPexaro with a
 * French message. WorkstationStart gives the program and arguments that reopen the document once
 * the run is over. It picks an executable bin/pexaro of the same installation when one exists, and
 * otherwise the bare program name.
 */
#include "tools/execute/execute_arguments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/base/error.h"
#include "core/base/files.h"
#include "support/temp_dir.h"
#include "tools/execute/execute_settings.h"

namespace pexaro::execute {
namespace {

TEST(ExecuteArguments, OptionsComeBeforeTheRun) {
    const TExecuteArguments a = ParseExecuteArguments(
        {"--headless", "--config", "/cfg", "--max-trial-seconds=2,5", "--rig", "/banc.ini", "/m/d.dcm", "EXEC", "1", "(2-0)"});
    EXPECT_TRUE(a.Headless);
    EXPECT_EQ(a.ConfigDir, "/cfg");
    // "2,5" is read as 2.5, so a decimal comma is accepted in the seconds value.
    EXPECT_DOUBLE_EQ(a.MaxTrialSeconds, 2.5);
    EXPECT_EQ(a.RigFile, "/banc.ini");
    EXPECT_FALSE(a.Request.Test);
    EXPECT_EQ(a.Request.Subject, 1);
    // The session list "(2-0)" becomes {2, 0}, kept in the order written.
    EXPECT_EQ(a.Request.Sessions, (std::vector<int>{2, 0}));

    // As "Run.sh" writes it: no option at all.
    const TExecuteArguments plain = ParseExecuteArguments({"/m/d.dcm", "TEST", "3"});
    EXPECT_FALSE(plain.Headless);
    // Without --max-trial-seconds the value stays 0, which the error cases show is never accepted
    // as an explicit value.
    EXPECT_EQ(plain.MaxTrialSeconds, 0);
    EXPECT_TRUE(plain.Request.Test);
    EXPECT_EQ(plain.Request.TrialType, 3);
    EXPECT_TRUE(ParseExecuteArguments({"--help"}).Help);
}

// Each message is compared whole. "--config=" with an empty value and "--config" with no value at
// all give different messages. Zero seconds is refused with the same text as a word.
TEST(ExecuteArguments, WhatIsNoRunIsRefusedInFrench) {
    struct {
        std::vector<std::string> Arguments;
        std::string Message;
    } cases[] = {
        {{"--vite", "/d.dcm", "TEST", "0"}, "Option inconnue : --vite."},
        {{"--config"}, "L'option --config attend une valeur."},
        {{"--config=", "/d.dcm", "TEST", "0"}, "L'option --config attend un répertoire."},
        {{"--max-trial-seconds", "0", "/d.dcm", "TEST", "0"},
         "La durée maximale d'un essai \"0\" n'est pas un nombre de secondes positif."},
        {{"--max-trial-seconds", "beaucoup", "/d.dcm", "TEST", "0"},
         "La durée maximale d'un essai \"beaucoup\" n'est pas un nombre de secondes positif."},
        {{"--headless"}, "Commande d'exécution incorrecte : attendu \"DOCUMENT TEST k\" ou \"DOCUMENT EXEC s sessions\"."},
        {{"/d.dcm", "TEST", "x"},
         "Commande d'exécution incorrecte : la séquence type \"x\" n'est pas un numéro (0, 1, 2…)."},
    };
    for (const auto& c : cases) {
        try {
            ParseExecuteArguments(c.Arguments);
            ADD_FAILURE() << c.Message;
        } catch (const EPexaro& e) {
            EXPECT_EQ(e.what(), c.Message);
        }
    }
}

class WorkstationStartTest : public test::TempDirTest {};

// Installed or in the build tree, the workstation is two levels above the
// application directory, in bin/; elsewhere the one of PATH is taken.
TEST_F(WorkstationStartTest, TheWorkstationOfTheSameInstallationReopensTheDocument) {
    ForceDirectories(Dir() + "share/pexaro");
    TRunRequest test;
    test.DocumentPath = "/m/d.dcm";
    test.TrialType = 2;
    TRunRequest subject = test;
    subject.Test = false;
    subject.Sessions = {1};

    // The temporary directory has no bin/pexaro yet, so only the bare name comes back. The TEST
    // request passes its trial type through.
    TWorkstationStart start = WorkstationStart(Dir() + "share/pexaro/", test);
    EXPECT_EQ(start.Program, "pexaro");
    EXPECT_EQ(start.Arguments, (std::vector<std::string>{"/m/d.dcm", "TEST", "2"}));

    ForceDirectories(Dir() + "bin");
    // The script is written and made executable before the second call, which then returns its
    // full path.
    WriteFileAtomic(Dir() + "bin/pexaro", "#!/bin/sh\n");
    ::chmod((Dir() + "bin/pexaro").c_str(), 0755);
    start = WorkstationStart(Dir() + "share/pexaro/", subject);
    EXPECT_EQ(start.Program, Dir() + "bin/pexaro");
    // In EXEC mode only the document and the mode word are handed back; the subject and the
    // sessions are not.
    EXPECT_EQ(start.Arguments, (std::vector<std::string>{"/m/d.dcm", "EXEC"}));
}

}  // namespace
}  // namespace pexaro::execute
