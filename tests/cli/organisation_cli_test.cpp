// The organisation commands of pexaro-cli on copies of experiments: what they
// print, what they save, and that a refusal leaves the document as it was.

#include <filesystem>
#include <string>

#include "cli/cli_run.h"
#include "core/base/files.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using test::TRun;

// Each test gets its own copy of the fixed experiment in config_ plus "-orga/". The copy is wiped
// before and after the test. document_ is the copy's path quoted for the shell.
class OrganisationCliTest : public test::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        dir_ = config_.string() + "-orga/";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm", dir_ + "manip.dcm");
        document_ = "'" + dir_ + "manip.dcm'";
    }
    void TearDown() override {
        fs::remove_all(dir_);
        CliTest::TearDown();
    }
    // Raw bytes of the copy, used to prove a refused command changed nothing.
    std::string Document() { return ReadFileBytes(dir_ + "manip.dcm"); }
    static void Contains(const TRun& run, const std::string& expected) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }

    std::string dir_, document_;
};

TEST_F(OrganisationCliTest, OrganisationShowsThePlanAndEachSubjectProgress) {
    const TRun run = Run("organisation " + document_);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* expected :
         {"Plan de sessions (2 sessions, 7 essais, 0 % effectués) :", "  1. \"Familiarisation\" : 3 essais, 0 % effectués",
          "n°  Séquence type  Démarrage    État", "4   Repos          Automatique  NON EFFECTUE", "Sujets (2) :",
          "\"S01\" : 2 sessions, 7 essais, 42 % effectués", "\"S02\" : 2 sessions, 7 essais, 0 % effectués"})
        Contains(run, expected);
}

TEST_F(OrganisationCliTest, DistributeWritesTheSessionAndPrintsTheStatistics) {
    // The trial list is quoted because an unquoted ';' would end the shell command.
    TRun run = Run("distribute " + document_ + " --session 2 --types Perturbation,Repos --trials '1;3' --mode list");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Session 2 \"Test\" : 2 essais répartis selon la liste des Sequences type sélectionnées (essais 1;3).");
    // The statistics table lists each trial type with its count after the distribution.
    Contains(run, "Nom Séquence type  Nombre d'occurences\n  Repos              2\n  Perturbation       2");
    Contains(run, "Document enregistré");
    run = Run("organisation " + document_);
    Contains(run, "1   Perturbation   Automatique");
    Contains(run, "3   Repos          Automatique");

    // --packet replaces --trials: the selected types are dealt in packets of 1 across session 1's
    // 3 trials.
    run = Run("distribute " + document_ + " --session 1 --types Repos,Perturbation --packet 1 --mode list");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "3 essais répartis selon la liste des Sequences type sélectionnées (paquets de 1).");
}

// A seed makes the random modes repeatable, as scripts and tests need.
TEST_F(OrganisationCliTest, TheSameSeedGivesTheSameDocument) {
    // The document is restored from the fixed experiment between the two runs, so equal bytes show
    // that seed 17 fixes the norepeat draw.
    const std::string args = " --session 2 --types Repos,Perturbation --trials 1-4 --mode norepeat --seed 17";
    ASSERT_EQ(Run("distribute " + document_ + args).status, 0);
    const std::string first = Document();
    fs::copy_file(std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm", dir_ + "manip.dcm",
                  fs::copy_options::overwrite_existing);
    ASSERT_EQ(Run("distribute " + document_ + args).status, 0);
    EXPECT_EQ(Document(), first);
    // The random and list modes also accept a seed. Here only the exit status is checked.
    for (const char* mode : {"random", "list"}) {
        const TRun run = Run("distribute " + document_ + " --session 1 --types Repos,Perturbation --packet 2 --mode " +
                             mode + " --seed 3");
        EXPECT_EQ(run.status, 0) << mode << "\n" << run.output;
    }
}

