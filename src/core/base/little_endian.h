#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace pexaro {

// The numbers of our binary files (recordings, stimuli, simulation signals, the
// analysis file) are little-endian whatever the machine: these read them from
// bytes and write them to bytes, one value at a time.

inline uint32_t ReadUint32LE(const char* b) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[i]);
    return v;
}

inline uint64_t ReadUint64LE(const char* b) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[i]);
    return v;
}

inline void WriteUint32LE(uint32_t v, char* b) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void WriteUint64LE(uint64_t v, char* b) {
    for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

template <class T, class U>
T BitCast(U value) {
    static_assert(sizeof(T) == sizeof(U), "same size");
    T result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

inline int32_t ReadInt32LE(const char* b) { return BitCast<int32_t>(ReadUint32LE(b)); }
inline float ReadFloatLE(const char* b) { return BitCast<float>(ReadUint32LE(b)); }
inline double ReadDoubleLE(const char* b) { return BitCast<double>(ReadUint64LE(b)); }
inline void WriteFloatLE(float v, char* b) { WriteUint32LE(BitCast<uint32_t>(v), b); }
inline void WriteDoubleLE(double v, char* b) { WriteUint64LE(BitCast<uint64_t>(v), b); }

inline void AppendInt32LE(std::string& out, int32_t v) {
    char b[4];
    WriteUint32LE(BitCast<uint32_t>(v), b);
    out.append(b, 4);
}
inline void AppendFloatLE(std::string& out, float v) { AppendInt32LE(out, BitCast<int32_t>(v)); }
inline void AppendDoubleLE(std::string& out, double v) {
    char b[8];
    WriteDoubleLE(v, b);
    out.append(b, 8);
}

}  // namespace pexaro
