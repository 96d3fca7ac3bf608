#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pexaro::adwin {

// How a variable keeps its values. SHORT wraps at 16 bits; a STRING array keeps
// one character per element.
enum class TCellType : uint8_t { Long, Float, Short, String };

// One stored value: its type is the storage's, not the cell's.
union TCell {
    int32_t L;
    float F;
};

// A whole array: a global variable or a DATA_n shared with the PC. A FIFO is a
// ring over the same cells: Head is the oldest value, Count how many wait.
struct TArray {
    TCellType Type = TCellType::Long;
    bool Fifo = false;
    std::vector<TCell> Cells;
    long long Head = 0;
    long long Count = 0;

    long long Size() const { return static_cast<long long>(Cells.size()); }
    long long Free() const { return Size() - Count; }
    bool IsFloat() const { return Type == TCellType::Float; }
};

// A value on the machine's stack: a LONG, a FLOAT, a string of the program's
// texts (PUSHS) or a whole array (ARRAY, the argument of a system routine).
enum class TValueKind : uint8_t { Long, Float, Text, Array };

struct TValue {
    union {
        int32_t L;
        float F;
        TArray* A;
    };
    TValueKind Kind;

    static TValue Long(int32_t v) { TValue x; x.L = v; x.Kind = TValueKind::Long; return x; }
    static TValue Float(float v) { TValue x; x.F = v; x.Kind = TValueKind::Float; return x; }
    bool IsFloat() const { return Kind == TValueKind::Float; }
    float AsFloat() const { return Kind == TValueKind::Float ? F : static_cast<float>(L); }
};

// Two's complement wrapping, which the C++ operators on int32_t do not promise.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t WrapShort(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

// FLOAT to LONG toward zero; false when the value has no LONG (NaN, beyond ±2^31).
inline bool TruncateToLong(float f, int32_t& out) {
    if (!(f > -2147483904.0f && f < 2147483648.0f)) return false;
    out = static_cast<int32_t>(f);
    return true;
}

// A real of the process file as a single: beyond the single's range it becomes
// an infinity, as the processor's own conversion gives (a plain cast is undefined there).
inline float ToSingle(double d) {
    if (d > 3.4028234663852886e38) return std::numeric_limits<float>::infinity();
    if (d < -3.4028234663852886e38) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// "12", "-1.5": a value in a message.
std::string ValueText(const TValue& v);

}  // namespace pexaro::adwin
