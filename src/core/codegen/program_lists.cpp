#include "core/codegen/program_lists.h"

#include <algorithm>

#include "core/base/strings.h"

namespace pexaro {

void TProgramLists::AddInclude(const std::string& line) {
    const std::string key = UpperCaseAscii(line);
    auto pos = std::lower_bound(includes_.begin(), includes_.end(), key,
                                [](const std::string& a, const std::string& k) { return UpperCaseAscii(a) < k; });
    if (pos != includes_.end() && UpperCaseAscii(*pos) == key) return;
    includes_.insert(pos, line);
}

void TProgramLists::Declare(const std::string& line) {
    declarations_.push_back(line);
    declared_.insert(UpperCaseAscii(line));
}

bool TProgramLists::HasDeclaration(const std::string& line) const { return declared_.count(UpperCaseAscii(line)) > 0; }

std::vector<std::string> TProgramLists::Joined() const {
    const auto lists = {&includes_, &Imports, &declarations_, &Subroutines, &Library,
                        &LowInit,   &Event,   &Output,        &Finish};
    size_t size = 0;
    for (const auto* list : lists) size += list->size();
    std::vector<std::string> all;
    all.reserve(size);
    for (const auto* list : lists) all.insert(all.end(), list->begin(), list->end());
    return all;
}

}  // namespace pexaro