// Refusals about values or the document give status 1, and those about the shape of the command
// line give 2. Since before is read once, each case must leave the file byte-identical to the
// start.
TEST_F(OrganisationCliTest, RefusedDistributionsLeaveTheDocument) {
    const std::string before = Document();
    struct TCase {
        std::string args;
        int status;
        const char* message;
    };
    // The cases, in order: norepeat with one type for 4 trials; a duplicated type; an absent type;
    // session 3 of 2; an empty item in '1;;2'; the overlapping '1-4;2'; packets with norepeat; a
    // packet of 0; neither --trials nor --packet; both; an unknown mode.
    const TCase cases[] = {
        {"--session 2 --types Repos --trials 1-4 --mode norepeat", 1,
         "demande au moins deux séquences types pour 4 essais : rien n'est écrit."},
        {"--session 2 --types Repos,Repos --trials 1-4 --mode random", 1, "est choisie deux fois"},
        {"--session 2 --types Repos,Absente --trials 1 --mode list", 1,
         "La séquence type \"Absente\" n'existe pas dans le document."},
        {"--session 3 --types Repos --trials 1 --mode list", 1, "La session n°3 n'existe pas : le plan en compte 2."},
        {"--session 2 --types Repos --trials '1;;2' --mode list", 1, "'' n'est pas une valeur entière correcte"},
        {"--session 2 --types Repos --trials '1-4;2' --mode list", 1, "Erreur de vérification d'étendue"},
        {"--session 2 --types Repos --packet 2 --mode norepeat", 1, "pour une répartition par paquets (list ou random)"},
        {"--session 2 --types Repos --packet 0 --mode list", 1, "supérieur à 0"},
        {"--session 2 --types Repos --mode list", 2, "--trials ou --packet est nécessaire"},
        {"--session 2 --types Repos --trials 1 --packet 2 --mode list", 2, "Ligne de commande incorrecte"},
        {"--session 2 --types Repos --trials 1 --mode cyclic", 2, "Ligne de commande incorrecte"},
    };
    for (const auto& c : cases) {
        const TRun run = Run("distribute " + document_ + " " + c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.output;
        Contains(run, c.message);
        EXPECT_EQ(Document(), before) << c.args;
    }
}

// Round trip: distribute, export the plan, import it into a second copy, then apply it to one
// subject of that copy.
TEST_F(OrganisationCliTest, ExportImportAndApplyThePlan) {
    ASSERT_EQ(Run("distribute " + document_ + " --session 1 --types Perturbation --trials 2 --mode list").status, 0);
    TRun run = Run("org-export " + document_ + " '" + dir_ + "plan.ini'");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Plan exporté (2 sessions)");
    // Each exported trial is one line of the form EssaiN=trial type;start mode;state.
    EXPECT_NE(ReadFileBytes(dir_ + "plan.ini").find("Essai2=Perturbation;Manuel;NON EFFECTUE"), std::string::npos);

    // Into a second experiment, then to one of its subjects.
    fs::copy_file(std::string(PEXARO_SOURCE_DIR) + "/tests/data/experience.dcm", dir_ + "autre.dcm");
    const std::string other = "'" + dir_ + "autre.dcm'";
    run = Run("org-import " + other + " '" + dir_ + "plan.ini'");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Plan importé de " + dir_ + "plan.ini : 2 sessions, 7 essais");
    run = Run("apply-plan " + other + " --subjects S01");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Plan (2 sessions) appliqué à 1 sujet");
    run = Run("organisation " + other);
    Contains(run, "2   Perturbation   Manuel");
    // After apply-plan, S01 takes the plan's states, which are all not done, so 0 %.
    Contains(run, "\"S01\" : 2 sessions, 7 essais, 0 % effectués");  // the plan's states
    Contains(run, "\"S02\" : 2 sessions, 7 essais, 0 % effectués");
}

TEST_F(OrganisationCliTest, RefusedImportsAndApplicationsLeaveTheDocument) {
    const std::string before = Document();
    // An ini file without the organisation's sections, which the import must reject.
    WriteFileAtomic(dir_ + "faux.ini", "[Repertoires]\nRepManips=/tmp/\n");
    struct TCase {
        std::string args;
        const char* message;
    };
    const TCase cases[] = {
        {"org-import " + document_ + " '" + dir_ + "faux.ini'", "n'est pas un fichier d'organisation valide"},
        {"org-import " + document_ + " '" + dir_ + "absent.ini'", "n'existe pas"},
        {"apply-plan " + document_ + " --subjects S01,Personne", "Le sujet \"Personne\" n'existe pas dans le document."},
        {"set-session " + document_ + " --session 1 --trials -2", "ne peut pas être négatif"},
        {"add-session " + document_ + " 'Deux' --trials 100001", "limité à 100000"},
    };
    // Every case is a refusal with status 1 and an "Erreur : " line, and the document must keep
    // its bytes.
    for (const auto& c : cases) {
        const TRun run = Run(c.args);
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.output;
        Contains(run, "Erreur : ");
        Contains(run, c.message);
        EXPECT_EQ(Document(), before) << c.args;
    }
}

// Adding a session numbers it after the existing two. Growing session 1 from 3 to 5 trials adds
// trials with no type, shown as "?", Manuel, NON EFFECTUE.
TEST_F(OrganisationCliTest, SessionsAreAddedAndResized) {
    TRun run = Run("add-session " + document_ + " 'Rappel' --trials 2");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Session \"Rappel\" ajoutée (2 essais, n°3)");
    run = Run("set-session " + document_ + " --session 1 --name Echauffement --trials 5");
    ASSERT_EQ(run.status, 0) << run.output;
    run = Run("organisation " + document_);
    Contains(run, "1. \"Echauffement\" : 5 essais");
    Contains(run, "5   ?              Manuel     NON EFFECTUE");
    Contains(run, "3. \"Rappel\" : 2 essais");
}

TEST_F(OrganisationCliTest, ParametersAreShownWithWhatDoesNotFit) {
    WriteFileAtomic(dir_ + "S01.prm", "Seuil;NumEssai\r\n2.5;1\r\n3;deux\r\n");
    TRun run = Run("params " + document_ + " S01");
    // A value that does not fit makes the status 1, but the table is still printed in full.
    EXPECT_EQ(run.status, 1) << run.output;
    Contains(run, "Paramètres de \"S01\"");
    Contains(run, "  n°  Seuil  NumEssai\n  1   2.5    1\n  2   3      deux");
    Contains(run, "Attention : Ligne 3, colonne NumEssai : \"deux\" n'est pas un nombre entier.");
    // A subject without a .prm file is not an error: status 0 and a note naming the path looked
    // for.
    run = Run("params " + document_ + " S02");
    EXPECT_EQ(run.status, 0) << run.output;
    Contains(run, "Pas de paramètres à montrer pour \"S02\" (pas de fichier " + dir_ + "S02.prm).");
}

}  // namespace
}  // namespace pexaro
