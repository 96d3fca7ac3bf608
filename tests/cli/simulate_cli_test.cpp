// pexaro-cli simulate on a copy of the demo: the trial type's simulation library
// generated, built and run without a window, its channels recorded, and compared
// with the trial type's real-time program on the virtual ADwin.

#include <algorithm>
#include <string>
#include <vector>

#include "cli/demo_cli_fixture.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"
#include "core/simulation/simulation_channels.h"

namespace pexaro {
namespace {

using test::TRun;

class SimulateCliTest : public test::DemoCliTest {
protected:
    std::vector<float> Recorded(const std::string& name) { return ReadSauFile(dir_ + "out/" + name + ".sau"); }
};

TEST_F(SimulateCliTest, PerturbationRecordsPlausibleChannels) {
    const TRun run = Run("simulate " + document_ + " --st Perturbation --duration 2 --record '" + dir_ + "out/'");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Compilation OK");
    Contains(run, "Simulateur prêt");
    Contains(run, "Simulation terminée au pas 2000, temps 1.999 s.");
    // Each channel at its own rate, over two seconds of FEG 1000 Hz.
    EXPECT_EQ(Recorded("Force").size(), 2000u);
    EXPECT_EQ(Recorded("Position").size(), 1000u);
    EXPECT_EQ(Recorded("Moyennes[1]").size(), 200u);
    // The built-in rig: a sine of 1 V at 1 Hz on input 1, 5 N per volt.
    const std::vector<float> force = Recorded("Force");
    EXPECT_NEAR(force[250], 5.0, 1e-3);
    EXPECT_NEAR(force[750], -5.0, 1e-3);
    // The perturbation's stimulus drives the motor.
    const std::vector<float> motor = Recorded("Moteur");
    EXPECT_GT(*std::max_element(motor.begin(), motor.end()), 0.5f);
    EXPECT_FALSE(FileExists(dir_ + "out/Seuil.sau"));  // a parameter is no record
}

TEST_F(SimulateCliTest, InputFromASignalFile) {
    WriteSimFile(dir_ + "Force.sim", {1, 2, 3});
    const TRun run = Run("simulate " + document_ + " --st Repos --steps 5 --inputs '" + dir_ + "Force.sim' --record '" +
                         dir_ + "out/'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Recorded("Force"), (std::vector<float>{1, 2, 3, 0, 0}));
}

// The differential check on the demo, on a short run: Force held small enough that
// the wait of Perturbation never holds an event (the simulation's wait does not).
TEST_F(SimulateCliTest, SimulationAgreesWithTheProgram) {
    WriteFileAtomic(dir_ + "BancVirtuel.ini", "[EntreeAnalogique1]\nSource=Sinus\nFrequence=2\nAmplitude=0,08\n");
    for (const char* st : {"Repos", "Perturbation"}) {
        const TRun run = Run("simulate " + document_ + " --st " + st + " --duration 0.5 --compare");
        EXPECT_EQ(run.status, 0) << run.output;
        Contains(run, "\" : simulation et programme concordent");
    }
}

TEST_F(SimulateCliTest, Refusals) {
    ExpectRefused({
        {"simulate " + document_ + " --st Absente", 1, "La séquence type \"Absente\" n'existe pas dans le document."},
        {"simulate " + document_ + " --st Repos --duration -1", 2, "la durée et le nombre de pas sont positifs"},
        {"simulate " + document_ + " --st Repos --steps 3 --duration 1", 2, "Ligne de commande incorrecte"},
        {"simulate " + document_ + " --st Repos --inputs 'Moteur=" + dir_ + "x.sim'", 1,
         "\"Moteur\" n'est pas une entrée de la simulation"},
        {"simulate " + document_ + " --st Repos --inputs '" + dir_ + "Force.sim'", 1,
         "Le fichier de simulation \"" + dir_ + "Force.sim\" n'existe pas."},
    });
}

}  // namespace
}  // namespace pexaro
