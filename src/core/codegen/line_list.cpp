/*
 * Keeps the text and per-line origins of a program region in growing byte buffers that each thread
 * reuses from one program to the next. A TLineList takes the buffers its place left in the
 * thread's spares when built, and empties them. When destroyed, it hands back each buffer that is
 * larger than the spare, unless its text exceeds kKeptBytes. Lines are counted and split at CR LF,
 * and both helpers treat an unterminated tail as one more line.
 */
#include "core/codegen/line_list.h"

#include <algorithm>
#include <array>

namespace pexaro {

// The +1 keeps a byte spare, so Append's >= check grows before the buffer fills; doubling keeps
// growth amortized, e.g. size 300, capacity 512, adding 250 gives max(551, 1024, 256) = 1024.
void TTextBuffer::Grow(size_t more) {
    const size_t capacity = std::max({size_ + more + 1, 2 * capacity_, size_t(256)});
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

void TTextBuffer::Prepend(std::string_view text) {
    if (text.size() >= capacity_ - size_) Grow(text.size());
    // The existing text is shifted first, so each prepend costs a copy of the whole buffer.
    std::memmove(data_.get() + text.size(), data_.get(), size_);
    std::memcpy(data_.get(), text.data(), text.size());
    size_ += text.size();
}

void TTextBuffer::Swap(TTextBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
}

namespace {

// The buffers of each region of the last program built on this thread. A region
// larger than this gives its memory back instead.
const size_t kKeptBytes = 64u << 20;
struct TSpare {
    TTextBuffer Text;
    std::vector<int32_t> Origins;
};
thread_local std::array<TSpare, TLineList::kPlaces> t_spares;

}  // namespace

TLineList::TLineList(const int32_t* origin, int place) : origin_(origin), place_(place) {
    TSpare& spare = t_spares[static_cast<size_t>(place_)];
    text_.Swap(spare.Text);
    origins_.swap(spare.Origins);
    // Clearing keeps the capacity, so the next program writes into memory already allocated.
    text_.Clear();
    origins_.clear();
}

TLineList::~TLineList() {
    // Buffers above kKeptBytes are freed with the list rather than kept.
    if (text_.Capacity() > kKeptBytes) return;
    TSpare& spare = t_spares[static_cast<size_t>(place_)];
    // A region built while another of its place was alive finds the spare taken:
    // the larger buffers stay.
    if (spare.Text.Capacity() < text_.Capacity()) text_.Swap(spare.Text);
    if (spare.Origins.capacity() < origins_.capacity()) origins_.swap(spare.Origins);
}

void TLineList::prepend(std::initializer_list<std::string_view> lines) {
    std::string front;
    for (std::string_view line : lines) {
        front.append(line);
        front += "\r\n";
    }
    text_.Prepend(front);
    if (origin_) origins_.insert(origins_.begin(), CountCrLfLines(front), *origin_);
}

void TLineList::KeepOrigins(size_t start) {
    origins_.insert(origins_.end(), CountCrLfLines(text_.View().substr(start)), *origin_);
}

std::vector<std::string> TLineList::Lines() const {
    std::vector<std::string> lines;
    SplitCrLfLines(text_.View(), lines);
    return lines;
}

size_t CountCrLfLines(std::string_view text) {
    size_t lines = 0;
    // An unterminated tail counts as a line: "a\r\nb" gives 2, "a\r\n" gives 1, empty text gives
    // 0.
    for (size_t start = 0; start < text.size(); ++lines) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) return lines + 1;
        start = end + 2;
    }
    return lines;
}

void SplitCrLfLines(std::string_view text, std::vector<std::string>& lines) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        lines.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
}

}  // namespace pexaro
