#include "core/codegen/declared_lines.h"

#include <cstring>

namespace pexaro {

namespace {

// Eight bytes at a time, with the case bit of every byte set: two texts equal
// without case give the same bytes, whatever else they may also share. The last
// eight bytes of a longer text are taken as one more word, even when it overlaps
// the one before.
uint32_t NoCaseHash(std::string_view s) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    const auto mix = [&h](uint64_t word) {
        h = (h ^ (word | 0x2020202020202020ull)) * 0x100000001B3ull;
        h ^= h >> 29;
    };
    uint64_t word;
    if (s.size() >= 8) {
        for (size_t i = 0; i + 8 <= s.size(); i += 8) {
            std::memcpy(&word, s.data() + i, 8);
            mix(word);
        }
        std::memcpy(&word, s.data() + s.size() - 8, 8);
        mix(word);
    } else {
        for (char c : s) h = (h ^ (static_cast<unsigned char>(c) | 0x20u)) * 0x100000001B3ull;
    }
    h ^= h >> 32;
    return static_cast<uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

const size_t kFirstSlots = 256;
// A table grown beyond this gives its memory back rather than keep it.
const size_t kKeptSlots = size_t(1) << 22;

// The memory of the last program's table on this thread: a table grows again
// within it, without asking the system for new pages.
struct TSpare {
    std::vector<uint64_t> Slots;
    std::vector<TDeclaredLines::TLine> Lines;
};
thread_local TSpare t_spare;

}  // namespace

TDeclaredLines::TDeclaredLines() {
    slots_.swap(t_spare.Slots);
    lines_.swap(t_spare.Lines);
    slots_.assign(kFirstSlots, 0);
    lines_.clear();
}

TDeclaredLines::~TDeclaredLines() {
    if (slots_.size() > kKeptSlots) return;
    slots_.swap(t_spare.Slots);
    lines_.swap(t_spare.Lines);
}

size_t TDeclaredLines::Find(std::string_view text, std::string_view line, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t slot = slots_[i];
        if (slot == 0) return i;
        if (static_cast<uint32_t>(slot >> 32) != hash) continue;
        const TLine& noted = lines_[static_cast<uint32_t>(slot) - 1];
        if (SameWithoutCase(text.substr(noted.Start, noted.Length), line)) return i;
    }
}

bool TDeclaredLines::Contains(std::string_view text, std::string_view line) const {
    return slots_[Find(text, line, NoCaseHash(line))] != 0;
}

void TDeclaredLines::Note(std::string_view text, size_t start, size_t length) {
    const std::string_view line = text.substr(start, length);
    const uint32_t hash = NoCaseHash(line);
    uint64_t& slot = slots_[Find(text, line, hash)];
    if (slot != 0) return;
    lines_.push_back(TLine{start, length, hash});
    slot = uint64_t(hash) << 32 | lines_.size();
    if (2 * lines_.size() > slots_.size()) Grow();
}

void TDeclaredLines::Grow() {
    slots_.assign(2 * slots_.size(), 0);
    const size_t mask = slots_.size() - 1;
    for (size_t n = 0; n < lines_.size(); ++n) {
        size_t i = lines_[n].Hash & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = uint64_t(lines_[n].Hash) << 32 | (n + 1);
    }
}

}  // namespace pexaro
