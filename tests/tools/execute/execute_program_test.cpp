// The executor started as a program, the way "Run.sh" and scripts start it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "core/base/process.h"
#include "support/temp_dir.h"

namespace pexaro::execute {
namespace {

class ExecuteProgramTest : public test::TempDirTest {
protected:
    TChildProcess Run(std::vector<std::string> arguments) {
        TChildProcess child = TChildProcess::Start(TProgramRun{PEXARO_EXECUTE_PROGRAM, std::move(arguments), Dir(), true}, true);
        child.Wait(30000);
        return child;
    }
};

TEST_F(ExecuteProgramTest, ACommandLineThatIsNoRunGetsTheUsageAndStatus2) {
    const std::string usage = "Utilisation : Execute [--headless]";
    struct {
        std::vector<std::string> Arguments;
        std::string Reason;
    } cases[] = {
        {{}, "Commande d'exécution incorrecte : attendu \"DOCUMENT TEST k\" ou \"DOCUMENT EXEC s sessions\"."},
        {{"--headless", "d.dcm", "TEST"}, "Commande d'exécution incorrecte"},
        {{"--headless", "d.dcm", "EXEC", "0", "(1-)"}, "Commande d'exécution incorrecte : la session \"\""},
        {{"--headless", "--vite", "d.dcm", "TEST", "0"}, "Option inconnue : --vite."},
        // Without --headless too: nothing needs a display to say so.
        {{"d.dcm", "LANCER", "0"}, "Commande d'exécution incorrecte"},
    };
    for (const auto& c : cases) {
        const TChildProcess child = Run(c.Arguments);
        EXPECT_EQ(child.ExitStatus(), 2) << c.Reason;
        EXPECT_EQ(child.Output().rfind(c.Reason, 0), 0u) << child.Output();
        EXPECT_NE(child.Output().find(usage), std::string::npos) << child.Output();
    }
    const TChildProcess help = Run({"--help"});
    EXPECT_EQ(help.ExitStatus(), 0);
    EXPECT_EQ(help.Output().rfind(usage, 0), 0u) << help.Output();
}

// A run that cannot start says why in French and ends with status 1; the
// settings it needs are read from the directory it is given.
TEST_F(ExecuteProgramTest, ARunThatCannotStartEndsWithStatus1) {
    const TChildProcess child = Run({"--headless", "--config", Dir(), Dir() + "absent.dcm", "TEST", "0"});
    EXPECT_EQ(child.ExitStatus(), 1);
    EXPECT_EQ(child.Output().rfind("Exécution impossible : ", 0), 0u) << child.Output();
    // A settings file it had to create names the directory it lives in.
    ASSERT_TRUE(FileExists(Dir() + "Pexaro2.ini"));
    if (!std::getenv("PEXARO_APP_DIR")) {
        EXPECT_EQ(TIniFile(Dir() + "Pexaro2.ini").ReadString("Repertoires", "RepRacine", ""),
                  ExtractFileDir(PEXARO_EXECUTE_PROGRAM));
    }
}

}  // namespace
}  // namespace pexaro::execute
