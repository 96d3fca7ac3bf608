#pragma once

#include <string>
#include <string_view>

namespace pexaro {

// 8-bit code pages met in documents and generated sources, to and from UTF-8,
// the internal text form of the whole program.
enum class TCodePage { Utf8, Latin1, Windows1252 };

// What to write for a character that the code page cannot hold.
enum class TUnmappable {
    Question,        // "?": generated sources, where the compiler expects plain text
    XmlCharRef       // "&#N;": XML, where the character survives a round trip
};

std::string ToUtf8(const std::string& bytes, TCodePage from);
std::string FromUtf8(const std::string& utf8, TCodePage to, TUnmappable policy = TUnmappable::Question);
// The same, appended to `out`: a large text converted piece by piece needs no copy
// of the whole. Pieces must end on a character boundary.
void AppendFromUtf8(std::string& out, std::string_view utf8, TCodePage to,
                    TUnmappable policy = TUnmappable::Question);

inline std::string Cp1252ToUtf8(const std::string& s) { return ToUtf8(s, TCodePage::Windows1252); }
inline std::string Utf8ToCp1252(const std::string& s) { return FromUtf8(s, TCodePage::Windows1252); }

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing
// beyond U+10FFFF): how a reader tells UTF-8 text from an 8-bit code page.
bool IsValidUtf8(std::string_view text);
// Whether every character of a UTF-8 text has a byte in the code page.
bool CanEncode(std::string_view utf8, TCodePage page);

// Recognises the names an XML declaration may give these code pages (case-insensitive);
// returns false for any other name.
bool CodePageFromName(const std::string& name, TCodePage& page);

}  // namespace pexaro
