#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/base/encoding.h"

namespace pexaro {

// Whole-file access. Every writer goes through WriteFileAtomic: a crash or a full
// disk never leaves a half-written document, stimulus or data file behind.

std::string ReadFileBytes(const std::string& path);
// Writes to a temporary file in the target's directory, flushes it, then renames it
// over the target. Throws EPexaro with a French message on failure; the target is
// then unchanged.
void WriteFileAtomic(const std::string& path, const std::string& bytes);
// The same for content produced piece by piece, so that a large file never has to
// be held whole in memory. An exception from the producer leaves the target as it was.
using TChunkWriter = std::function<void(const char* data, size_t size)>;
using TFileProducer = std::function<void(const TChunkWriter& write)>;
void WriteFileAtomic(const std::string& path, const TFileProducer& produce);

// The temporary files that an interrupted WriteFileAtomic of this path left
// behind (".name.XXXXXX" beside it), older than a minute so that another
// program's write in progress is left alone. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

// Generated sources and batch files: lines in the given code page, each ended by
// CR LF (or by LF for POSIX shell scripts).
enum class TLineEnd { CrLf, Lf };
void WriteTextLines(const std::string& path, const std::vector<std::string>& utf8Lines,
                    TCodePage page = TCodePage::Windows1252, TLineEnd end = TLineEnd::CrLf);

bool FileExists(const std::string& path);
// When a regular file was last written, in nanoseconds since the epoch; −1 when
// there is no such file. To tell whether a file made from another is older than it.
long long FileModificationNs(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the directory and its missing parents; throws EPexaro on failure.
void ForceDirectories(const std::string& path);
// These report failure by their result, since callers decide whether it matters.
bool DeleteFileIfExists(const std::string& path);
bool DeleteTree(const std::string& path);
bool RenamePath(const std::string& from, const std::string& to);

// Whether a path lies inside a directory once both are resolved (".." and links
// followed, the path's missing end taken as written): files a document names are
// touched only inside the experiment they belong to.
bool IsInsideDirectory(const std::string& path, const std::string& directory);

// Path text helpers with native separators; directory settings end with '/'.
std::string IncludeTrailingSlash(const std::string& dir);
std::string ExtractFileDir(const std::string& path);   // with the trailing '/'
std::string ExtractFileName(const std::string& path);
std::string ChangeFileExt(const std::string& path, const std::string& ext);
std::string AbsolutePath(const std::string& path);

}  // namespace pexaro

namespace pexaro {
// "file://" URL of an absolute path, with the characters a URL cannot hold escaped.
std::string FileUrl(const std::string& absolutePath);
}  // namespace pexaro

namespace pexaro {
// The system's directory for temporary files, with its final '/'.
std::string TemporaryDirectory();
}  // namespace pexaro
