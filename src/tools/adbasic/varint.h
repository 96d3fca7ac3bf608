#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "core/base/error.h"

namespace pexaro::adbasic {

// Numbers written in as few bytes as their size needs, seven bits a byte: what
// the compiler puts aside for a large program is mostly small numbers.
inline void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>(value | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// A signed number, small in either direction.
inline void PutSigned(std::string& out, int64_t value) {
    PutVarint(out, (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63));
}

inline void PutBytes(std::string& out, const void* data, size_t size) {
    out.append(static_cast<const char*>(data), size);
}

// What the compiler reads back is what it wrote: running short means its
// temporary file was damaged.
[[noreturn]] inline void TemporaryFileDamaged() {
    throw EPexaro("Fichier temporaire du compilateur : lecture impossible (fichier tronqué)");
}

// Reads back what the Put functions wrote.
class TVarintReader {
public:
    TVarintReader(const char* data, size_t size) : at_(data), end_(data + size) {}
    uint64_t Varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = static_cast<uint8_t>(Byte());
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (byte < 0x80) return value;
        }
        TemporaryFileDamaged();
    }
    int64_t Signed() {
        const uint64_t v = Varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    char Byte() {
        if (at_ == end_) TemporaryFileDamaged();
        return *at_++;
    }
    void Bytes(void* data, size_t size) {
        if (static_cast<size_t>(end_ - at_) < size) TemporaryFileDamaged();
        std::memcpy(data, at_, size);
        at_ += size;
    }
    bool AtEnd() const { return at_ == end_; }

private:
    const char* at_;
    const char* end_;
};

}  // namespace pexaro::adbasic
