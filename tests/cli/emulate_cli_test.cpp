// pexaro-cli emulate on a copy of the demo: the trial types' programs compiled when
// needed and run on the virtual ADwin, what they record, and what the rig changes.

#include <filesystem>
#include <string>

#include "cli/demo_cli_fixture.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using test::TRun;

class EmulateCliTest : public test::DemoCliTest {
protected:
    size_t Samples(const std::string& file) { return ReadSauFile(dir_ + file).size(); }
};

// Each demo trial type, compiled on the way, runs one virtual second at FEG 1000 Hz:
// every channel it transfers fills its FIFO at its own rate.
TEST_F(EmulateCliTest, TheDemoTrialTypesRecordAVirtualSecond) {
    // Force held under the threshold that Perturbation waits for, so no event waits.
    WriteFileAtomic(dir_ + "BancVirtuel.ini", "[EntreeAnalogique1]\nSource=Constante\nValeur=-9,95\n");
    struct {
        const char* TrialType;
        std::vector<std::pair<const char*, size_t>> Files;
    } cases[] = {
        {"Repos", {{"Data_1.raw", 1000}, {"Data_2.raw", 500}, {"Data_3.raw", 1000}}},
        {"Perturbation", {{"Data_1.raw", 1000}, {"Data_15.raw", 1000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TrialType);
        const std::string rec = std::string("rec_") + c.TrialType;
        const TRun run = Run("emulate " + document_ + " --st " + c.TrialType + " --duration 1 --record '" + dir_ + rec + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        Contains(run, "Compilation OK");
        Contains(run, "Banc virtuel : " + dir_ + "BancVirtuel.ini");
        Contains(run, "Arrêté après 1 s de temps virtuel, 1000 événements.");
        Contains(run, "FPar_1=0.999");
        for (const auto& f : c.Files) EXPECT_EQ(Samples(rec + "/" + f.first), f.second) << f.first;
    }
    // Force = 100 × (−9.95 V + 10) / 20 − 50 on the demo's calibration.
    for (float v : ReadSauFile(dir_ + "rec_Repos/Data_1.raw")) ASSERT_NEAR(v, -49.75f, 0.01f);
    // Compiled once: a second run uses the process file as it is.
    const TRun again = Run("emulate " + document_ + " --st Repos --duration 0.1");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(again.output.find("Compilation"), std::string::npos) << again.output;
}

// Without a rig file an input reads a slow sine, which a rig file then replaces:
// what the FIFO holds follows the rig.
TEST_F(EmulateCliTest, TheRigDecidesWhatTheInputsRead) {
    TRun run = Run("emulate " + document_ + " --st Repos --duration 1 --record '" + dir_ + "sine'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The demo's own rig wires Position and Capteur; Force reads the default sine.
    Contains(run, "Banc virtuel : " + dir_ + "BancVirtuel.ini");
    const std::vector<float> sine = ReadSauFile(dir_ + "sine/Data_1.raw");
    ASSERT_EQ(sine.size(), 1000u);
    EXPECT_NEAR(sine[250], 5.0f, 0.01f);  // 1 V at a quarter of a 1 Hz period, × 5 by the calibration

    WriteFileAtomic(dir_ + "autre.ini", "[EntreeAnalogique1]\nSource=Cablee\nSortie=1\n");
    run = Run("emulate " + document_ + " --st Repos --duration 1 --rig '" + dir_ + "autre.ini' --record '" + dir_ +
              "wired'");
    ASSERT_EQ(run.status, 0) << run.output;
    // Output 1 (Moteur) is held at 0 V by the trial type.
    for (float v : ReadSauFile(dir_ + "wired/Data_1.raw")) ASSERT_EQ(v, 0.0f);
}

TEST_F(EmulateCliTest, AProcessFileRunsAloneAndEndsWithItsParameters) {
    ASSERT_EQ(Run("compile " + document_ + " --st Repos").status, 1);  // not generated yet
    ASSERT_EQ(Run("emulate " + document_ + " --st Repos --duration 0.01").status, 0);
    const TRun run = Run("emulate --process '" + dir_ + "BinSources/Repos.T91' --events 100");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Machine virtuelle ADwin-Pro (T9), processus 1");
    Contains(run, "100 événements");
    // The run ends with the non-zero parameters, for scripts.
    EXPECT_EQ(run.output.substr(run.output.size() - std::string("FPar_1=0.099\n").size()), "FPar_1=0.099\n");
}

TEST_F(EmulateCliTest, WrongRequestsAreRefusedInFrench) {
    WriteFileAtomic(dir_ + "faux.ini", "[EntreeAnalogique99]\nSource=Sinus\n");
    ExpectRefused({
        {"emulate", 2, "donnez soit DOC et --st, soit --process"},
        {"emulate " + document_, 2, "donnez soit DOC et --st, soit --process"},
        {"emulate " + document_ + " --st Repos --process x.T91", 2, "Ligne de commande incorrecte"},
        {"emulate " + document_ + " --st Repos --duration -1", 2, "positifs"},
        {"emulate " + document_ + " --st Repos --duration 1 --events 5", 2, "Ligne de commande incorrecte"},
        {"emulate " + document_ + " --st Absente", 1, "La séquence type \"Absente\" n'existe pas"},
        {"emulate --process '" + dir_ + "absent.T91'", 1, "ne peut pas être lu"},
        {"emulate --process '" + dir_ + "demo.dcm'", 1, "ne peut pas être lu"},
        {"emulate " + document_ + " --st Repos --rig '" + dir_ + "faux.ini'", 1, "l'entrée analogique 99 n'existe pas"},
    });
}

}  // namespace
}  // namespace pexaro
