#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pexaro {

// Text that grows at its end, appended to inline: a program is made of hundreds
// of thousands of short pieces, each copied once.
class TTextBuffer {
public:
    void Append(std::string_view text) {
        if (text.size() >= capacity_ - size_) Grow(text.size());
        std::memcpy(data_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    void Prepend(std::string_view text);
    void Clear() { size_ = 0; }
    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    std::string_view View() const { return std::string_view(data_.get(), size_); }
    void Swap(TTextBuffer& other) noexcept;

private:
    void Grow(size_t more);

    std::unique_ptr<char[]> data_;
    size_t size_ = 0, capacity_ = 0;
};

// One region of a generated program. Its lines are kept as the text they become,
// each ended by CR LF, so that a line costs a copy of its bytes and no allocation
// of its own. When asked, each line also keeps the origin that was current when
// it was added, so that a compiler error can be traced to its block; a line
// whose text holds a line break becomes as many lines, each with that origin.
// A region starts with the buffers its place had in the previous program built on
// this thread and gives them back at the end: programs generated one after the
// other then write into memory already there, rather than into buffers grown
// anew, page by page, for each of them.
class TLineList {
public:
    // `origin`: the origin of the lines added from now on, or null when the
    // region keeps no origins. `place`: which region of a program it is, below
    // kPlaces.
    TLineList(const int32_t* origin, int place);
    ~TLineList();
    TLineList(const TLineList&) = delete;
    TLineList& operator=(const TLineList&) = delete;
    static constexpr int kPlaces = 8;

    // One line made of the parts, joined without building it first.
    template <class... TParts>
    void Add(const TParts&... parts) {
        const size_t start = text_.Size();
        (text_.Append(std::string_view(parts)), ...);
        text_.Append(std::string_view("\r\n", 2));
        if (origin_) KeepOrigins(start);
    }
    void push_back(std::string_view line) { Add(line); }
    // At the front, in the order given.
    void prepend(std::initializer_list<std::string_view> lines);

    std::vector<std::string> Lines() const;
    // The lines as they are written, each ended by CR LF.
    std::string_view Text() const { return text_.View(); }
    // One per line of Text(); empty when the region keeps no origins.
    const std::vector<int32_t>& Origins() const { return origins_; }

private:
    // The current origin for every line of the text from `start` on.
    void KeepOrigins(size_t start);

    const int32_t* origin_;
    int place_;
    TTextBuffer text_;
    std::vector<int32_t> origins_;
};

// How many lines a text whose lines end with CR LF holds, as SplitCrLfLines
// counts them.
size_t CountCrLfLines(std::string_view text);
// Appends the lines of a text whose lines end with CR LF.
void SplitCrLfLines(std::string_view text, std::vector<std::string>& lines);

}  // namespace pexaro
