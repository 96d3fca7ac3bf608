/*
 * Checks that ListFunctions names each .so file of a directory by its stem, skipping other
 * suffixes, directories and a bare ".so", and yields nothing for a directory that does not exist.
 */
#include "core/functions/library.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/files.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

using LibraryTest = test::TempDirTest;

TEST_F(LibraryTest, ListsThePluginsByNameWithoutTheirSuffix) {
    for (const char* file : {"Seuil.so", "FinEssai.so", "notes.txt", "Seuil.inf", ".so"}) WriteFileAtomic(Path(file), "x");
    ForceDirectories(Path("Dossier.so"));  // a directory is not a plug-in
    std::vector<std::string> names = ListFunctions(Dir());
    // Sorted first, because the listing order is not part of what is checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"FinEssai", "Seuil"}));
    EXPECT_TRUE(ListFunctions(Path("absent")).empty());
}

}  // namespace
}  // namespace pexaro
