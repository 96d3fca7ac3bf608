#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pexaro::adbasic {

// A place in the sources: the file (index in TSourceSet), its 1-based line, and
// the rank of the line in the preprocessed program, which orders the messages
// as a reader meets them across include files.
struct TLocation {
    int File = -1;
    int Line = 0;
    int Rank = 0;
};

// A file's text is kept once, whole; its lines are views into it.
class TSourceFile {
public:
    TSourceFile() = default;
    // `utf8` ends its lines with LF, CR LF or CR.
    TSourceFile(std::string path, std::string utf8, bool system);
    std::string Path;
    bool System = false;  // one of the bundled declaration files
    size_t LineCount() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    // Line i (0-based), as written, without its end.
    std::string_view Line(size_t i) const;

private:
    std::string text_;
    std::vector<uint32_t> starts_;  // where each line starts, then the end of the text
};

class TSourceSet {
public:
    int Add(TSourceFile file);
    const TSourceFile& File(int index) const { return files_[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(files_.size()); }
    // The line as written, blanks around it removed; empty outside the files.
    std::string LineText(const TLocation& at) const;

private:
    std::vector<TSourceFile> files_;
};

// One line of the error file: file, line, offending text, French message.
struct TDiagnostic {
    std::string File;
    int Line = 0;
    std::string Text;
    std::string Message;
    int Rank = 0;
};

class TDiagnostics {
public:
    explicit TDiagnostics(const TSourceSet& sources) : sources_(sources) {}
    // The offending text is the source line where the error is.
    void Error(const TLocation& at, const std::string& message);
    void Error(const TLocation& at, const std::string& text, const std::string& message);
    bool Empty() const { return count_ == 0; }
    // In the order of the program's lines, then of discovery; at most kLimit.
    std::vector<TDiagnostic> Sorted() const;

    static constexpr size_t kLimit = 200;

private:
    // Only the first kLimit messages are ever shown: a program with an error on
    // each of its million lines must not keep them all, nor compare each new one
    // with every other.
    void Prune();

    const TSourceSet& sources_;
    std::vector<TDiagnostic> items_;
    size_t count_ = 0;
};

}  // namespace pexaro::adbasic
