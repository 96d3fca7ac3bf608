#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pexaro {

// The lines of a text already declared, looked up without regard to case. A
// line is kept as its place in the text, so that it costs no copy and no
// allocation of its own; the table of hashes is small enough to stay in the
// cache while tens of thousands of lines are declared. Open addressing, kept at
// most half full. Its memory is kept on this thread for the next program.
class TDeclaredLines {
public:
    TDeclaredLines();
    ~TDeclaredLines();
    TDeclaredLines(const TDeclaredLines&) = delete;
    TDeclaredLines& operator=(const TDeclaredLines&) = delete;

    // Whether `line` is one of the lines noted in `text`.
    bool Contains(std::string_view text, std::string_view line) const;
    // Notes the line of `text` at [start, start + length) unless an equal one is noted.
    void Note(std::string_view text, size_t start, size_t length);

    struct TLine {
        size_t Start, Length;
        uint32_t Hash;
    };

private:
    // Its slot, or the free slot where it would go.
    size_t Find(std::string_view text, std::string_view line, uint32_t hash) const;
    void Grow();

    std::vector<uint64_t> slots_;  // hash << 32 | line number + 1; 0 when free
    std::vector<TLine> lines_;
};

}  // namespace pexaro
