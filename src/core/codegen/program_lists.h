#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

namespace pexaro {

// The block and the function instance a generated line comes from; both empty
// for the frame and the channel code.
struct TLineOrigin {
    pugi::xml_node Block;
    pugi::xml_node Function;
};

// One region of a generated program. Its lines are kept as the text they become,
// each ended by CR LF, so that a line costs a copy of its bytes and no allocation
// of its own; each line also keeps the origin that was current when it was added,
// so that a compiler error can be traced to its block.
class TLineList {
public:
    explicit TLineList(const int32_t& origin) : origin_(origin) {}
    TLineList(const TLineList&) = delete;
    TLineList& operator=(const TLineList&) = delete;

    // One line made of the parts, joined without building it first.
    template <class... TParts>
    void Add(const TParts&... parts) {
        (text_.append(std::string_view(parts)), ...);
        text_ += "\r\n";
        origins_.push_back(origin_);
    }
    void push_back(std::string_view line) { Add(line); }
    template <class TIterator>
    void append(TIterator first, TIterator last) {
        for (; first != last; ++first) Add(*first);
    }
    // At the front, in the order given.
    void prepend(std::initializer_list<std::string_view> lines);

    size_t size() const { return origins_.size(); }
    bool empty() const { return origins_.empty(); }
    std::vector<std::string> Lines() const;

private:
    friend class TProgramLists;
    const int32_t& origin_;
    std::string text_;
    std::vector<int32_t> origins_;
};

// The nine regions of a generated ADbasic program, joined in this order at the end.
class TProgramLists {
public:
    TProgramLists();
    TProgramLists(const TProgramLists&) = delete;
    TProgramLists& operator=(const TProgramLists&) = delete;

    // Sorted case-insensitively, one copy of each line (compared without case).
    void AddInclude(const std::string& line);
    // The declaration list keeps its order; its look-ups ignore case.
    template <class... TParts>
    void Declare(const TParts&... parts) {
        std::string line;
        (line.append(std::string_view(parts)), ...);
        declarations_.Add(line);
        declared_.insert(std::move(line));
    }
    bool HasDeclaration(const std::string& line) const { return declared_.count(line) > 0; }

    const std::vector<std::string>& Includes() const { return includes_; }
    std::vector<std::string> Declarations() const { return declarations_.Lines(); }

    // Lines added from now on come from this block and instance.
    void SetOrigin(pugi::xml_node block, pugi::xml_node function = pugi::xml_node());
    void ClearOrigin() { origin_ = -1; }

private:
    // Declared before the lists, which keep a reference to it.
    int32_t origin_ = -1;

public:
    TLineList Imports{origin_};
    TLineList Subroutines{origin_};
    TLineList Library{origin_};
    TLineList LowInit{origin_};
    TLineList Event{origin_};
    TLineList Output{origin_};
    TLineList Finish{origin_};

    // The program: `head`, then the nine regions, each line ended by CR LF.
    std::string JoinedText(const std::vector<std::string>& head) const;
    // The same as lines; with `origins`, the origin of every line, head lines
    // having none.
    std::vector<std::string> JoinedLines(const std::vector<std::string>& head,
                                         std::vector<TLineOrigin>* origins = nullptr) const;

private:
    struct TNoCaseHash {
        size_t operator()(const std::string& s) const;
    };
    struct TNoCaseEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    std::vector<std::string> includes_;
    std::vector<std::string> includeKeys_;  // upper-cased, beside the includes
    std::vector<int32_t> includeOrigins_;
    TLineList declarations_{origin_};
    std::unordered_set<std::string, TNoCaseHash, TNoCaseEqual> declared_;
    std::vector<TLineOrigin> origins_;
};

}  // namespace pexaro
