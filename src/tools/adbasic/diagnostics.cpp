#include "tools/adbasic/diagnostics.h"

#include <algorithm>

#include "core/base/strings.h"

namespace pexaro::adbasic {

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
    if (Beyond(at)) {
        ++count_;
        return;
    }
    Error(at, sources_.LineText(at), message);
}

void TDiagnostics::Error(const TLocation& at, const std::string& text, const std::string& message) {
    ++count_;
    if (Beyond(at)) return;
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
    if (items_.size() >= 2 * kLimit) Prune();
}

void TDiagnostics::Prune() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const TDiagnostic& a, const TDiagnostic& b) { return a.Rank < b.Rank; });
    items_.resize(kLimit);
    full_ = true;
    cutoff_ = items_.back().Rank;
}

std::vector<TDiagnostic> TDiagnostics::Sorted() const {
    std::vector<TDiagnostic> sorted = items_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TDiagnostic& a, const TDiagnostic& b) { return a.Rank < b.Rank; });
    if (sorted.size() > kLimit) sorted.resize(kLimit);
    return sorted;
}

}  // namespace pexaro::adbasic
