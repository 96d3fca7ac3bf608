/*
 * Tests the analysis export, which turns a subject's data files into an .adw file and reads it
 * back through TAnalysisReader. The first test checks the name helpers alone: the channel name in
 * a file name, whether a file belongs to a given session and trial, and name sorting. The
 * ExportTest cases build a snapshot with AddSubject and write data files into the subject's folder
 * under Dir(). Then they check the file's fields and exact bytes, the completion flag, and the
 * failure paths. A refused, empty or cancelled export must leave any earlier .adw untouched and
 * must not create a new one.
 */
#include "core/analysis/analysis_export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "analysis_reader.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "export_fixture.h"

namespace pexaro {
namespace {

using test::ExportTest;
using test::TAnalysisFile;
using test::TAnalysisReader;
using TNames = std::vector<std::string>;

TEST(AnalysisNames, ChannelTrialAndOrder) {
    struct ChannelCase {
        const char* file;
        const char* channel;
    };
    const ChannelCase channels[] = {
        {"X_S1_E1.sau", "X"},
        {"POS_S2_E13.sau", "POS"},   // a capital S in the channel: the last one counts
        {"A_B_S1_E1.sau", "A_B"},
        {"Xs_S10_E1.sau", "Xs"},
    };
    // The channel is what comes before the last capital S, so a lowercase s, as in "Xs", stays in
    // the name.
    for (const ChannelCase& c : channels) EXPECT_EQ(AnalysisChannelName(c.file), c.channel) << c.file;
    // Names with no capital S throw EPexaro, and so do "S" and "Sx".
    for (const char* bad : {"x_s1_e1.sau", "S", "Sx", ""}) EXPECT_THROW(AnalysisChannelName(bad), EPexaro) << bad;

    struct TrialCase {
        const char* file;
        int session, trial;
        bool belongs;
    };
    const TrialCase trials[] = {
        {"X_S1_E1.sau", 1, 1, true},
        {"X_S1_E10.sau", 1, 1, false},
        {"X_S1_E10.sau", 1, 10, true},
        {"X_S11_E1.sau", 1, 1, false},
        {"X_S1_E1.txt", 1, 1, false},
        {"X_S1_E1_S1_E1.sau", 1, 1, false},  // the key's first occurrence is not its end
    };
    for (const TrialCase& c : trials) EXPECT_EQ(BelongsToTrial(c.file, c.session, c.trial), c.belongs) << c.file;

    // Names that differ only in case collapse to the first one given, so "a" and "B" are dropped,
    // and the expected order puts X_S1 before X1_S1.
    EXPECT_EQ(SortedNames({"b", "A", "a", "X_S1", "X1_S1", "B"}), (TNames{"A", "b", "X_S1", "X1_S1"}));
}

TEST_F(ExportTest, AnalysisFileReadsBackFieldByField) {
    AddSubject("Paul", {{"A", "B"}, {"B"}});
    // On disk out of order; one file of no trial; a file of 7 bytes holds 1 sample.
    WriteData("Paul", "X_S2_E1.sau", {5, 6});
    WriteData("Paul", "X_S1_E2.sau", {3});
    WriteData("Paul", "EAN1_S1_E1.sau", {});
    WriteData("Paul", "X_S1_E1.sau", {1, 2});
    WriteData("Paul", "EAN10_S9_E9.sau", {9});
    {
        // Opened in append mode after WriteData has written one sample, so the file ends in three
        // stray bytes.
        std::ofstream tail(Path("Paul/X_S1_E2.sau"), std::ios::app | std::ios::binary);
        tail.write("\x01\x02\x03", 3);
    }
    const std::string path = WriteAnalysisFile(snapshot_, "Paul");
    EXPECT_EQ(path, Path("Paul/E1Paul.adw"));
    const TAnalysisFile f = TAnalysisReader(ReadFileBytes(path)).Read();
    // The channels come out sorted, with EAN1 before EAN10, and they include channels found only
    // in files of no trial.
    EXPECT_EQ(f.Channels, (TNames{"EAN1", "EAN10", "X"}));  // EAN10 has a file in no trial
    EXPECT_EQ(f.Sessions, (TNames{"Session 1", "Session 2"}));
    EXPECT_EQ(f.Conditions, (TNames{"Cond_Exp_1"}));
    EXPECT_EQ(f.TrialTypes, (TNames{"A", "B"}));
    ASSERT_EQ(f.Trials.size(), 3u);
    struct Expected {
        int session, type;
        std::vector<std::pair<int, std::vector<float>>> files;  // channel position, samples
    };
    // Trials are ordered by session, then trial. The second trial of session 1 has type B because
    // AddSubject gave that session the types A then B.
    const Expected expected[] = {
        {1, 1, {{1, {}}, {3, {1, 2}}}},  // EAN1 before X
        {1, 2, {{3, {3}}}},              // whole samples only
        {2, 2, {{3, {5, 6}}}},
    };
    for (size_t t = 0; t < 3; ++t) {
        const auto& got = f.Trials[t];
        EXPECT_EQ(got.Session, expected[t].session) << t;
        EXPECT_EQ(got.Condition, 1) << t;
        EXPECT_EQ(got.TrialType, expected[t].type) << t;
        ASSERT_EQ(got.Files.size(), expected[t].files.size()) << t;
        for (size_t i = 0; i < got.Files.size(); ++i) {
            EXPECT_EQ(got.Files[i].Channel, expected[t].files[i].first) << t;
            EXPECT_EQ(got.Files[i].Samples, expected[t].files[i].second) << t;
            // Channel positions are 1-based, so position 1 is EAN1; the test expects 2500 Hz for
            // it and 1000 Hz for every other channel.
            EXPECT_FLOAT_EQ(got.Files[i].Frequency, got.Files[i].Channel == 1 ? 2500.0f : 1000.0f) << t;
        }
    }
}

TEST_F(ExportTest, SubjectWithoutSessionsStillListsItsChannels) {
    AddSubject("Lea", {});
    WriteData("Lea", "X_S1_E1.sau", {1});
    EXPECT_TRUE(SubjectComplete(*snapshot_.Subject("Lea")));
    const TAnalysisFile f = TAnalysisReader(ReadFileBytes(WriteAnalysisFile(snapshot_, "Lea"))).Read();
    EXPECT_EQ(f.Channels, TNames{"X"});
    EXPECT_TRUE(f.Sessions.empty());
    EXPECT_TRUE(f.Trials.empty());
    // The exact bytes of a small file: the layout others read.
    const std::string bytes = ReadFileBytes(Path("Lea/E1Lea.adw"));
    // Each list is stored as a 32-bit little-endian count followed by its names, each ending in
    // '|'. Here that is one channel X, no sessions, one condition, the trial types A and B, and
    // then a zero count.
    const std::string expected = std::string("\x01\0\0\0X|\0\0\0\0\x01\0\0\0Cond_Exp_1|\x02\0\0\0A|B|\0\0\0\0", 37);
    EXPECT_EQ(bytes, expected);
}

TEST_F(ExportTest, CompletionCountsSessionsDone) {
    // Only the subject added with 100 counts as complete; the one added with 50 does not.
    AddSubject("Done", {{"A"}, {"B"}}, 100);
    AddSubject("Half", {{"A"}, {"B"}}, 50);
    EXPECT_TRUE(SubjectComplete(*snapshot_.Subject("Done")));
    EXPECT_FALSE(SubjectComplete(*snapshot_.Subject("Half")));
}

TEST_F(ExportTest, AnalysisExportRefusalsLeaveTheOldFile) {
    AddSubject("Paul", {{"A"}});
    WriteData("Paul", "X_S1_E1.sau", {1});
    WriteFileAtomic(Path("Paul/E1Paul.adw"), std::string("old"));
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;  // a part of it
    };
    const Case cases[] = {
        {"unknown channel", [&] { WriteData("Paul", "Y_S1_E1.sau", {1}); }, "Le canal \"Y\""},
        {"no capital S", [&] { WriteData("Paul", "y.sau", {1}); }, "aucun nom de canal"},
        {"trial type gone", [&] { snapshot_.Subjects[0].Sessions[0].TrialTypes[0] = "?"; },
         "nomme la séquence type \"?\""},
        {"slash in the experiment name", [&] { snapshot_.ExperimentName = "E1/x"; }, "contient \"/\""},
        {"folder gone", [&] { std::filesystem::rename(Dir() + "Paul", Dir() + "Paul2"); },
         "Aucun fichier de sauvegarde de données n'est présent ! (le répertoire"},
    };
    // Each case breaks one thing and expects a throw whose message contains the given text.
    for (const Case& c : cases) {
        c.arrange();
        try {
            WriteAnalysisFile(snapshot_, "Paul");
            ADD_FAILURE() << c.what;
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
        // The folder-gone case renames the folder, so the old file can only be compared while the
        // folder still exists.
        if (DirectoryExists(Dir() + "Paul")) {
            EXPECT_EQ(ReadFileBytes(Path("Paul/E1Paul.adw")), "old") << c.what;
        }
        // These lines undo each case so the next one starts from a valid subject. The rename is
        // never undone, which is why "folder gone" has to stay the last case.
        std::filesystem::remove(Dir() + "Paul/Y_S1_E1.sau");
        std::filesystem::remove(Dir() + "Paul/y.sau");
        snapshot_.ExperimentName = "E1";
        snapshot_.Subjects[0].Sessions[0].TrialTypes[0] = "A";
    }
}

TEST_F(ExportTest, NoDataFileCreatesNothing) {
    AddSubject("Vide", {{"A"}});
    try {
        WriteAnalysisFile(snapshot_, "Vide");
        ADD_FAILURE();
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "Aucun fichier de sauvegarde de données n'est présent !");
    }
    // Failing on the missing data also means no .adw was ever created in the folder.
    EXPECT_TRUE(std::filesystem::is_empty(Dir() + "Vide"));
}

TEST_F(ExportTest, CancelledAnalysisExportLeavesNoFile) {
    AddSubject("Paul", {{"A", "A"}});
    WriteData("Paul", "X_S1_E1.sau", {1});
    WriteData("Paul", "X_S1_E2.sau", {2});
    TCancelToken cancel;
    const TJobControl control(&cancel, [&](size_t done, size_t, const std::string&) {
        // Cancels as soon as the first file is reported done, so the second file is never reached.
        if (done == 1) cancel.Cancel();
    });
    EXPECT_THROW(WriteAnalysisFile(snapshot_, "Paul", control), ECancelled);
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(Dir() + "Paul")) entries += e.is_regular_file() ? 1 : 0;
    // Only the two .sau files remain, so no .adw and no other regular file was left behind.
    EXPECT_EQ(entries, 2u);
}

}  // namespace
}  // namespace pexaro
