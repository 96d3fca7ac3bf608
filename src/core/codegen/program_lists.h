#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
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

// One region of a generated program: its lines, each with the origin that was
// current when it was added, so that a compiler error can be traced to its block.
class TLineList {
public:
    explicit TLineList(const int32_t& origin) : origin_(origin) {}
    TLineList(const TLineList&) = delete;
    TLineList& operator=(const TLineList&) = delete;

    void push_back(std::string line) {
        lines_.push_back(std::move(line));
        origins_.push_back(origin_);
    }
    template <class TIterator>
    void append(TIterator first, TIterator last) {
        for (; first != last; ++first) push_back(*first);
    }
    void insert(size_t position, std::string line);
    // At the front, in the order given.
    void prepend(std::initializer_list<std::string> lines);

    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const std::string& operator[](size_t i) const { return lines_[i]; }
    const std::string& back() const { return lines_.back(); }
    std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
    std::vector<std::string>::const_iterator end() const { return lines_.end(); }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    friend class TProgramLists;
    const int32_t& origin_;
    std::vector<std::string> lines_;
    std::vector<int32_t> origins_;
};

// The nine regions of a generated ADbasic program, each an ordered list of lines,
// joined in this order at the end.
class TProgramLists {
public:
    TProgramLists() = default;
    TProgramLists(const TProgramLists&) = delete;
    TProgramLists& operator=(const TProgramLists&) = delete;

    // Sorted case-insensitively, one copy of each line (compared without case).
    void AddInclude(const std::string& line);
    // The declaration list keeps its order; its look-ups ignore case.
    void Declare(const std::string& line);
    bool HasDeclaration(const std::string& line) const;

    const std::vector<std::string>& Includes() const { return includes_.Lines(); }
    const std::vector<std::string>& Declarations() const { return declarations_.Lines(); }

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

    // The nine regions after `head`, moved out of the lists (which are left
    // empty); with `origins`, the origin of every line, head lines having none.
    std::vector<std::string> TakeJoined(std::vector<std::string> head = {},
                                        std::vector<TLineOrigin>* origins = nullptr);

private:
    std::vector<std::string> includeKeys_;  // upper-cased, beside the includes
    TLineList includes_{origin_};
    TLineList declarations_{origin_};
    std::unordered_set<std::string> declared_;  // upper-cased, for look-ups in constant time
    std::vector<TLineOrigin> origins_;
};

}  // namespace pexaro
