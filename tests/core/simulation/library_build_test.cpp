// Generation and build of a trial type's library, its report, and a run of what was
// built: the whole chain of "Reinitialiser" without a window.

#include <stdlib.h>

#include <filesystem>

#include "core/base/files.h"
#include "core/simulation/simulation_channels.h"
#include "core/simulation/simulation_run.h"
#include "simulation_fixture.h"

namespace pexaro {
namespace {

using test::TLines;

class SimulationBuild : public test::SimulationTest {
protected:
    // An analog input doubled into an analog output by the shipped GainOffset, the
    // trial ending after 50 ms by the shipped FinEssai.
    std::string Doubling() const {
        // Gain 2 and offset 1: the run below expects every output to be 2 × input + 1.
        const std::string gain = "<FONCTION DUREE=\"0\" FICHIER=\"GainOffset\" GENRE=\"T\" TITRE=\"T\"><ENTREE NOM=\"E\"/>"
                                 "<SORTIE NOM=\"S\"/><PARAM NOM=\"2\"/><PARAM NOM=\"1\"/><ADBASIC/><PASCAL/></FONCTION>";
        // Parameter 0.05 is the trial's end time in seconds.
        const std::string end = "<FONCTION DUREE=\"0\" FICHIER=\"FinEssai\" GENRE=\"A\" TITRE=\"T\"><PARAM NOM=\"0.05\"/>"
                                "<ADBASIC/><PASCAL/></FONCTION>";
        return test::Document(test::Ean("E", 1) + test::San("S", 1) + test::SimTrialType("Double", gain + end));
    }
};

TEST_F(SimulationBuild, BuildsReportsAndRunsTheGeneratedLibrary) {
    const std::string templates = ShippedTemplates();
    TXMLROOTType root = Load(Doubling());
    TLines messages;
    // Trial type index 0 is generated and then compiled, and every step is reported through the
    // collected messages.
    ASSERT_TRUE(PrepareSimulation(root, 0, SimSettings(templates), test::Collect(messages)));
    EXPECT_EQ(messages.front(), "Etape génération de code - Traitement de \"Double\" :");
    EXPECT_NE(test::Find(messages, "Génération OK"), -1);
    EXPECT_NE(test::Find(messages, "Etape compilation - Traitement de \"Double\" :"), -1);
    // The report ends with its status line followed by an empty line, so the status sits second
    // from last.
    EXPECT_EQ(messages[messages.size() - 2], "Compilation OK");
    // The files are named from the trial type's number, 1, not from the index 0 passed in; the
    // .out file holds the compiler's output.
    EXPECT_TRUE(FileExists(Dir() + "BinSources/ST1.so"));
    EXPECT_TRUE(FileExists(Dir() + "BinSources/ST1.out"));

    const TInfoCanaux info = root.BuildChannelInfo(1, 1);
    std::vector<TSimulationChannel> channels = SimulationChannels(root, info);
    ASSERT_EQ(channels.size(), 2u);
    // The input at step index k is k itself, so output k is 2k + 1.
    channels[0].Feed = [](long long index, double) { return static_cast<double>(index); };
    std::vector<double> out;
    TSimulationHooks hooks;
    // Only channel 1, the output S, is collected across blocks.
    hooks.Samples = [&out](const std::vector<TSimulationBlock>& blocks) {
        for (const TSimulationBlock& b : blocks)
            if (b.Channel == 1) out.insert(out.end(), b.Values.begin(), b.Values.end());
    };
    TSimulationRun run(Dir() + "BinSources/ST1.so", 1000, channels, hooks);
    ASSERT_EQ(run.Load(), kSimulatorReady);
    run.Start();
    ASSERT_TRUE(run.Wait(10000));
    // FinEssai: Temps >= 0.05 at index 51, which still computes its output.
    ASSERT_EQ(out.size(), 51u);
    for (size_t k = 0; k < out.size(); ++k) EXPECT_DOUBLE_EQ(out[k], 2.0 * static_cast<double>(k + 1) + 1) << k;
}

TEST_F(SimulationBuild, CompilerErrorsMarkedInTheReport) {
    // "x := ;" is a Pascal syntax error, so the compilation must fail.
    TXMLROOTType root = Load(test::Document(test::SimTrialType("Faux", test::PascalInstance("CODE", {"x := ;"}))));
    TLines messages;
    EXPECT_FALSE(PrepareSimulation(root, 0, SimSettings(), test::Collect(messages)));
    bool marked = false;
    // A compiler error line is marked with a leading "*** " and keeps the compiler's "Error" text.
    for (const std::string& m : messages) marked = marked || (m.rfind("*** ", 0) == 0 && m.find("Error") != std::string::npos);
    EXPECT_TRUE(marked);
    EXPECT_EQ(messages[messages.size() - 2], "Compilation KO");
    // A failed build leaves no library behind.
    EXPECT_FALSE(FileExists(Dir() + "BinSources/ST1.so"));
}

TEST_F(SimulationBuild, ReportMarksEachKeyword) {
    // Lines holding "Impossible d'ouvrir" or "Fatal:" are marked with "*** "; the others are
    // indented by six spaces.
    WriteFileAtomic(Path("x.out"), "Compiling x\nImpossible d'ouvrir y\nFatal: stop\nLinking\n");
    TLines messages;
    EXPECT_FALSE(ReportSimulationBuild(Path("x.out"), test::Collect(messages)));
    EXPECT_EQ(messages, (TLines{"      Compiling x", "*** Impossible d'ouvrir y", "*** Fatal: stop", "      Linking",
                                "Compilation KO", ""}));
    messages.clear();
    // A missing output file counts as a clean build.
    EXPECT_TRUE(ReportSimulationBuild(Path("absent.out"), test::Collect(messages)));
    EXPECT_EQ(messages, (TLines{"Compilation OK", ""}));
}

TEST_F(SimulationBuild, MissingCompilerSaysSoWithoutHanging) {
    TXMLROOTType root = Load(test::Document(test::SimTrialType("A", "")));
    TGenerationSettings s = SimSettings();
    s.AppDir = Dir() + "sans-compilateur/";
    TLines messages;
    // A missing compiler still returns true and only reports that the file to execute does not
    // exist.
    EXPECT_TRUE(PrepareSimulation(root, 0, s, test::Collect(messages)));
    EXPECT_NE(test::Find(messages, "le fichier à exécuter n'existe pas"), -1);

    ::setenv("PEXARO_FPC", "/chemin/absent/fpc", 1);
    messages.clear();
    const bool prepared = PrepareSimulation(root, 0, SimSettings(), test::Collect(messages));
    ::unsetenv("PEXARO_FPC");
    EXPECT_TRUE(prepared);
    EXPECT_NE(test::Find(messages, "le fichier à exécuter n'existe pas"), -1);
    EXPECT_NE(test::Find(messages,
                         "Impossible de trouver le compilateur Free Pascal \"fpc\" : installez le paquet fp-compiler."),
              -1);
}

// Names that a shell would run, and the one Free Pascal cannot build in.
TEST_F(SimulationBuild, HostileExperimentDirectoryRunsNothing) {
    // The first directory holds a quote, $() and backticks and still builds. The second holds a
    // double quote, which Free Pascal refuses, and that refusal appears third from last in the
    // report.
    struct TCase {
        const char* Dir;
        bool Builds;
    } cases[] = {{"l'été $(touch pirate) `touch pirate2`/", true}, {"dit \"$(touch pirate)\"/", false}};
    for (const TCase& c : cases) {
        TGenerationSettings s = SimSettings();
        s.ExperimentDir = Dir() + c.Dir;
        ForceDirectories(s.ExperimentDir);
        TXMLROOTType root = Load(test::Document(test::SimTrialType("A", "")));
        TLines messages;
        EXPECT_EQ(PrepareSimulation(root, 0, s, test::Collect(messages)), c.Builds) << c.Dir;
        EXPECT_EQ(FileExists(s.ExperimentDir + "BinSources/ST1.so"), c.Builds) << c.Dir;
        if (!c.Builds) {
            EXPECT_EQ(messages[messages.size() - 3].rfind("*** Erreur : Free Pascal ne sait pas construire", 0), 0u);
        }
    }
    // No command substitution ran, neither in the test directory nor in BinSources.
    for (const char* file : {"pirate", "pirate2"}) {
        EXPECT_FALSE(FileExists(Dir() + file));
        EXPECT_FALSE(FileExists(Dir() + "BinSources/" + file));
    }
}

TEST(SignalFeed, ASignalFileFeedsItsChannelAtItsSteps) {
    const std::vector<double> values = {0.25, -3, 1e300, 0.5};
    // A step of 2 reads the values at indices 1, 3, 5, 7, and the binary feed runs at every step.
    const TInputFeed every2 = SignalFeed(values, 2, false);
    const TInputFeed binary = SignalFeed(values, 1, true);
    struct TRow {
        const TInputFeed* Feed;
        long long Index;
        double Value;
    } rows[] = {{&every2, 1, 0.25}, {&every2, 2, 0}, {&every2, 3, -3}, {&every2, 7, 0.5}, {&every2, 9, 0},
                {&binary, 1, 0},    {&binary, 3, 1}, {&binary, 2, 0},  {&binary, 5, 0}};
    // At even indices, and past the fourth value, the feed gives 0. The binary feed turns 0.25 and
    // -3 into 0 and 1e300 into 1.
    for (const TRow& r : rows) EXPECT_EQ((*r.Feed)(r.Index, 0), r.Value) << r.Index;
}

}  // namespace
}  // namespace pexaro
