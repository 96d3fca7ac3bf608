/*
 * Exercises the file helpers: atomic whole-file writes, reading, encoded line output, directory
 * creation and deletion, renaming, path splitting and rewriting, file URLs, directory containment
 * and cleanup of temporaries left by interrupted saves. Most tests use the TempDirTest fixture and
 * pass names through its Path(). Comparing Entries() with the expected listing shows that nothing
 * beside the target was left behind. Error tests check the French text carried by EPexaro. The
 * full-disk case runs in a child process under EXPECT_EXIT, so its file-size limit never reaches
 * the rest of the run.
 */
#include "core/base/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "core/base/error.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

using FilesTest = test::TempDirTest;

// Runs in a child process: exits 0 when the write reports the failure.
[[noreturn]] void WriteBeyondFileSizeLimit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ was ignored just before, so crossing the limit makes the write fail with an error
    // instead of killing the process. With both limits at 4096 bytes, the 100000-byte write must
    // fail part way.
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        WriteFileAtomic(path, std::string(100000, 'x'));
    } catch (const EPexaro&) {
        // Exit code 0 means WriteFileAtomic turned the failed write into an EPexaro.
        std::exit(0);
    }
    // Reaching this line means the oversized write reported success, which the parent sees as exit
    // code 1.
    std::exit(1);
}

TEST_F(FilesTest, WriteFileAtomicCreatesThenReplacesWithoutLeavingTemporaryFiles) {
    const std::string path = Path("doc.dcm");
    // The length argument keeps the embedded NUL; a bare literal would stop at it. The later empty
    // write must still leave an empty file, not remove it.
    WriteFileAtomic(path, std::string("first\0bytes", 11));
    EXPECT_EQ(ReadFileBytes(path), std::string("first\0bytes", 11));
    WriteFileAtomic(path, "second");
    EXPECT_EQ(ReadFileBytes(path), "second");
    WriteFileAtomic(path, "");
    EXPECT_EQ(ReadFileBytes(path), "");
    // After three replacements, only the document is listed, so no temporary file remains.
    EXPECT_EQ(Entries(), std::vector<std::string>{"doc.dcm"});
}

