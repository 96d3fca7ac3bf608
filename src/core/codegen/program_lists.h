#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/base/files.h"
#include "core/codegen/declared_lines.h"
#include "core/codegen/line_list.h"

namespace pexaro {

// The block and the function instance a generated line comes from; both empty
// for the frame and the channel code.
struct TLineOrigin {
    pugi::xml_node Block;
    pugi::xml_node Function;
};

// The nine regions of a generated ADbasic program, joined in this order at the end.
class TProgramLists {
public:
    // With `keepOrigins`, every line keeps its origin for JoinedLines.
    explicit TProgramLists(bool keepOrigins = true) : keptOrigin_(keepOrigins ? &origin_ : nullptr) {}
    TProgramLists(const TProgramLists&) = delete;
    TProgramLists& operator=(const TProgramLists&) = delete;

    // Sorted case-insensitively, one copy of each line (compared without case).
    void AddInclude(const std::string& line);
    // The declaration list keeps its order; its look-ups ignore case.
    template <class... TParts>
    void Declare(const TParts&... parts) {
        const size_t start = declarations_.Text().size();
        declarations_.Add(parts...);
        declared_.Note(declarations_.Text(), start, declarations_.Text().size() - 2 - start);
    }
    bool HasDeclaration(std::string_view line) const { return declared_.Contains(declarations_.Text(), line); }

    const std::vector<std::string>& Includes() const { return includes_; }
    std::vector<std::string> Declarations() const { return declarations_.Lines(); }

    // Lines added from now on come from this block and instance.
    void SetOrigin(pugi::xml_node block, pugi::xml_node function = pugi::xml_node());
    void ClearOrigin() { origin_ = -1; }

private:
    // Declared before the lists, which keep a pointer to it.
    int32_t origin_ = -1;
    const int32_t* keptOrigin_;

public:
    TLineList Imports{keptOrigin_, 0};
    TLineList Subroutines{keptOrigin_, 1};
    TLineList Library{keptOrigin_, 2};
    TLineList LowInit{keptOrigin_, 3};
    TLineList Event{keptOrigin_, 4};
    TLineList Output{keptOrigin_, 5};
    TLineList Finish{keptOrigin_, 6};

    // The program as it is written: `head`, then the nine regions, each line ended
    // by CR LF, in Windows-1252. Given to `write` a piece at a time, so that no
    // copy of the whole program is made.
    void Write(const std::vector<std::string>& head, const TChunkWriter& write) const;
    // The program as UTF-8 lines; with `origins`, the origin of every line, head
    // lines having none (all lines, when the lists keep no origins).
    std::vector<std::string> JoinedLines(const std::vector<std::string>& head,
                                         std::vector<TLineOrigin>* origins = nullptr) const;

private:
    // In the order they are joined, the includes and the head aside.
    std::vector<const TLineList*> Regions() const;

    std::vector<std::string> includes_;
    std::vector<std::string> includeKeys_;  // upper-cased, beside the includes
    std::vector<int32_t> includeOrigins_;
    TLineList declarations_{keptOrigin_, 7};
    TDeclaredLines declared_;
    std::vector<TLineOrigin> origins_;
};

}  // namespace pexaro
