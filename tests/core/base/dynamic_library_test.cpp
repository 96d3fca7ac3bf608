/*
 * Tests TDynamicLibrary against a test plug-in whose path is the build-defined PEXARO_TEST_PLUGIN.
 * The plug-in's PexaroTestCount returns 1 on the first call after a load and one more on each
 * later call. When the count restarts at 1, the library was really unloaded and loaded afresh;
 * when it continues, the same loaded copy is still in use. The tests cover symbol look-up,
 * unloading on destruction, move construction and move assignment, explicit Unload, and French
 * load errors.
 */
#include "core/base/dynamic_library.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/base/files.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

using Answer = int (*)();

const std::string kPlugin = PEXARO_TEST_PLUGIN;

TEST(DynamicLibraryTest, ExportsAreFoundAndCalled) {
    TDynamicLibrary lib(kPlugin);
    ASSERT_TRUE(lib.Loaded());
    auto answer = lib.Function<Answer>("PexaroTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
}

TEST(DynamicLibraryTest, AMissingExportIsNull) {
    TDynamicLibrary lib(kPlugin);
    EXPECT_EQ(lib.Symbol("LancerIHM"), nullptr);
    EXPECT_EQ(lib.Function<Answer>("EVENT"), nullptr);
    // A failed look-up must not leave state behind that spoils the next, successful one.
    EXPECT_NE(lib.Symbol("PexaroTestAnswer"), nullptr) << "a failed look-up must not spoil the next one";
}

TEST(DynamicLibraryTest, TheLibraryIsUnloadedWhenItsObjectGoes) {
    {
        TDynamicLibrary lib(kPlugin);
        auto count = lib.Function<Answer>("PexaroTestCount");
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(count(), 2);
    }
    TDynamicLibrary again(kPlugin);
    // The count restarting at 1 shows that destroying lib unloaded the plug-in.
    EXPECT_EQ(again.Function<Answer>("PexaroTestCount")(), 1);
}

TEST(DynamicLibraryTest, MovingHandsTheLibraryOverWithoutUnloadingIt) {
    TDynamicLibrary first(kPlugin);
    EXPECT_EQ(first.Function<Answer>("PexaroTestCount")(), 1);
    TDynamicLibrary second(std::move(first));
    EXPECT_FALSE(first.Loaded());
    EXPECT_EQ(first.Symbol("PexaroTestCount"), nullptr);
    // The count goes on to 2 and later 3, so moving passes on the same loaded library instead of
    // reloading it, while the moved-from object stops resolving symbols.
    EXPECT_EQ(second.Function<Answer>("PexaroTestCount")(), 2);

    TDynamicLibrary third;
    EXPECT_FALSE(third.Loaded());
    third = std::move(second);
    EXPECT_FALSE(second.Loaded());
    EXPECT_EQ(third.Function<Answer>("PexaroTestCount")(), 3);

    third.Unload();
    EXPECT_FALSE(third.Loaded());
    EXPECT_EQ(third.Symbol("PexaroTestCount"), nullptr);
    TDynamicLibrary fresh(kPlugin);
    EXPECT_EQ(fresh.Function<Answer>("PexaroTestCount")(), 1);
}

TEST(DynamicLibraryTest, AssigningOverALoadedLibraryUnloadsIt) {
    TDynamicLibrary target(kPlugin);
    EXPECT_EQ(target.Function<Answer>("PexaroTestCount")(), 1);
    // Move-assigning an empty object must unload the plug-in the target held, as the fresh count
    // of 1 then shows.
    target = TDynamicLibrary();
    EXPECT_FALSE(target.Loaded());
    TDynamicLibrary fresh(kPlugin);
    EXPECT_EQ(fresh.Function<Answer>("PexaroTestCount")(), 1);
}

using DynamicLibraryFileTest = test::TempDirTest;

TEST_F(DynamicLibraryFileTest, AMissingOrBrokenLibraryThrowsInFrench) {
    // A file holding plain text cannot be loaded, so it exercises the broken-library path next to
    // the absent one.
    WriteFileAtomic(Path("ST1.so"), "not an ELF file");
    for (const std::string& path : {Path("Absent.so"), Path("ST1.so")}) {
        try {
            TDynamicLibrary lib(path);
            FAIL() << "loaded " << path;
        } catch (const EPexaro& e) {
            // rfind with position 0 only matches at the start, so this checks that the message
            // begins with the prefix quoting the path.
            EXPECT_EQ(std::string(e.what()).rfind("Impossible de charger la bibliothèque \"" + path + "\" : ", 0), 0u)
                << e.what();
        }
    }
}

// A plug-in is named by its file; a bare name must not pick a system library of that name.
TEST(DynamicLibraryTest, ABareNameIsNotSearchedInTheSystemDirectories) {
    // Loading by a bare name must throw instead of letting the loader's search path find a system
    // library.
    EXPECT_THROW(TDynamicLibrary("libm.so.6"), EPexaro);
}

TEST(DynamicLibraryTest, SuffixIsThePlatformOne) {
    EXPECT_STREQ(kSharedLibrarySuffix, ".so");
}

}  // namespace
}  // namespace pexaro
