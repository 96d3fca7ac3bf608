// The stimulus commands of pexaro-cli on a copy of the demo: show, shape and
// import, what they save, and that a refusal leaves the file as it was.

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_run.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using test::TRun;

// Fixture working on a fresh copy of the demo in a directory named after the configuration path
// with "-stim/" added.
class StimulusCliTest : public test::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        dir_ = config_.string() + "-stim/";
        // Clearing first means the copy never mixes with files left by an earlier run.
        fs::remove_all(dir_);
        fs::copy(std::string(PEXARO_SOURCE_DIR) + "/examples/demo", dir_, fs::copy_options::recursive);
        fs::remove_all(dir_ + "Stimuli");  // the demo's own stimulus is made again here
        // Quoted, because it goes into a single command string; file_ stays bare and gets its
        // quotes where a command is built.
        document_ = "'" + dir_ + "demo.dcm'";
        file_ = dir_ + "Stimuli/Perturbation.dat";
    }
    void TearDown() override {
        fs::remove_all(dir_);
        CliTest::TearDown();
    }
    // On failure, prints the expected text followed by the whole output.
    static void Contains(const TRun& run, const std::string& expected) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    // Every shaping request goes to file_ on the Moteur channel; other channels need a full Run
    // command.
    TRun Shape(const std::string& arguments) {
        return Run("stimulus shape " + document_ + " '" + file_ + "' --channel Moteur " + arguments);
    }

    std::string dir_, document_, file_;
};

// Creates the stimulus file with a ramp, reads it back with show, then adds a constant over the
// second half and checks where the sum begins.
TEST_F(StimulusCliTest, ShapeCreatesTheDemoStimulusAndShowPrintsIt) {
    // The file does not exist: its duration is the DUREE of the Stimulus that uses it (2000 ms).
    TRun run = Shape("--shape ramp --param de=0 --param amplitude1=0 --param a=2000 --param amplitude2=4");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Nouveau fichier stimuli, durée 2000 ms.");
    Contains(run, "Stimulus ajouté pour le canal \"Moteur\" (1000 Hz).");
    Contains(run, "Forme \"Rampe\" appliquée à \"Moteur\" : échantillons 0 à 2000.");
    ASSERT_TRUE(FileExists(file_));
    // 16 + "Moteur\r\n" + divisor + 2001 doubles.
    EXPECT_EQ(fs::file_size(file_), 16u + 8 + 4 + 2001 * 8);

    run = Run("stimulus show '" + file_ + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The ramp rises from 0 to 4 over 2000 steps, so each sample adds 4 / 2000 = 0.002.
    Contains(run, "FEG : 1000 Hz\nDurée : 2000 ms\nStimuli : 1\n");
    Contains(run, "Stimulus 1 : Moteur\nDiviseur : 1\nFréquence : 1000 Hz\nÉchantillons : 2001\nValeurs :\n0\n0.002\n0.004\n");
    // The last eight characters are exactly the final two samples: 3.998 at sample 1999 and 4 at
    // sample 2000.
    EXPECT_EQ(run.output.substr(run.output.size() - 8), "3.998\n4\n");

    // Added to the ramp: a constant from 1000 ms; the window of 0.5 ms steps does not divide evenly.
    run = Shape("--shape constant --add --param de=1000.5 --param amplitude=1");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "échantillons 1000 à 2000.");
    run = Run("stimulus show '" + file_ + "'");
    // Sample 999 keeps its ramp value 1.998; from sample 1000 the constant of 1 is added: 2 + 1 =
    // 3, then 2.002 + 1 = 3.002.
    Contains(run, "\n1.998\n3\n3.002\n");
}

// A file holding a sine is made first; each refused request must then exit with 1, print its
// reason and leave the bytes of that file unchanged.
TEST_F(StimulusCliTest, RefusedShapesLeaveTheFileAsItWas) {
    ASSERT_EQ(Shape("--shape sine --param frequence=2 --param amplitude=1").status, 0);
    const std::string before = ReadFileBytes(file_);
    const struct {
        const char* arguments;
        const char* message;
    } rows[] = {
        {"--shape sine --param frequence=501", "dépasse la moitié de la fréquence d'échantillonnage (500 Hz)"},
        {"--shape ramp --param de=-5", "ne peut pas être négatif"},
        {"--shape triangle", "Forme inconnue \"triangle\""},
        {"--shape ramp --param de=10 --param a=10", "même instant"},
        {"--shape square --param frequence=0", "ne s'applique pas au canal \"Moteur\""},
        {"--shape sine --param periode=3", "n'a pas de paramètre \"periode\""},
        {"--shape sine --param frequence=abc", "n'est pas une valeur en virgule flottante correcte"},
        {"--shape sine --duration -3", "positif ou nul"},
    };
    // The file is compared after every row, so a refusal that still writes is caught at its own
    // row.
    for (const auto& row : rows) {
        const TRun run = Shape(row.arguments);
        EXPECT_EQ(run.status, 1) << row.arguments << "\n" << run.output;
        Contains(run, row.message);
        EXPECT_EQ(ReadFileBytes(file_), before) << row.arguments;
    }
    // Run directly, since Shape always names Moteur.
    const TRun wrongChannel =
        Run("stimulus shape " + document_ + " '" + file_ + "' --channel Force --shape constant");
    EXPECT_EQ(wrongChannel.status, 1);
    Contains(wrongChannel, "ne peut pas porter de stimulus");
}

