/*
 * Checks TCommandLine's parser and AsksForHelp. The help text must hold the French wording and
 * none of the toolkit's English, and each kind of mistake must give its own French message.
 * AsksForHelp must answer true for -h or --help wherever they stand, and false for a bare call, a
 * protocol with TEST n, or --config with its directory.
 */
#include "gui/app/command_line.h"

#include <gtest/gtest.h>

#include "gui/common/qt_text.h"

namespace pexaro::gui {
namespace {

// The application object of the tests installs the French texts, as the workstation's does.
TEST(CommandLineTest, HelpIsFrench) {
    TCommandLine line;
    const std::string help = S(line.Parser.helpText());
    // Each string is searched for separately, and a failure prints the missing text together with
    // the whole help.
    for (const char* french : {"Utilisation : ", "[options] [protocole [TEST n | EXEC]]", "Options :",
                               "-h, --help", "Affiche cette aide.", "--config <répertoire>", "Arguments :"})
        EXPECT_NE(help.find(french), std::string::npos) << french << "\n" << help;
    // --help-all would list the toolkit's options with their English texts.
    for (const char* english : {"Usage:", "Displays", "--help-all", "Options:", "Arguments:"})
        EXPECT_EQ(help.find(english), std::string::npos) << english << "\n" << help;
}

TEST(CommandLineTest, MistakesAreToldInFrench) {
    struct TCase {
        QStringList arguments;
        const char* message;
    };
    // Two unknown short options are reported together in one message, while a missing or
    // unexpected value names its option.
    const TCase cases[] = {
        {{QStringLiteral("--bogus")}, "Option inconnue \"bogus\"."},
        {{QStringLiteral("-x"), QStringLiteral("-y")}, "Options inconnues : x, y."},
        {{QStringLiteral("--config")}, "Valeur manquante après \"--config\"."},
        {{QStringLiteral("--help=oui")}, "Valeur inattendue après \"--help\"."},
    };
    for (const TCase& c : cases) {
        TCommandLine line;
        // parse is given the program name first, as in argv, and must fail before errorText is
        // checked.
        EXPECT_FALSE(line.Parser.parse(QStringList{QStringLiteral("pexaro")} + c.arguments)) << c.message;
        EXPECT_EQ(S(line.Parser.errorText()), c.message);
    }
}

TEST(CommandLineTest, OnlyTheHelpIsAnsweredWithoutADisplay) {
    struct TCase {
        std::vector<const char*> arguments;
        bool help;
    };
    const TCase cases[] = {
        {{"pexaro", "-h"}, true},
        {{"pexaro", "demo.dcm", "--help"}, true},
        {{"pexaro"}, false},
        {{"pexaro", "demo.dcm", "TEST", "2"}, false},
        {{"pexaro", "--config", "/tmp/conf"}, false},
    };
    for (const TCase& c : cases) {
        std::vector<char*> argv;
        for (const char* a : c.arguments) argv.push_back(const_cast<char*>(a));
        // AsksForHelp works from argc and argv alone; the last argument labels the case when one
        // fails.
        EXPECT_EQ(AsksForHelp(static_cast<int>(argv.size()), argv.data()), c.help) << c.arguments.back();
    }
}

}  // namespace
}  // namespace pexaro::gui