TEST_F(FilesTest, WriteFileAtomicKeepsThePermissionsOfTheFileItReplaces) {
    const std::string path = Path("data.txt");
    WriteFileAtomic(path, "a");
    // The mode set here on the existing file must carry over to the file that replaces it.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileAtomic(path, "b");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FilesTest, WriteFileAtomicGivesANewFileTheUsualPermissionsNotThoseOfATemporaryFile) {
    // The mask is set only around the write and restored at once. A new file is expected at 0666
    // without the 022 bits, which is 0644.
    const mode_t mask = ::umask(022);
    WriteFileAtomic(Path("new.txt"), "a");
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(Path("new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FilesTest, WriteFileAtomicIntoAMissingDirectoryThrowsAndCreatesNothing) {
    const std::string path = Path("missing/doc.dcm");
    try {
        WriteFileAtomic(path, "x");
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        // The message must name the path in quotes. The empty listing after it shows that nothing
        // was created in the scratch directory either.
        EXPECT_NE(std::string(e.what()).find("Impossible d'écrire le fichier \"" + path + "\""), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(FilesTest, WriteFileAtomicOverADirectoryThrowsAndRemovesItsTemporaryFile) {
    ForceDirectories(Path("taken"));
    // The target name is an existing directory, so the write must fail. The directory must
    // survive, and the listing shows that no temporary file was left beside it.
    EXPECT_THROW(WriteFileAtomic(Path("taken"), "x"), EPexaro);
    EXPECT_TRUE(DirectoryExists(Path("taken")));
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

// A full disk, simulated by a file-size limit in a child process: the write fails half
// way, and the document that was there must still be whole.
TEST_F(FilesTest, WriteFileAtomicThatFailsHalfWayLeavesTheTargetUnchanged) {
    const std::string path = Path("doc.dcm");
    WriteFileAtomic(path, "the saved document");
    // The limit applies only in the forked child. The parent then reads the old content, showing
    // that the failed write never replaced the target.
    EXPECT_EXIT(WriteBeyondFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFileBytes(path), "the saved document");
    EXPECT_EQ(Entries(), std::vector<std::string>{"doc.dcm"});
}

TEST_F(FilesTest, ReadFileBytesOfAMissingFileThrowsInFrench) {
    try {
        ReadFileBytes(Path("absent.dcm"));
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        // The whole message is compared, trailing period included.
        EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier \"" + Path("absent.dcm") + "\".");
    }
}

struct TLinesCase {
    const char* name;
    std::vector<std::string> lines;
    TCodePage page;
    TLineEnd end;
    std::string bytes;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TLinesCase& c, std::ostream* os) { *os << c.name; }

class WriteTextLinesTest : public test::TempDirTest, public ::testing::WithParamInterface<TLinesCase> {};

// Every line gets its end, the last one too. An empty line gives just the end, and no lines give
// an empty file.
TEST_P(WriteTextLinesTest, WritesEncodedLinesEachWithItsEnd) {
    WriteTextLines(Path("out.bas"), GetParam().lines, GetParam().page, GetParam().end);
    EXPECT_EQ(ReadFileBytes(Path("out.bas")), GetParam().bytes);
}

// In the latin1 case, € has no byte and becomes "?" while é maps to 0xE9, so the question mark is
// the default policy here too.
INSTANTIATE_TEST_SUITE_P(
    Lines, WriteTextLinesTest,
    ::testing::Values(
        TLinesCase{"generated_source", {"' Durée : 5 €", "", "END"}, TCodePage::Windows1252, TLineEnd::CrLf,
                   "' Dur\xE9" "e : 5 \x80\r\n\r\nEND\r\n"},
        TLinesCase{"unmappable_as_question_mark", {"Ω"}, TCodePage::Windows1252, TLineEnd::CrLf, "?\r\n"},
        TLinesCase{"shell_script", {"#!/bin/sh", "rm -f *.BAS"}, TCodePage::Utf8, TLineEnd::Lf,
                   "#!/bin/sh\nrm -f *.BAS\n"},
        TLinesCase{"latin1", {"€é"}, TCodePage::Latin1, TLineEnd::CrLf, "?\xE9\r\n"},
        TLinesCase{"no_lines", {}, TCodePage::Windows1252, TLineEnd::CrLf, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// With page and line end omitted, the output uses Windows-1252 and CR LF.
TEST_F(FilesTest, WriteTextLinesDefaultsToWindows1252AndCrLf) {
    WriteTextLines(Path("out.bas"), {"é"});
    EXPECT_EQ(ReadFileBytes(Path("out.bas")), "\xE9\r\n");
}

TEST_F(FilesTest, ForceDirectoriesCreatesParentsAndAcceptsExistingDirectories) {
    // A trailing slash is accepted. Calling again on the same directory, or on one of its parents,
    // must not throw.
    const std::string deep = Path("a/b/c/");
    ForceDirectories(deep);
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_NO_THROW(ForceDirectories(deep));
    EXPECT_NO_THROW(ForceDirectories(Path("a/b")));
}

TEST_F(FilesTest, ForceDirectoriesThroughAFileThrowsInFrench) {
    WriteFileAtomic(Path("file"), "x");
    try {
        // One component of the path is a regular file, so the directory cannot be created.
        ForceDirectories(Path("file/sub"));
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        EXPECT_NE(std::string(e.what()).find("Impossible de créer le répertoire \"" + Path("file/sub") + "\""),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(FilesTest, DeleteTreeRemovesEverythingAndAcceptsAMissingPath) {
    ForceDirectories(Path("BinSources/sub"));
    WriteFileAtomic(Path("BinSources/sub/a.bas"), "x");
    WriteFileAtomic(Path("BinSources/b.bas"), "y");
    EXPECT_TRUE(DeleteTree(Path("BinSources")));
    EXPECT_FALSE(DirectoryExists(Path("BinSources")));
    // A path that is already gone still counts as success.
    EXPECT_TRUE(DeleteTree(Path("BinSources")));
}

TEST_F(FilesTest, DeleteFileIfExists) {
    WriteFileAtomic(Path("a.txt"), "x");
    EXPECT_TRUE(DeleteFileIfExists(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("a.txt")));
    // Deleting a file that is already gone also returns true.
    EXPECT_TRUE(DeleteFileIfExists(Path("a.txt")));
}

TEST_F(FilesTest, RenamePathMovesFilesAndDirectoriesAndReportsFailure) {
    WriteFileAtomic(Path("a.txt"), "x");
    EXPECT_TRUE(RenamePath(Path("a.txt"), Path("b.txt")));
    EXPECT_FALSE(FileExists(Path("a.txt")));
    EXPECT_EQ(ReadFileBytes(Path("b.txt")), "x");
    ForceDirectories(Path("d1"));
    EXPECT_TRUE(RenamePath(Path("d1"), Path("d2")));
    EXPECT_TRUE(DirectoryExists(Path("d2")));
    // Failure is reported as false, not as an exception, both for a missing source and for a
    // missing destination directory. The source then stays where it was.
    EXPECT_FALSE(RenamePath(Path("absent"), Path("c.txt")));
    EXPECT_FALSE(RenamePath(Path("b.txt"), Path("nowhere/c.txt")));
    EXPECT_TRUE(FileExists(Path("b.txt")));
}

TEST_F(FilesTest, FileAndDirectoryExistDoNotConfuseTheTwo) {
    WriteFileAtomic(Path("f"), "x");
    EXPECT_TRUE(FileExists(Path("f")));
    EXPECT_FALSE(DirectoryExists(Path("f")));
    // Dir() is the scratch directory itself, which must count as a directory and not as a file.
    EXPECT_TRUE(DirectoryExists(Dir()));
    EXPECT_FALSE(FileExists(Dir()));
    EXPECT_FALSE(FileExists(Path("absent")));
}

struct TPathCase {
    const char* path;
    const char* dir;
    const char* name;
};

class PathPartsTest : public ::testing::TestWithParam<TPathCase> {};

// The directory part keeps its trailing slash and is empty when the path has no slash. A dot
// inside a directory name, as in "a.d/", plays no part.
TEST_P(PathPartsTest, SplitsDirectoryWithItsSlashAndName) {
    EXPECT_EQ(ExtractFileDir(GetParam().path), GetParam().dir);
    EXPECT_EQ(ExtractFileName(GetParam().path), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathPartsTest,
                         ::testing::Values(TPathCase{"/home/u/MANIPS2/essai.dcm", "/home/u/MANIPS2/", "essai.dcm"},
                                           TPathCase{"essai.dcm", "", "essai.dcm"},
                                           TPathCase{"/essai.dcm", "/", "essai.dcm"},
                                           TPathCase{"/home/u/", "/home/u/", ""},
                                           TPathCase{"a.d/b", "a.d/", "b"}));

struct TExtCase {
    const char* path;
    const char* ext;
    const char* result;
};

class ChangeFileExtTest : public ::testing::TestWithParam<TExtCase> {};

// Only the last extension of the name is replaced. A dot in a directory ("/m.d/essai") is not an
// extension, so the new one is appended, and an empty extension removes the old one.
TEST_P(ChangeFileExtTest, ReplacesOnlyTheLastExtensionOfTheName) {
    EXPECT_EQ(ChangeFileExt(GetParam().path, GetParam().ext), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Paths, ChangeFileExtTest,
                         ::testing::Values(TExtCase{"/m/essai.dcm", ".xml", "/m/essai.xml"},
                                           TExtCase{"/m/Process1.BAS", ".T91", "/m/Process1.T91"},
                                           TExtCase{"/m/archive.tar.gz", ".zip", "/m/archive.tar.zip"},
                                           TExtCase{"/m.d/essai", ".dcm", "/m.d/essai.dcm"},
                                           TExtCase{"essai.dcm", "", "essai"}));

TEST(PathTextTest, IncludeTrailingSlashAddsOneOnlyWhenMissing) {
    EXPECT_EQ(IncludeTrailingSlash("/opt/pexaro"), "/opt/pexaro/");
    EXPECT_EQ(IncludeTrailingSlash("/opt/pexaro/"), "/opt/pexaro/");
    // The root already ends in a slash and stays "/".
    EXPECT_EQ(IncludeTrailingSlash("/"), "/");
}

TEST(PathTextTest, AbsolutePathNormalisesAndResolvesRelativePaths) {
    // "." and ".." are resolved lexically and a trailing slash is kept. A relative path is taken
    // from the current directory, so "x/../y" ends as cwd/y.
    EXPECT_EQ(AbsolutePath("/a/./b/../c"), "/a/c");
    EXPECT_EQ(AbsolutePath("/a/b/"), "/a/b/");
    EXPECT_EQ(AbsolutePath("x/../y"), (std::filesystem::current_path() / "y").string());
}

struct TUrlCase {
    const char* path;
    const char* url;
};

class FileUrlTest : public ::testing::TestWithParam<TUrlCase> {};

// Blanks, '#', '?', '%', '&' and each UTF-8 byte of a non-ASCII character are percent-encoded, so
// é's two bytes give %C3%A9. Path slashes and '_', '-', '~', '.' stay as they are.
TEST_P(FileUrlTest, EscapesWhatAUrlCannotHold) {
    EXPECT_EQ(FileUrl(GetParam().path), GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileUrlTest,
    ::testing::Values(TUrlCase{"/opt/pexaro/Aide/index.html", "file:///opt/pexaro/Aide/index.html"},
                      TUrlCase{"/home/u/Mes essais/résumé.xml", "file:///home/u/Mes%20essais/r%C3%A9sum%C3%A9.xml"},
                      TUrlCase{"/a/#1?x%&.txt", "file:///a/%231%3Fx%25%26.txt"},
                      TUrlCase{"/a/b_c-d~e.f", "file:///a/b_c-d~e.f"}));


// Writing through a symbolic link must replace the content of the linked file and leave the link a
// link, not turn it into a regular file.
TEST_F(FilesTest, WriteFileAtomicThroughALinkReplacesTheLinkedFile) {
    WriteFileAtomic(Path("real.dcm"), "old");
    std::filesystem::create_symlink(Path("real.dcm"), Path("link.dcm"));
    WriteFileAtomic(Path("link.dcm"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.dcm")));
    EXPECT_EQ(ReadFileBytes(Path("real.dcm")), "new");
}

}  // namespace
}  // namespace pexaro

namespace pexaro {
namespace {

// Resolved before compared: ".." and links cannot lead out, and a sibling whose
// name begins like the directory's is not inside it.
TEST_F(FilesTest, InsideADirectoryIsDecidedOnResolvedPaths) {
    // "manip2" is a sibling whose name begins like "manip", and "lien.dat" inside manip links to a
    // file outside it.
    ForceDirectories(Path("manip/Stimuli"));
    ForceDirectories(Path("manip2"));
    WriteFileAtomic(Path("dehors.dat"), "x");
    std::filesystem::create_symlink(Path("dehors.dat"), Path("manip/lien.dat"));
    const std::string manip = Path("manip/");
    struct TCase {
        std::string path;
        bool inside;
    };
    // A path that does not exist yet can still be inside. The directory itself, named without its
    // slash, is not inside.
    const TCase cases[] = {
        {Path("manip/Stimuli/a.dat"), true},     {Path("manip/nouveau/b.dat"), true},
        {Path("manip/../dehors.dat"), false},    {Path("manip/Stimuli/../../dehors.dat"), false},
        {Path("manip/lien.dat"), false},         {Path("manip2/a.dat"), false},
        {Path("manip"), false},                  {"/etc/passwd", false},
    };
    for (const TCase& c : cases) EXPECT_EQ(IsInsideDirectory(c.path, manip), c.inside) << c.path;
}

}  // namespace
}  // namespace pexaro

namespace pexaro {
namespace {

// What a killed save left beside a document goes at the next one; a temporary
// file of another name, or one too recent to be abandoned, stays.
TEST_F(FilesTest, StaleTemporariesOfAFileAreRemoved) {
    // Five files are backdated by an hour. The two named ".demo.dcm." plus six characters must go,
    // while a five-character suffix, another document's name, a name without the leading dot and a
    // fresh file must all stay.
    const std::string doc = Path("demo.dcm");
    WriteFileAtomic(doc, "v1");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {".demo.dcm.Ab12Cd", ".demo.dcm.zz99ZZ", ".autre.dcm.Ab12Cd", ".demo.dcm.court", "demo.dcm.bak"}) {
        WriteFileAtomic(Path(name), "x");
        // The time is set after the write, because the write itself would give the file the
        // current time.
        std::filesystem::last_write_time(Path(name), old);
    }
    WriteFileAtomic(Path(".demo.dcm.Recent"), "en cours");
    // The return value is the number of files removed.
    EXPECT_EQ(RemoveStaleTemporaries(doc), 2);
    EXPECT_FALSE(FileExists(Path(".demo.dcm.Ab12Cd")));
    EXPECT_FALSE(FileExists(Path(".demo.dcm.zz99ZZ")));
    for (const char* kept : {".autre.dcm.Ab12Cd", ".demo.dcm.court", "demo.dcm.bak", ".demo.dcm.Recent", "demo.dcm"})
        EXPECT_TRUE(FileExists(Path(kept))) << kept;
}

}  // namespace
}  // namespace pexaro
