#include "core/analysis/text_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/error.h"
#include "core/base/files.h"
#include "export_fixture.h"

namespace pexaro {
namespace {

using test::ExportTest;

TEST(ExportNumber, FollowsThePattern) {
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {2, '.', "2"},                     // a whole value: no decimals, no separator
        {1.5, '.', "1.5"},
        {1.5, ',', "1,5"},                 // the locale's separator
        {0.1234567, '.', "0.123457"},      // seven decimals rounded to six
        {0.0000004, '.', "0"},             // rounds to zero
        {-0.0000004, '.', "0"},            // ... without a minus sign
        {-2.25, ',', "-2,25"},             // a negative value keeps its sign and its decimals
        {0.5, '.', "0.5"},                 // at least one integer digit
        {0.999, '.', "0.999"},
        {0.9999996, '.', "1"},             // the carry reaches the integer part
        {1234567.0, '.', "1234567"},       // no thousands separator
        {static_cast<float>(0.1), '.', "0.1"},  // a single's binary error is below the sixth decimal
        {1e20, '.', "100000000000000000000"},
        {-3e15, '.', "-3000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), '.', "NAN"},
        {-std::numeric_limits<double>::infinity(), '.', "-INF"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExportNumber(c.value, c.separator), c.text) << c.value;
}

TEST(TextExportPath, ReplacesTheLastThreeCharacters) {
    EXPECT_EQ(TextExportPath("/d/X_S1_E1.sau"), "/d/X_S1_E1.txt");
    EXPECT_EQ(TextExportPath("/d/X_S1_E1.SAU"), "/d/X_S1_E1.txt");
}

TEST_F(ExportTest, TextFileHasOneLinePerSampleWithItsTime) {
    std::vector<float> thousand(1000, 0.25f);
    thousand[0] = 1.5f;
    WriteData("S01", "X_S1_E1.sau", thousand);    // step 10 under FEG 10000: 1000 Hz
    WriteData("S01", "EAN10_S1_E1.sau", {1, 2, 3});  // step 5: 2000 Hz, not EAN1's 2500
    WriteData("S01", "EAN1_S1_E1.sau", {});
    ExportFilesToText("S01", {"X_S1_E1.sau", "EAN10_S1_E1.sau", "EAN1_S1_E1.sau"}, snapshot_, TNumberFormat());
    const std::string x = ReadFileBytes(Path("S01/X_S1_E1.txt"));
    EXPECT_EQ(x.substr(0, 17), "1.5;0\r\n0.25;0.001");
    EXPECT_EQ(std::count(x.begin(), x.end(), '\n'), 1000);
    EXPECT_NE(x.find("\r\n0.25;0.999\r\n"), std::string::npos);
    EXPECT_EQ(x.substr(x.size() - 12), "0.25;0.999\r\n");
    EXPECT_EQ(ReadFileBytes(Path("S01/EAN10_S1_E1.txt")), "1;0\r\n2;0.0005\r\n3;0.001\r\n");
    EXPECT_EQ(ReadFileBytes(Path("S01/EAN1_S1_E1.txt")), "");
}

TEST_F(ExportTest, TextExportRefusesWhatItCannotDoAndLeavesNoFile) {
    WriteData("S01", "Y_S1_E1.sau", {1});
    struct Case {
        const char* file;
        const char* message;  // a part of it
    };
    const Case cases[] = {
        {"Y_S1_E1.sau", "le canal \"Y\" est inconnu"},      // a channel not in the table
        {"X_S1_E2.sau", "Impossible d'ouvrir le fichier"},  // a file that is not there
    };
    for (const Case& c : cases) {
        try {
            ExportFileToText("S01", c.file, snapshot_, TNumberFormat());
            ADD_FAILURE() << c.file;
        } catch (const EPexaro& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Nothing under a final name, and no temporary left.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(Dir() + "S01")) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"Y_S1_E1.sau"});
}

TEST_F(ExportTest, CancelKeepsCompleteFilesOnly) {
    WriteData("S01", "X_S1_E1.sau", std::vector<float>(10, 1.0f));
    WriteData("S01", "X_S1_E2.sau", std::vector<float>(200000, 1.0f));  // more than one block
    TCancelToken cancel;
    const TJobControl control(&cancel, [&](size_t done, size_t, const std::string&) {
        if (done == 1) cancel.Cancel();  // while the second file is on its way
    });
    EXPECT_THROW(ExportFilesToText("S01", {"X_S1_E1.sau", "X_S1_E2.sau"}, snapshot_, TNumberFormat(), control),
                 ECancelled);
    EXPECT_TRUE(FileExists(Path("S01/X_S1_E1.txt")));
    EXPECT_FALSE(FileExists(Path("S01/X_S1_E2.txt")));
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(Dir() + "S01")) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 3u);
}

}  // namespace
}  // namespace pexaro
