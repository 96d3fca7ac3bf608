#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pexaro::adbasic {

// A file's text, kept once, whole, in UTF-8; its lines are views into it.
class TSourceText {
public:
    // `utf8` ends its lines with LF, CR LF or CR.
    explicit TSourceText(std::string utf8);
    size_t LineCount() const { return starts_.size() - 1; }
    // Line i (0-based), as written, without its end.
    std::string_view Line(size_t i) const;

private:
    std::string text_;
    std::vector<uint32_t> starts_;  // where each line starts, then the end of the text
};

// A source's bytes as the compiler reads them: Windows-1252, as the generator
// writes them, unless a UTF-8 mark says otherwise. Null, with a French message
// naming `path` in `error`, when the text is too large.
std::shared_ptr<const TSourceText> DecodeSource(std::string bytes, const std::string& path, std::string& error);

// A file read and decoded; null, with a French message in `error`, when it is no
// readable file.
std::shared_ptr<const TSourceText> ReadSourceText(const std::string& path, std::string& error);

// The same for a bundled declaration file, read once per process and again only
// when it changes (another inode, size, modification or change time): a fuzzer
// or a batch compiles thousands of programs in one process, each reading the
// same files.
std::shared_ptr<const TSourceText> ReadBundledText(const std::string& path, std::string& error);

// What tells one state of a file from another; false when `path` is no regular
// file (or, with `folder`, no directory).
struct TFileStamp {
    uint64_t Device = 0, Inode = 0, Size = 0;
    int64_t Modified = 0, Changed = 0;  // nanoseconds
    bool operator==(const TFileStamp& o) const {
        return Device == o.Device && Inode == o.Inode && Size == o.Size && Modified == o.Modified &&
               Changed == o.Changed;
    }
};
bool StampOf(const std::string& path, TFileStamp& stamp, bool folder = false);

}  // namespace pexaro::adbasic
