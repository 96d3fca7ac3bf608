#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/adbasic/source_text.h"

namespace pexaro::adbasic {

// A place in the sources: the file (index in TSourceSet), its 1-based line, and
// the rank of the line in the preprocessed program, which orders the messages
// as a reader meets them across include files.
struct TLocation {
    int File = -1;
    int Line = 0;
    int Rank = 0;
};

// A file of the program: its text is shared with the cache of the bundled files.
class TSourceFile {
public:
    TSourceFile() = default;
    TSourceFile(std::string path, std::shared_ptr<const TSourceText> text, bool system)
        : Path(std::move(path)), System(system), text_(std::move(text)) {}
    std::string Path;
    bool System = false;  // one of the bundled declaration files
    size_t LineCount() const { return text_ ? text_->LineCount() : 0; }
    // Line i (0-based), as written, without its end.
    std::string_view Line(size_t i) const { return text_->Line(i); }

private:
    std::shared_ptr<const TSourceText> text_;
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
    // with every other. Once kLimit are kept, one at a rank from the last kept one
    // on could only come after them: it is dropped before its line is even looked at.
    void Prune();
    bool Beyond(const TLocation& at) const { return full_ && at.Rank >= cutoff_; }

    const TSourceSet& sources_;
    std::vector<TDiagnostic> items_;
    size_t count_ = 0;
    bool full_ = false;
    int cutoff_ = 0;  // when full_, the rank of the last kept message
};

}  // namespace pexaro::adbasic
