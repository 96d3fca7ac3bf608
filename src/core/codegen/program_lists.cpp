#include "core/codegen/program_lists.h"

#include <algorithm>

#include "core/base/encoding.h"
#include "core/base/strings.h"

namespace pexaro {

void TProgramLists::AddInclude(const std::string& line) {
    std::string key = UpperCaseAscii(line);
    const auto pos = std::lower_bound(includeKeys_.begin(), includeKeys_.end(), key);
    if (pos != includeKeys_.end() && *pos == key) return;
    const auto at = pos - includeKeys_.begin();
    includeKeys_.insert(pos, std::move(key));
    includes_.insert(includes_.begin() + at, line);
    includeOrigins_.insert(includeOrigins_.begin() + at, origin_);
}

void TProgramLists::SetOrigin(pugi::xml_node block, pugi::xml_node function) {
    // Consecutive lines mostly share their origin: it is stored once.
    if (origin_ >= 0 && origins_[static_cast<size_t>(origin_)].Block == block &&
        origins_[static_cast<size_t>(origin_)].Function == function)
        return;
    origins_.push_back(TLineOrigin{block, function});
    origin_ = static_cast<int32_t>(origins_.size() - 1);
}

std::vector<const TLineList*> TProgramLists::Regions() const {
    return {&Imports, &declarations_, &Subroutines, &Library, &LowInit, &Event, &Output, &Finish};
}

namespace {

// The converted text waiting to be written, kept on this thread from one program
// to the next, like the regions.
thread_local std::string t_piece;

}  // namespace

void TProgramLists::Write(const std::vector<std::string>& head, const TChunkWriter& write) const {
    // Pieces of about this size: large enough for few writes, small enough to
    // stay in the cache between conversion and write.
    const size_t kPiece = 256 * 1024;
    std::string piece;
    piece.swap(t_piece);
    piece.clear();
    piece.reserve(2 * kPiece);
    const auto flush = [&](size_t atLeast) {
        if (piece.size() < atLeast) return;
        write(piece.data(), piece.size());
        piece.clear();
    };
    for (const auto* group : {&head, &includes_})
        for (const std::string& line : *group) {
            AppendFromUtf8(piece, line, TCodePage::Windows1252);
            piece.append("\r\n", 2);
            flush(kPiece);
        }
    // A region is converted in slices that end after a line feed, so that no
    // character is cut in two.
    for (const TLineList* region : Regions()) {
        const std::string_view text = region->Text();
        for (size_t start = 0; start < text.size();) {
            size_t end = start + kPiece < text.size() ? text.find('\n', start + kPiece) : std::string_view::npos;
            end = end == std::string_view::npos ? text.size() : end + 1;
            AppendFromUtf8(piece, text.substr(start, end - start), TCodePage::Windows1252);
            flush(kPiece);
            start = end;
        }
    }
    flush(1);
    piece.swap(t_piece);
}

std::vector<std::string> TProgramLists::JoinedLines(const std::vector<std::string>& head,
                                                    std::vector<TLineOrigin>* origins) const {
    std::vector<std::string> lines;
    // A line that holds a line break itself becomes two, as in the file.
    for (const std::string& line : head) SplitCrLfLines(line + "\r\n", lines);
    const size_t headLines = lines.size();
    for (const std::string& line : includes_) SplitCrLfLines(line + "\r\n", lines);
    for (const TLineList* region : Regions()) SplitCrLfLines(region->Text(), lines);
    if (!origins) return lines;
    origins->assign(headLines, TLineOrigin{});
    if (!keptOrigin_) {
        origins->resize(lines.size());
        return lines;
    }
    const auto originOf = [this](int32_t o) { return o < 0 ? TLineOrigin{} : origins_[static_cast<size_t>(o)]; };
    for (size_t i = 0; i < includes_.size(); ++i)
        origins->insert(origins->end(), CountCrLfLines(includes_[i] + "\r\n"), originOf(includeOrigins_[i]));
    for (const TLineList* region : Regions())
        for (int32_t o : region->Origins()) origins->push_back(originOf(o));
    return lines;
}

}  // namespace pexaro