// Imports values into Moteur from a text file and from a recorded .sau file, then refuses a text
// file with two columns.
TEST_F(StimulusCliTest, ImportFromTextAndFromARecordedFile) {
    {
        std::ofstream text(dir_ + "valeurs.txt");
        // The first value uses a decimal comma, read back as 1.5.
        text << "1,5\n-2\n3.25\n";
    }
    // At 1000 Hz a duration of 4 ms holds samples 0 to 4, so the three given values are followed
    // by two zeros.
    TRun run = Run("stimulus import " + document_ + " '" + file_ + "' --channel Moteur --duration 4 --from '" + dir_ +
                   "valeurs.txt'");
    ASSERT_EQ(run.status, 0) << run.output;
    run = Run("stimulus show '" + file_ + "'");
    Contains(run, "Durée : 4 ms");
    Contains(run, "Valeurs :\n1.5\n-2\n3.25\n0\n0\n");

    // Imported without --duration; only the first five values are checked.
    WriteSauFile(dir_ + "Moteur_S1_E1.sau", std::vector<float>{0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f});
    run = Run("stimulus import " + document_ + " '" + file_ + "' --channel Moteur --from '" + dir_ +
              "Moteur_S1_E1.sau'");
    ASSERT_EQ(run.status, 0) << run.output;
    run = Run("stimulus show '" + file_ + "'");
    Contains(run, "Valeurs :\n0.25\n0.5\n0.75\n1\n1.25\n");

    // A second column is refused; the file stays as it was.
    const std::string before = ReadFileBytes(file_);
    {
        std::ofstream text(dir_ + "colonnes.txt");
        text << "0.1 5\n0.2 6\n";
    }
    run = Run("stimulus import " + document_ + " '" + file_ + "' --channel Moteur --from '" + dir_ + "colonnes.txt'");
    EXPECT_EQ(run.status, 1);
    Contains(run, "plusieurs colonnes");
    EXPECT_EQ(ReadFileBytes(file_), before);
}

// A channel given its first stimulus becomes an output of the Stimulus that uses
// the file, its code written again, so that the run feeds it; a channel already an
// output leaves the document alone.
TEST_F(StimulusCliTest, ANewChannelBecomesAnOutputOfTheStimulusThatUsesTheFile) {
    // Bare path for reading the document; document_ carries shell quotes.
    const std::string documentPath = dir_ + "demo.dcm";
    // Moteur is already an output, so after this the document is recorded as the state to compare
    // against.
    ASSERT_EQ(Shape("--shape constant").status, 0);  // Moteur: already an output
    const std::string untouched = ReadFileBytes(documentPath);
    TRun run = Run("stimulus shape " + document_ + " '" + file_ + "' --channel Consigne --shape constant");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Canal \"Consigne\" ajouté aux sorties de 1 Stimulus du protocole ; protocole enregistré");
    const std::string document = ReadFileBytes(documentPath);
    EXPECT_NE(document, untouched);
    // The Stimulus instance is cut from its FICHIER attribute up to the next </FONCTION>, so the
    // checks below look only inside it.
    const size_t stimulus = document.find("FICHIER=\"Stimuli/Perturbation.dat\"");
    ASSERT_NE(stimulus, std::string::npos);
    const size_t end = document.find("</FONCTION>", stimulus);
    const std::string instance = document.substr(stimulus, end - stimulus);
    EXPECT_NE(instance.find("<SORTIE NOM=\"Moteur\"/>"), std::string::npos) << instance;
    EXPECT_NE(instance.find("<SORTIE NOM=\"Consigne\"/>"), std::string::npos) << instance;
    // The rewritten code of the Stimulus must refer to the new channel's table.
    EXPECT_NE(instance.find("Consigne_tab"), std::string::npos) << instance;
    // Again: nothing more to add.
    run = Run("stimulus shape " + document_ + " '" + file_ + "' --channel Consigne --shape constant");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("ajouté aux sorties"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFileBytes(documentPath), document);
}

TEST_F(StimulusCliTest, ShowRefusesABrokenFile) {
    ASSERT_EQ(Shape("--shape constant").status, 0);
    const std::string good = ReadFileBytes(file_);
    // A valid file with its last three bytes cut off, written under another name so file_ stays
    // intact.
    WriteFileAtomic(dir_ + "tronque.dat", good.substr(0, good.size() - 3));
    const TRun run = Run("stimulus show '" + dir_ + "tronque.dat'");
    EXPECT_EQ(run.status, 1);
    Contains(run, "n'est pas lisible");
}

TEST_F(StimulusCliTest, HelpDocumentsTheShapeParameters) {
    const TRun run = Run("stimulus shape --help");
    EXPECT_EQ(run.status, 0);
    Contains(run, "sine (\"Sinus\", accepte --add) : de=0 a=durée amplitude=1 frequence=1 phase=0 constante=0");
    Contains(run, "--duration RÉEL");
    Contains(run, "modsquare");
}

}  // namespace
}  // namespace pexaro
