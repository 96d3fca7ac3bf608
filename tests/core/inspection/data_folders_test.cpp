/*
 * Tests the helpers that list the folders an inspection browses, list the data files of one
 * folder, and shade table rows by file name. The folder tests run in the workspace fixture. They
 * write directories and files under Dir() and compare the listing that comes back. The FileSystem
 * order promises no particular order, so that result is sorted before comparing, while ByName must
 * already come back sorted. RowShades and SecondNamePart are checked on plain name lists and touch
 * no files.
 */
#include "core/inspection/data_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/base/error.h"
#include "core/base/files.h"
#include "support/workspace_test.h"

namespace pexaro {
namespace {

using test::WorkspaceTest;
using Names = std::vector<std::string>;

// Takes the vector by value, so the caller's listing stays as it was; it turns an order-free
// listing into one that can be compared.
Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

class DataFoldersTest : public WorkspaceTest {};

TEST_F(DataFoldersTest, SubjectsThenTestFoldersOfTrialTypesInDocumentOrder) {
    OpenWorkspace(FreshSettings(), CopyExperience("exp.dcm"));
    EXPECT_EQ(InspectionFolders(Root()), (Names{"S01", "S02", "Test_Repos", "Test_Perturbation"}));
}

TEST_F(DataFoldersTest, ListsTheDataFilesOfAFolderOnly) {
    // A directory whose name ends in the data extension must not be listed, so only regular files
    // count.
    ForceDirectories(Dir() + "S01/sub.sau");  // a directory is not a data file
    // The names cover an upper-case extension, a text file, a name that is just the extension
    // without a dot, and a name that is only the dotted extension; only the three files with a
    // stem and a .sau or .SAU ending are expected.
    for (const char* name : {"F_S1_E2.sau", "A_S1_E1.SAU", "notes.txt", "sau", ".sau", "E_S2_E1.sau"})
        WriteFileAtomic(Dir() + "S01/" + name, "");
    const Names byName = {"A_S1_E1.SAU", "E_S2_E1.sau", "F_S1_E2.sau"};
    EXPECT_EQ(Sorted(ListDataFiles(Dir() + "S01", TListingOrder::FileSystem)), byName);
    // The trailing slash on the folder path must give the same listing as the path without it.
    EXPECT_EQ(ListDataFiles(Dir() + "S01/", TListingOrder::ByName), byName);
}

TEST_F(DataFoldersTest, AFolderWithoutDataFilesGivesAnEmptyList) {
    ForceDirectories(Dir() + "vide");
    WriteFileAtomic(Dir() + "vide/lisezmoi.txt", "x");
    EXPECT_TRUE(ListDataFiles(Dir() + "vide", TListingOrder::FileSystem).empty());
}

TEST_F(DataFoldersTest, AMissingFolderIsSaidInFrench) {
    try {
        // Nothing named Test_Repos is created in this test, so the folder is missing under Dir().
        ListDataFiles(Dir() + "Test_Repos", TListingOrder::FileSystem);
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        EXPECT_EQ(std::string(e.what()), "Le répertoire de données \"" + Dir() + "Test_Repos\" n'existe pas.");
    }
}

TEST(RowShades, ChangeWithTheSecondPartOfTheName) {
    struct Case {
        const char* name;
        std::string part;
        int shade;
    };
    // Trace of the shades: S1→0, S1→0, S2 differs→1, S1 differs→0, S1→0, ""→1, ""→1, B→0, so the
    // shade flips each time the second name part differs from the row above. The part lies between
    // the first and second underscore, or runs up to the extension ("X_S1.sau" gives "S1"), and is
    // empty when the name has no underscore.
    const std::vector<Case> rows = {
        {"Force_S1_E1.sau", "S1", 0},  {"EMG_S1_E1.sau", "S1", 0},  {"Force_S2_E1.sau", "S2", 1},
        {"Force_S1_E2.sau", "S1", 0},  {"X_S1.sau", "S1", 0},       {"sans.sau", "", 1},
        {"autre.SAU", "", 1},          {"A_B_C.sau", "B", 0},
    };
    std::vector<std::string> names;
    for (const Case& c : rows) {
        EXPECT_EQ(SecondNamePart(c.name), c.part) << c.name;
        names.push_back(c.name);
    }
    const std::vector<int> shades = RowShades(names);
    ASSERT_EQ(shades.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shades[i], rows[i].shade) << rows[i].name;
    // An empty name list gives no shades.
    EXPECT_TRUE(RowShades({}).empty());
}

}  // namespace
}  // namespace pexaro
