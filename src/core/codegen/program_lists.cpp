#include "core/codegen/program_lists.h"

#include <algorithm>
#include <cstring>

#include "core/base/strings.h"

namespace pexaro {

namespace {

void SplitInto(const std::string& text, std::vector<std::string>& lines) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        lines.emplace_back(text, start, end - start);
        start = end + 2;
    }
}

}  // namespace

void TLineList::prepend(std::initializer_list<std::string_view> lines) {
    std::string front;
    for (std::string_view line : lines) {
        front.append(line);
        front += "\r\n";
    }
    text_.insert(0, front);
    origins_.insert(origins_.begin(), lines.size(), origin_);
}

std::vector<std::string> TLineList::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(origins_.size());
    SplitInto(text_, lines);
    return lines;
}

// Eight bytes at a time, with the case bit of every byte set: two texts equal
// without case give the same bytes, whatever else they may also share.
size_t TProgramLists::TNoCaseHash::operator()(const std::string& s) const {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        h = (h ^ (word | 0x2020202020202020ull)) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    for (; i < s.size(); ++i) h = (h ^ (static_cast<unsigned char>(s[i]) | 0x20u)) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 32));
}

bool TProgramLists::TNoCaseEqual::operator()(const std::string& a, const std::string& b) const {
    return SameTextAscii(a, b);
}

TProgramLists::TProgramLists() { declared_.reserve(1024); }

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

std::string TProgramLists::JoinedText(const std::vector<std::string>& head) const {
    const TLineList* const lists[] = {&Imports, &declarations_, &Subroutines, &Library,
                                      &LowInit, &Event,         &Output,      &Finish};
    size_t size = 0;
    for (const std::string& line : head) size += line.size() + 2;
    for (const std::string& line : includes_) size += line.size() + 2;
    for (const TLineList* list : lists) size += list->text_.size();
    std::string text;
    text.reserve(size);
    for (const auto* group : {&head, &includes_})
        for (const std::string& line : *group) {
            text += line;
            text += "\r\n";
        }
    for (const TLineList* list : lists) text += list->text_;
    return text;
}

std::vector<std::string> TProgramLists::JoinedLines(const std::vector<std::string>& head,
                                                    std::vector<TLineOrigin>* origins) const {
    std::vector<std::string> lines;
    SplitInto(JoinedText(head), lines);
    if (origins) {
        const TLineList* const lists[] = {&Imports, &declarations_, &Subroutines, &Library,
                                          &LowInit, &Event,         &Output,      &Finish};
        const auto originOf = [this](int32_t o) { return o < 0 ? TLineOrigin{} : origins_[static_cast<size_t>(o)]; };
        origins->assign(head.size(), TLineOrigin{});
        for (int32_t o : includeOrigins_) origins->push_back(originOf(o));
        for (const TLineList* list : lists)
            for (int32_t o : list->origins_) origins->push_back(originOf(o));
    }
    return lines;
}

}  // namespace pexaro
