// pexaro-cli export and spectrum on recordings the virtual ADwin made of the demo.

#include <filesystem>
#include <string>

#include "cli/demo_cli_fixture.h"
#include "core/analysis/analysis_reader.h"
#include "core/base/files.h"
#include "core/samples/sau_file.h"

namespace pexaro {
namespace {

namespace fs = std::filesystem;
using test::TRun;

// The analysis file's path relative to the copy: named from the experiment's title and the
// subject, inside the subject's folder.
const char* const kAdw = "S01/Démo - Réflexe de préhensionS01.adw";

class ExportCliTest : public test::DemoCliTest {
protected:
    // Every test starts from a demo copy with both programs generated and compiled, and with only
    // session 1 of S01 run. S01 therefore has recordings but is not finished.
    void SetUp() override {
        DemoCliTest::SetUp();
        PrepareRuns();
        ASSERT_EQ(Run("run " + document_ + " --subject S01 --sessions 1").status, 0);
    }
    // Counts only the folder's direct entries whose extension equals the given one, leading dot
    // included.
    size_t Count(const std::string& folder, const std::string& extension) {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_ + folder)) n += e.path().extension() == extension ? 1 : 0;
        return n;
    }
};

// Without --force the export is refused with status 1, and no analysis file appears. With --force
// it goes through.
TEST_F(ExportCliTest, AnUnfinishedSubjectIsRefusedUnlessForced) {
    TRun run = Run("export " + document_ + " --subject S01");
    EXPECT_EQ(run.status, 1) << run.output;
    Contains(run, "Toutes les sessions de ce Sujet n'ont pas été effectuées !");
    EXPECT_FALSE(FileExists(dir_ + kAdw));

    run = Run("export " + document_ + " --subject S01 --force");
    ASSERT_EQ(run.status, 0) << run.output;
    Contains(run, "Fichier pour analyse créé");
    const test::TAnalysisFile f = test::TAnalysisReader(ReadFileBytes(dir_ + kAdw)).Read();
    EXPECT_EQ(f.Sessions, (std::vector<std::string>{"Familiarisation", "Test"}));
    EXPECT_EQ(f.TrialTypes.size(), 2u);
    // Twenty trials: trials 0 to 9 belong to session 1 and 10 to 19 to session 2, as the loop
    // below expects.
    ASSERT_EQ(f.Trials.size(), 20u);
    // Session 1 was recorded, session 2 not: its trials have no file.
    for (size_t t = 0; t < 20; ++t) {
        EXPECT_EQ(f.Trials[t].Session, t < 10 ? 1 : 2);
        EXPECT_EQ(f.Trials[t].Files.empty(), t >= 10) << t;
    }
    // The samples are the recording's.
    const auto& first = f.Trials[0].Files.front();
    // Channel is 1-based, hence the minus 1. The file name is the channel name plus _S1_E1.sau,
    // the default save format.
    EXPECT_EQ(first.Samples, ReadSauFile(dir_ + "S01/" + f.Channels[size_t(first.Channel - 1)] + "_S1_E1.sau"));
    EXPECT_FLOAT_EQ(first.Frequency, 1000.0f / 1);
}

// --all covers S02 as well. S02 has no data folder, so it is reported and passed over while the
// status stays 0.
TEST_F(ExportCliTest, EverySubjectToTextAndAnalysis) {
    TRun run = Run("export " + document_ + " --all --text --analysis --force");
    // S02 has no recording yet: said, and passed over.
    EXPECT_EQ(run.status, 0) << run.output;
    Contains(run, "S02 : Aucun fichier de sauvegarde de données n'est présent ! (aucun répertoire de données)");
    EXPECT_TRUE(FileExists(dir_ + kAdw));
    // Exactly one .txt is written for each .sau in the folder.
    EXPECT_EQ(Count("S01", ".txt"), Count("S01", ".sau"));
    // A line is value;time with CR LF, the locale's separator (C: a point).
    for (const auto& e : fs::directory_iterator(dir_ + "S01")) {
        if (e.path().extension() != ".txt") continue;
        const std::string lines = ReadFileBytes(e.path().string());
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines.substr(lines.size() - 2), "\r\n");
        EXPECT_NE(lines.find(";0\r\n"), std::string::npos) << e.path();
        break;
    }
    // A subject with no recording folder is an error when named alone, unlike with --all.
    run = Run("export " + document_ + " --subject Test_Repos --text");
    EXPECT_EQ(run.status, 1) << run.output;  // no test was recorded: the folder is missing
    Contains(run, "n'existe pas");
}

// Spectrum prints one line per sample, so the count of newlines must equal the recording's sample
// count.
TEST_F(ExportCliTest, SpectrumPrintsOneLinePerPoint) {
    std::string file;
    for (const auto& e : fs::directory_iterator(dir_ + "S01"))
        if (e.path().filename().string().find("_S1_E1.sau") != std::string::npos) file = e.path().string();
    ASSERT_FALSE(file.empty());
    const size_t n = ReadSauFile(file).size();
    TRun run = Run("spectrum " + document_ + " '" + file + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    size_t lines = 0;
    for (char c : run.output) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, n);
    EXPECT_EQ(run.output.find("Erreur"), std::string::npos);
    // The first line is the most negative frequency; 0 Hz carries the mean.
    EXPECT_EQ(run.output[0], '-');
    EXPECT_NE(run.output.find("\n0;"), std::string::npos);

    // 7 × 1031 identical samples give a length with a prime factor the FFT refuses, so the command
    // fails with status 1.
    WriteSauFile(dir_ + "S01/Force_S9_E9.sau", std::vector<float>(7 * 1031, 1.0f));
    run = Run("spectrum " + document_ + " '" + dir_ + "S01/Force_S9_E9.sau'");
    EXPECT_EQ(run.status, 1);
    Contains(run, "Prime factor trop grand pour la FFT");
    // The channel is taken from the file name's prefix, and "Inconnu" is not one of the document's
    // channels.
    run = Run("spectrum " + document_ + " '" + dir_ + "S01/Inconnu_S1_E1.sau'");
    EXPECT_EQ(run.status, 1);
    Contains(run, "le canal \"Inconnu\" est inconnu !");
}

// The preloaded fault library makes the first write to a path containing ".adw" fail with ENOSPC.
TEST_F(ExportCliTest, AFullDiskLeavesNoAnalysisFile) {
    const TRun run = Run("export " + document_ + " --subject S01 --force",
                         "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='" PEXARO_FAULT_LIBRARY
                         "' PEXARO_FAULT_CALL=write PEXARO_FAULT=ENOSPC PEXARO_FAULT_PATH='.adw'");
    EXPECT_EQ(run.status, 1) << run.output;
    Contains(run, "Impossible d'écrire le fichier");
    EXPECT_FALSE(FileExists(dir_ + kAdw));
    EXPECT_EQ(Count("S01", ".adw"), 0u);
    for (const auto& e : fs::directory_iterator(dir_ + "S01"))
        EXPECT_EQ(e.path().filename().string().rfind('.', 0), std::string::npos) << e.path();  // no temporary
}

}  // namespace
}  // namespace pexaro
