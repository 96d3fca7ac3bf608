/*
 * Drives pexaro-cli through the CliTest fixture's Run, which takes one command line and returns a
 * TRun holding the exit status and everything printed. The tests then check both against French
 * text. Most cases read the fixed experiment under tests/data. Others copy it, or write a settings
 * file, under the fixture's config_ directory. The cases keep one status scheme: 0 when the
 * command succeeds, 1 when the document or request is refused, and 2 when the command line itself
 * is malformed.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "core/base/files.h"

namespace pexaro {
namespace {

using test::CliTest;
using test::TRun;

// A fixed experiment, so that the expected report does not follow the demo as it grows.
const std::string kExperience = std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm";
// The demo is used only where the result does not hang on its detailed contents: that it checks as
// sound, and what its Perturbation trial type records.
const std::string kDemo = std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm";

// Each fragment may appear anywhere in the output, so the order of sections and the lines around
// them are free. A failure prints the missing fragment and then the whole output.
TEST_F(CliTest, InfoDescribesTheDemo) {
    // Run takes a single command line that the shell splits, so paths are wrapped in single quotes
    // to survive spaces in the source directory.
    TRun run = Run("info '" + kExperience + "'");
    // ASSERT stops the test here, so an error message does not also produce one failure for each
    // missing fragment.
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* expected : {"Expérience : Démo - Réflexe de préhension",
                                 "Fréquence d'échantillonnage globale (FEG) : 1000 Hz", "Canaux (16) :",
                                 "Moyennes[3]", "Séquences types (2) :", "Pour i allant de 1 à 10  [FOR]",
                                 "Plan de sessions (2) :", "\"Familiarisation\" : 3 essais (Repos × 3), 100 % effectués",
                                 "Sujets (2) :"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    // The settings file is created on the first run, in the directory asked for.
    EXPECT_TRUE(pexaro::FileExists(config_.string() + "/Pexaro2.ini"));
}

// The overview is written beside the document, and an unknown trial type is said.
TEST_F(CliTest, OverviewIsWrittenBesideTheDocument) {
    // The copy sits in a sibling of the config directory (config_ plus "-manip"), so the overview
    // is written beside the copy and never beside the shared test data. The directory is removed
    // at the end.
    const std::string dir = config_.string() + "-manip/";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(kExperience, dir + "exp.dcm");
    TRun run = Run("overview '" + dir + "exp.dcm' --st Repos");
    ASSERT_EQ(run.status, 0) << run.output;
    // An exact match: on success the only output is the path written. That path is the trial
    // type's name plus ".html", in the document's own directory.
    EXPECT_EQ(run.output, "Écrit : " + dir + "Repos.html\n");
    EXPECT_NE(pexaro::ReadFileBytes(dir + "Repos.html").find("<h1> Exp"), std::string::npos);
    run = Run("overview '" + dir + "exp.dcm' --st Absente");
    // Status 1 and not 2: the command line is well formed, and the refusal comes from the
    // document's content.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("La séquence type \"Absente\" n'existe pas"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

TEST_F(CliTest, CheckExitStatusTellsWhetherTheDocumentIsSound) {
    struct TCase {
        std::string document;
        int status;
        const char* expected;
    };
    // Each case pairs a path with its expected status and a fragment of the message. Only the demo
    // passes. A missing node, XML that is not well formed, an absent file and a directory each
    // give status 1.
    const TCase cases[] = {
        {kDemo, 0, "est correct"},
        {std::string(PEXARO_TEST_DATA_DIR) + "/incomplete.dcm", 1, "Noeud \"NUMERO\" non trouvé"},
        {std::string(PEXARO_TEST_DATA_DIR) + "/not_well_formed.dcm", 1, "n'est pas un document XML bien formé"},
        {std::string(PEXARO_TEST_DATA_DIR) + "/absent.dcm", 1, "n'existe pas"},
        {std::string(PEXARO_TEST_DATA_DIR), 1, "Erreur"},  // a directory
    };
    for (const auto& c : cases) {
        TRun run = Run("check '" + c.document + "'");
        EXPECT_EQ(run.status, c.status) << c.document << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}

// The column table is checked as fixed-width text, so any change in padding or column order breaks
// these fragments.
TEST_F(CliTest, OptionsPrintsWhatEachTrialTypeRecordsAndShows) {
    TRun run = Run("options '" + kExperience + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* expected :
         {"Format des fichiers de sauvegarde : Personnalisé (Nom canal + Nom séquence type + n°Session + n°Essai)",
          "Exemple : Force_Repos_S1_E1.sau",
          "Le document demande à la fois le nom et le numéro de la session, qui s'excluent : le numéro de la session "
          "est utilisé.",
          "Séquence type \"Repos\" :", "Affichage plein écran : non ; affichage barre d'état : oui",
          "Nom du canal  Enregistré  Visualisé  Taille du tampon", "EMG           oui         non        2000",
          "Enregistrés mais non transférés (ignorés) : \"Force\"",
          "1. Y=f(t) ; temps de visualisation : 3 ; Y : -5 à 5 ; X : automatique (bornes 0 à 3)",
          "- Moteur en fonction de temps, couleur #008000"})
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;

    // One trial type by name; an unknown one is refused.
    run = Run("options --st Perturbation '" + kDemo + "'");
    // With --st, only the named trial type is printed. That is why "Repos" must not appear at all,
    // while the demo's default save format and its ForceLissee row do.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("\"Repos\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Par défaut (Nom canal + n°Session + n°Essai)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ForceLissee   oui         oui        1000"), std::string::npos) << run.output;
    // Same refusal as for overview: status 1, and the trial type's name quoted in the message.
    run = Run("options --st Absente '" + kDemo + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("La séquence type \"Absente\" n'existe pas dans le document."), std::string::npos);
}

// Builds an older document by deleting parts of the fixed experiment and expects both commands to
// warn about each deletion while still succeeding.
TEST_F(CliTest, OptionsMissingFromAnOlderDocumentGetTheirDefaults) {
    std::filesystem::create_directories(config_);
    const std::string older = config_.string() + "/ancien.dcm";
    std::string text = pexaro::ReadFileBytes(kExperience);
    const size_t format = text.find("  <FORMATNOMFICHIERSSAVE");
    // The erase length runs from the indentation of the FORMATNOMFICHIERSSAVE element to its
    // newline plus one, so the whole line goes, newline included. Both markers must be present in
    // the fixed experiment.
    text.erase(format, text.find('\n', format) - format + 1);
    const size_t flags = text.find(" FULLSCREEN=\"0\" STATUSBAR=\"1\"");
    text.erase(flags, std::string(" FULLSCREEN=\"0\" STATUSBAR=\"1\"").size());
    pexaro::WriteFileAtomic(older, text);
    // Each command reads the same trimmed file, and each must print both warnings.
    for (const char* command : {"options", "check"}) {
        TRun run = Run(std::string(command) + " '" + older + "'");
        EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
        EXPECT_NE(run.output.find("Attention : Format des fichiers de sauvegarde absent : le format par défaut (Nom "
                                  "canal + n°Session + n°Essai) est utilisé."),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("Attention : Séquence type \"Repos\" : FULLSCREEN, STATUSBAR absent(s), valeur par "
                                  "défaut utilisée."),
                  std::string::npos)
            << run.output;
    }
    // Reading adds nothing to the file.
    EXPECT_EQ(pexaro::ReadFileBytes(older), text);
}

// The settings file is written before Run, so the program reads it instead of creating its own as
// in the first test.
TEST_F(CliTest, UnknownSystemInSettingsIsReportedAndReplaced) {
    std::filesystem::create_directories(config_);
    pexaro::WriteFileAtomic(config_.string() + "/Pexaro2.ini", "[ADBasic]\nSystemType=ADWINMAX\nNbProcess=2\nNumProcess=2\n");
    TRun run = Run("info '" + kExperience + "'");
    // An unknown system in the settings file is only a warning: status 0, and another system is
    // used in its place.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("\"ADWINMAX\" du fichier de configuration n'est pas reconnu"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Force        41"), std::string::npos) << run.output;  // index base from the slot
}

TEST_F(CliTest, UnknownSystemOnTheCommandLineIsRefusedWithTheKnownOnes) {
    // Refused before the document is opened: nothing is generated beside it.
    TRun run = Run("generate --system ADWINMAX '" + kExperience + "'");
    // On the command line the same name is an error, status 1, and the message lists every
    // accepted system.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Erreur : Le système \"ADWINMAX\" n'est pas reconnu (ADWINGOLD, ADWINGOLD II, "
                              "ADWINPRO, ADWINPRO II ou ADWINPRO II Old Cards)."),
              std::string::npos)
        << run.output;
}

// Every case expects status 2 and the exact text: the prefix, the reason, then a pointer to
// --help. An empty command line and an unknown command both get the same reason.
TEST_F(CliTest, BadCommandLineIsAnsweredInFrench) {
    struct TCase {
        std::string arguments;
        const char* message;
    };
    const TCase cases[] = {
        {"", "une commande est attendue (info, check, generate...)"},
        {"exporter", "une commande est attendue (info, check, generate...)"},
        {"info", "DOC est obligatoire"},
        {"info a.dcm b.dcm", "argument(s) inattendu(s) : b.dcm"},
        {"generate a.dcm --process 12", "--process : la valeur 12 n'est pas comprise entre 1 et 9"},
        {"generate a.dcm --adbasic-version cinq", "--adbasic-version : la valeur cinq n'est pas un nombre valable"},
        {"generate a.dcm --st", "--st : valeur manquante"},
    };
    for (const TCase& c : cases) {
        TRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.output, "Ligne de commande incorrecte : " + std::string(c.message) +
                                  "\nVoir \"pexaro-cli --help\".\n");
    }
}

// Help must show the French labels and none of the stock English ones.
TEST_F(CliTest, HelpIsFrench) {
    struct TCase {
        std::string arguments;
        std::vector<std::string> expected;
    };
    const TCase cases[] = {
        {"--help", {"Utilisation : ", "[OPTIONS] COMMANDE", "Options :", "Commandes :", "  overview  ",
                    "--config TEXTE (variable:PEXARO_CONFIG_DIR)"}},
        {"generate --help", {"Utilisation : ", "generate [OPTIONS] DOC", "Arguments :", "DOC TEXTE obligatoire",
                             "--process ENTIER ", "Numéro de process (1 à 9)"}},
    };
    for (const TCase& c : cases) {
        TRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        for (const std::string& french : c.expected)
            EXPECT_NE(run.output.find(french), std::string::npos) << french << "\n" << run.output;
        // The entries " TEXT " and " INT " carry spaces on both sides, so the French "TEXTE " and
        // " ENTIER " cannot match them.
        for (const char* english :
             {"Usage", "Subcommands", "Positionals", "REQUIRED", " TEXT ", " INT ", "Env:", "range"})
            EXPECT_EQ(run.output.find(english), std::string::npos) << english << "\n" << run.output;
    }
}

}  // namespace
}  // namespace pexaro
