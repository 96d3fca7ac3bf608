#pragma once

#include <string>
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

struct TSourceFile {
    std::string Path;
    std::vector<std::string> Lines;  // UTF-8, as written
    bool System = false;             // one of the bundled declaration files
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
    bool Empty() const { return items_.empty(); }
    // In the order of the program's lines, then of discovery; at most kLimit.
    std::vector<TDiagnostic> Sorted() const;

    static constexpr size_t kLimit = 200;

private:
    const TSourceSet& sources_;
    std::vector<TDiagnostic> items_;
};

}  // namespace pexaro::adbasic
