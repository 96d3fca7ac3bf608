/*
 * Converts between UTF-8 and two 8-bit code pages. Decoding maps each byte to one code point, with
 * the Windows-1252 table for 0x80..0x9F. Encoding reads UTF-8 leniently with NextCodePoint and
 * maps each code point back with ToByte. AsciiRunEnd lets FromUtf8, IsValidUtf8 and CanEncode skip
 * plain ASCII runs in bulk.
 */
#include "core/base/encoding.h"

#include <cstdint>
#include <cstring>

#include "core/base/strings.h"

namespace pexaro {

namespace {

// Windows-1252 0x80..0x9F; 0 marks the five undefined bytes, which map to C1 controls.
const char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Encodes one code point in one to four bytes: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at i; an invalid byte decodes as itself (Latin-1),
// so that text of unknown origin never loses characters.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i]);
    // The lead's top bits give the number of continuation bytes. A lone continuation byte, or a
    // sequence running past the end, is returned as the byte itself and advances by one.
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return b0;
    }
    // 0x3F >> extra keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two-, three- or
    // four-byte forms.
    char32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        // Only the lead is consumed, so the byte that broke the sequence is decoded again on the
        // next call.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Returns the page's byte for a code point, or -1 if it has none. Latin-1 takes every code point
// below 0x100 as it is.
int ToByte(char32_t cp, TCodePage to) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (to == TCodePage::Latin1) return cp < 0x100 ? static_cast<int>(cp) : -1;
    if (cp >= 0xA0 && cp < 0x100) return static_cast<int>(cp);
    // U+20AC finds slot 0 and gives 0x80. A C1 control maps to itself only where its slot is
    // undefined, matching what ToUtf8 makes of those bytes, so they survive a round trip.
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == cp) return 0x80 + k;
    if (cp >= 0x80 && cp < 0xA0 && kCp1252High[cp - 0x80] == 0) return static_cast<int>(cp);
    return -1;
}

}  // namespace

std::string ToUtf8(const std::string& bytes, TCodePage from) {
    if (from == TCodePage::Utf8) return bytes;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        char32_t cp = b;
        if (from == TCodePage::Windows1252 && b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80] != 0)
            cp = kCp1252High[b - 0x80];
        AppendUtf8(out, cp);
    }
    return out;
}

namespace {

// The end of the run of ASCII bytes that starts at `from`, looked at 32, then
// eight bytes at a time: generated programs are megabytes of ASCII.
size_t AsciiRunEnd(std::string_view text, size_t from) {
    const size_t n = text.size();
    size_t i = from;
    while (i + 32 <= n) {
        uint64_t words[4];
        std::memcpy(words, text.data() + i, 32);
        // OR-ing the words and testing every byte's high bit finds a non-ASCII byte among 32 at
        // once. memcpy avoids unaligned loads.
        if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) break;
        i += 32;
    }
    while (i + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
        i += 8;
    }
    while (i < n && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

}  // namespace

std::string FromUtf8(const std::string& utf8, TCodePage to, TUnmappable policy) {
    if (to == TCodePage::Utf8) return utf8;
    std::string out;
    out.reserve(utf8.size());
    AppendFromUtf8(out, utf8, to, policy);
    return out;
}

void AppendFromUtf8(std::string& out, std::string_view utf8, TCodePage to, TUnmappable policy) {
    if (to == TCodePage::Utf8) {
        out.append(utf8);
        return;
    }
    size_t i = 0;
    while (i < utf8.size()) {
        // Generated code and documents are mostly ASCII: copy such runs whole.
        const size_t run = AsciiRunEnd(utf8, i);
        if (run > i) {
            out.append(utf8, i, run - i);
            i = run;
            continue;
        }
        // NextCodePoint advances i by at least one each time, so the loop ends even on malformed
        // input.
        char32_t cp = NextCodePoint(utf8, i);
        int byte = ToByte(cp, to);
        // With XmlCharRef, U+20AC written to Latin-1 becomes "&#8364;".
        if (byte >= 0)
            out += static_cast<char>(byte);
        else if (policy == TUnmappable::XmlCharRef)
            out += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
        else
            out += '?';
    }
}

bool IsValidUtf8(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const size_t run = AsciiRunEnd(text, i);
        if (run >= n) return true;
        i = run;
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        // Leads above F4 would exceed U+10FFFF.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            return false;  // a continuation byte, an overlong lead (C0, C1) or beyond F4
        }
        if (n - i <= static_cast<size_t>(extra)) return false;  // cut short at the end
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Rejects overlong three- and four-byte forms, values past U+10FFFF and surrogates: ED A0
        // 80 decodes to U+D800 and fails.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

bool CanEncode(std::string_view utf8, TCodePage page) {
    if (page == TCodePage::Utf8) return true;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t run = AsciiRunEnd(utf8, i);
        if (run > i) {
            i = run;
            continue;
        }
        // Uses the same lenient decoding as AppendFromUtf8, so a text passes exactly when its
        // conversion needs no substitute.
        if (ToByte(NextCodePoint(utf8, i), page) < 0) return false;
    }
    return true;
}

bool CodePageFromName(const std::string& name, TCodePage& page) {
    std::string n = UpperCaseAscii(Trim(name));
    // The ASCII names map to UTF-8, of which ASCII is a subset. Names are trimmed and upper-cased
    // first, so " utf-8 " matches.
    if (n == "UTF-8" || n == "UTF8" || n == "US-ASCII" || n == "ASCII") {
        page = TCodePage::Utf8;
    } else if (n == "ISO-8859-1" || n == "ISO8859-1" || n == "LATIN1" || n == "ISO_8859-1" || n == "L1") {
        page = TCodePage::Latin1;
    } else if (n == "WINDOWS-1252" || n == "CP1252" || n == "WIN-1252") {
        page = TCodePage::Windows1252;
    } else {
        return false;
    }
    return true;
}

}  // namespace pexaro
