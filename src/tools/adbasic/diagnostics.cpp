#include "tools/adbasic/diagnostics.h"

#include <algorithm>

#include "core/base/strings.h"

namespace pexaro::adbasic {

TSourceFile::TSourceFile(std::string path, std::string utf8, bool system)
    : Path(std::move(path)), System(system), text_(std::move(utf8)) {
    size_t i = 0;
    while (i < text_.size()) {
        starts_.push_back(static_cast<uint32_t>(i));
        while (i < text_.size() && text_[i] != '\r' && text_[i] != '\n') ++i;
        if (i < text_.size()) i += text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n' ? 2 : 1;
    }
    starts_.push_back(static_cast<uint32_t>(text_.size()));
    starts_.shrink_to_fit();
}

std::string_view TSourceFile::Line(size_t i) const {
    size_t end = starts_[i + 1];
    if (end > starts_[i] && text_[end - 1] == '\n') --end;
    if (end > starts_[i] && text_[end - 1] == '\r') --end;
    return std::string_view(text_).substr(starts_[i], end - starts_[i]);
}

int TSourceSet::Add(TSourceFile file) {
    files_.push_back(std::move(file));
    return static_cast<int>(files_.size()) - 1;
}

std::string TSourceSet::LineText(const TLocation& at) const {
    if (at.File < 0 || at.File >= Count()) return std::string();
    const TSourceFile& file = File(at.File);
    if (at.Line < 1 || static_cast<size_t>(at.Line) > file.LineCount()) return std::string();
    return Trim(std::string(file.Line(static_cast<size_t>(at.Line) - 1)));
}

void TDiagnostics::Error(const TLocation& at, const std::string& message) {
    Error(at, sources_.LineText(at), message);
}

void TDiagnostics::Error(const TLocation& at, const std::string& text, const std::string& message) {
    // The same fault met twice on one line (a name used twice, a cascade after a
    // syntax error) would only lengthen the list.
    for (const auto& d : items_)
        if (d.Rank == at.Rank && d.Message == message && d.Line == at.Line) return;
    TDiagnostic d;
    d.File = at.File >= 0 && at.File < sources_.Count() ? sources_.File(at.File).Path : std::string();
    d.Line = at.Line;
    // Fields are separated by tabs in the error file: a tab inside the text would
    // shift every field after it.
    d.Text = ReplaceAll(text, "\t", " ");
    d.Message = message;
    d.Rank = at.Rank;
    items_.push_back(std::move(d));
    ++count_;
    if (items_.size() >= 2 * kLimit) Prune();
}

void TDiagnostics::Prune() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TDiagnostic& a, const TDiagnostic& b) { return a.Rank < b.Rank; });
    items_.resize(kLimit);
}

std::vector<TDiagnostic> TDiagnostics::Sorted() const {
    std::vector<TDiagnostic> sorted = items_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TDiagnostic& a, const TDiagnostic& b) { return a.Rank < b.Rank; });
    if (sorted.size() > kLimit) sorted.resize(kLimit);
    return sorted;
}

}  // namespace pexaro::adbasic
