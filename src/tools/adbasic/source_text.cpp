#include "tools/adbasic/source_text.h"

#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"

namespace pexaro::adbasic {

namespace {

// Line starts are kept as 32-bit offsets.
constexpr size_t kMaxFileSize = 0xFFFFFFFFu;

bool IsAscii(const std::string& bytes) {
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

}  // namespace

// The lines are counted before their starts are kept: a file of millions of
// lines gets its table at its size, never grown and copied.
TSourceText::TSourceText(std::string utf8) : text_(std::move(utf8)) {
    auto lineEnd = [this](size_t i) {
        while (i < text_.size() && text_[i] != '\r' && text_[i] != '\n') ++i;
        if (i < text_.size()) i += text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n' ? 2 : 1;
        return i;
    };
    size_t lines = 0;
    for (size_t i = 0; i < text_.size(); i = lineEnd(i)) ++lines;
    starts_.reserve(lines + 1);
    for (size_t i = 0; i < text_.size(); i = lineEnd(i)) starts_.push_back(static_cast<uint32_t>(i));
    starts_.push_back(static_cast<uint32_t>(text_.size()));
}

std::string_view TSourceText::Line(size_t i) const {
    size_t end = starts_[i + 1];
    if (end > starts_[i] && text_[end - 1] == '\n') --end;
    if (end > starts_[i] && text_[end - 1] == '\r') --end;
    return std::string_view(text_).substr(starts_[i], end - starts_[i]);
}

// A text of plain ASCII is the same in both code pages: it is kept as read,
// never copied.
std::shared_ptr<const TSourceText> DecodeSource(std::string bytes, const std::string& path, std::string& error) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    else if (!IsAscii(bytes))
        bytes = ToUtf8(bytes, TCodePage::Windows1252);
    if (bytes.size() >= kMaxFileSize) {
        error = "Fichier trop grand (4 Gio au plus) : " + path;
        return nullptr;
    }
    return std::make_shared<const TSourceText>(std::move(bytes));
}

bool StampOf(const std::string& path, TFileStamp& stamp, bool folder) {
    struct stat s;
    if (path.empty() || ::stat(path.c_str(), &s) != 0 || !(folder ? S_ISDIR(s.st_mode) : S_ISREG(s.st_mode)))
        return false;
    stamp.Device = s.st_dev;
    stamp.Inode = s.st_ino;
    stamp.Size = static_cast<uint64_t>(s.st_size);
    stamp.Modified = int64_t(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec;
    stamp.Changed = int64_t(s.st_ctim.tv_sec) * 1000000000 + s.st_ctim.tv_nsec;
    return true;
}

std::shared_ptr<const TSourceText> ReadSourceText(const std::string& path, std::string& error) {
    // A directory or a device is no source, and reading one may not even fail.
    TFileStamp stamp;
    if (!StampOf(path, stamp)) {
        error = "Fichier illisible : " + path;
        return nullptr;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const EPexaro&) {
        error = "Fichier illisible : " + path;
        return nullptr;
    }
    return DecodeSource(std::move(bytes), path, error);
}

std::shared_ptr<const TSourceText> ReadBundledText(const std::string& path, std::string& error) {
    struct TCached {
        TFileStamp Stamp;
        std::shared_ptr<const TSourceText> Text;
    };
    static std::mutex mutex;
    static std::unordered_map<std::string, TCached> cache;
    TFileStamp before;
    if (!StampOf(path, before)) {
        error = "Fichier illisible : " + path;
        return nullptr;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = cache.find(path);
        if (found != cache.end() && found->second.Stamp == before) return found->second.Text;
    }
    std::shared_ptr<const TSourceText> text = ReadSourceText(path, error);
    // A file that changed while it was read is not kept: the next run reads it again.
    TFileStamp after;
    if (text && StampOf(path, after) && after == before) {
        const std::lock_guard<std::mutex> lock(mutex);
        cache[path] = TCached{before, text};
    }
    return text;
}

}  // namespace pexaro::adbasic
