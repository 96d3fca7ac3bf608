#include "core/codegen/program_lists.h"

#include <algorithm>

#include "core/base/strings.h"

namespace pexaro {

void TLineList::insert(size_t position, std::string line) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
    origins_.insert(origins_.begin() + static_cast<std::ptrdiff_t>(position), origin_);
}

void TLineList::prepend(std::initializer_list<std::string> lines) {
    lines_.insert(lines_.begin(), lines);
    origins_.insert(origins_.begin(), lines.size(), origin_);
}

void TProgramLists::AddInclude(const std::string& line) {
    std::string key = UpperCaseAscii(line);
    const auto pos = std::lower_bound(includeKeys_.begin(), includeKeys_.end(), key);
    if (pos != includeKeys_.end() && *pos == key) return;
    const size_t at = static_cast<size_t>(pos - includeKeys_.begin());
    includeKeys_.insert(pos, std::move(key));
    includes_.insert(at, line);
}

void TProgramLists::Declare(const std::string& line) {
    declarations_.push_back(line);
    declared_.insert(UpperCaseAscii(line));
}

bool TProgramLists::HasDeclaration(const std::string& line) const { return declared_.count(UpperCaseAscii(line)) > 0; }

void TProgramLists::SetOrigin(pugi::xml_node block, pugi::xml_node function) {
    // Consecutive lines mostly share their origin: it is stored once.
    if (origin_ >= 0 && origins_[static_cast<size_t>(origin_)].Block == block &&
        origins_[static_cast<size_t>(origin_)].Function == function)
        return;
    origins_.push_back(TLineOrigin{block, function});
    origin_ = static_cast<int32_t>(origins_.size() - 1);
}

std::vector<std::string> TProgramLists::TakeJoined(std::vector<std::string> head, std::vector<TLineOrigin>* origins) {
    TLineList* const lists[] = {&includes_, &Imports, &declarations_, &Subroutines, &Library,
                                &LowInit,   &Event,   &Output,        &Finish};
    size_t size = head.size();
    for (const TLineList* list : lists) size += list->size();
    std::vector<std::string> all = std::move(head);
    if (origins) origins->assign(all.size(), TLineOrigin{});
    all.reserve(size);
    for (TLineList* list : lists) {
        std::move(list->lines_.begin(), list->lines_.end(), std::back_inserter(all));
        if (origins)
            for (int32_t o : list->origins_)
                origins->push_back(o < 0 ? TLineOrigin{} : origins_[static_cast<size_t>(o)]);
        list->lines_.clear();
        list->origins_.clear();
    }
    return all;
}

}  // namespace pexaro
