/*
 * File helpers on POSIX calls and std::filesystem. WriteFileAtomic fills a temporary
 * ".name.XXXXXX" beside the target through a chunk callback, syncs it, gives it the target's
 * permissions and renames it over the target. The byte and text-line writers go through it, and
 * RemoveStaleTemporaries removes leftovers with the same name pattern. The path helpers split
 * strings at '/'.
 */
#include "core/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/error.h"

namespace fs = std::filesystem;

namespace pexaro {

std::string ReadFileBytes(const std::string& path) {
    // Opened at the end so that tellg gives the size for a single read. An empty file gives an
    // empty string.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw EPexaro("Impossible d'ouvrir le fichier \"" + path + "\".");
    // One read sized to the file: documents reach tens of megabytes.
    const std::streamoff size = in.tellg();
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    in.seekg(0);
    if (size > 0 && !in.read(bytes.data(), size))
        throw EPexaro("Erreur de lecture du fichier \"" + path + "\".");
    return bytes;
}

void WriteFileAtomic(const std::string& target, const TFileProducer& produce) {
    // A link stays a link: the file it points to is the one replaced.
    std::error_code linkError;
    std::string path = target;
    // Without this, the rename would replace the link itself with a regular file.
    if (fs::is_symlink(target, linkError)) {
        fs::path resolved = fs::weakly_canonical(target, linkError);
        if (!linkError && !resolved.empty()) path = resolved.string();
    }
    std::string dir = ExtractFileDir(path);
    // The temporary sits in the target's directory so that the final rename stays on one file
    // system and replaces the target in one step.
    std::string tmpl = (dir.empty() ? std::string("./") : dir) + "." + ExtractFileName(path) + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        throw EPexaro("Impossible d'écrire le fichier \"" + path + "\" : " + SystemErrorText(errno) + ".");
    std::string tmp(name.data());

    int savedErrno = 0;
    const TChunkWriter write = [fd, &savedErrno](const char* p, size_t left) {
        // Loops over short writes and retries on EINTR, and a write of zero bytes counts as a full
        // disk. After the first failure, later chunks are dropped; the error is thrown only after
        // the producer returns.
        while (left > 0 && savedErrno == 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                savedErrno = n < 0 ? errno : ENOSPC;
                break;
            }
            p += n;
            left -= static_cast<size_t>(n);
        }
    };
    // An exception from the producer closes and deletes the temporary and propagates, and the
    // target is not touched.
    try {
        produce(write);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    if (savedErrno == 0 && ::fsync(fd) != 0) savedErrno = errno;
    // mkstemp creates 0600; a document must keep the usual permissions of its directory.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    // umask can only be read by setting it, hence the set-and-restore above. An existing target
    // keeps its permission bits, and a new one gets 0666 less the umask, so 0644 under umask 022.
    mode_t mode = (::stat(path.c_str(), &st) == 0) ? (st.st_mode & 07777) : (0666 & ~mask);
    ::fchmod(fd, mode);
    if (::close(fd) != 0 && savedErrno == 0) savedErrno = errno;
    // Skipped once any earlier step failed, in which case the temporary is removed instead.
    if (savedErrno == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) savedErrno = errno;
    if (savedErrno != 0) {
        ::unlink(tmp.c_str());
        throw EPexaro("Impossible d'écrire le fichier \"" + path + "\" : " + SystemErrorText(savedErrno) + ".");
    }
}

int RemoveStaleTemporaries(const std::string& path) {
    const std::string dir = ExtractFileDir(path).empty() ? std::string("./") : ExtractFileDir(path);
    const std::string prefix = "." + ExtractFileName(path) + ".";
    // Files changed within the last minute are spared, since they may belong to a write still in
    // progress.
    const auto limit = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        // mkstemp's six characters are letters and digits.
        if (!std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        std::error_code statError;
        // Skips non-regular entries, recent ones and any whose status cannot be read. A listing
        // error simply ends the loop.
        if (!it->is_regular_file(statError) || it->last_write_time(statError) > limit || statError) continue;
        if (fs::remove(it->path(), statError)) ++removed;
    }
    return removed;
}

void WriteFileAtomic(const std::string& path, const std::string& bytes) {
    WriteFileAtomic(path, [&bytes](const TChunkWriter& write) { write(bytes.data(), bytes.size()); });
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& utf8Lines, TCodePage page,
                    TLineEnd end) {
    // Every line, the last included, gets the line end. Characters the page lacks become '?', and
    // an empty list writes an empty file.
    const char* eol = end == TLineEnd::CrLf ? "\r\n" : "\n";
    std::string text;
    for (const auto& line : utf8Lines) {
        text += line;
        text += eol;
    }
    WriteFileAtomic(path, FromUtf8(text, page));
}

bool IsInsideDirectory(const std::string& path, const std::string& directory) {
    std::error_code ec;
    const fs::path dir = fs::weakly_canonical(fs::absolute(directory, ec), ec);
    if (ec || dir.empty()) return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    // With directory /a/b, path /a/b/c gives "c" and true, /a/bc gives "../bc" and false, and /a/b
    // itself gives "." and false.
    const fs::path relative = target.lexically_relative(dir);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

long long FileModificationNs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // Returns -1 when the path is missing or not a regular file.
    return static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void ForceDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error is ignored if the directory exists anyway, for instance when another process
    // created it meanwhile.
    if (ec && !DirectoryExists(path))
        throw EPexaro("Impossible de créer le répertoire \"" + path + "\" : " + SystemErrorText(ec.value()) + ".");
}

bool DeleteFileIfExists(const std::string& path) {
    std::error_code ec;
    // Returns true without removing anything when the path is neither a regular file nor a link. A
    // dangling link is removed, since is_symlink does not follow it.
    if (!fs::is_regular_file(path, ec) && !fs::is_symlink(path, ec)) return true;
    return fs::remove(path, ec) && !ec;
}

bool DeleteTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    return !ec;
}

bool RenamePath(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

std::string IncludeTrailingSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

std::string ExtractFileDir(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // Keeps the trailing slash: "/a/b.sau" gives "/a/", and a path without a slash gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    std::string name = ExtractFileName(path);
    size_t dot = name.find_last_of('.');
    // The dot is sought in the name only, so "/a.d/file" gets ext appended whole. ext carries its
    // own dot: "x.sau" with ".txt" gives "x.txt".
    std::string stem = dot == std::string::npos ? path : path.substr(0, path.size() - (name.size() - dot));
    return stem + ext;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    // On error the path comes back unchanged.
    return ec ? path : p.lexically_normal().string();
}

}  // namespace pexaro

namespace pexaro {

std::string FileUrl(const std::string& absolutePath) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (char ch : absolutePath) {
        auto c = static_cast<unsigned char>(ch);
        // Every other byte is percent-encoded on its own: a space gives "%20" and "é" gives
        // "%C3%A9".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            url += ch;
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace pexaro

namespace pexaro {

std::string TemporaryDirectory() {
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec);
    // Falls back to "/tmp" on error, and the result always ends with a slash.
    return IncludeTrailingSlash(ec ? std::string("/tmp") : dir.string());
}

}  // namespace pexaro
