#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pexaro::adbasic {

enum class TTokenKind { Identifier, Integer, Real, String, Symbol, End };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    std::string Text;  // identifiers in capitals, symbols as written, string contents
    std::string Raw;   // as written, for messages
    int64_t Int = 0;   // Integer: the value, hexadecimal and binary already 32-bit signed
    double Real = 0;
    bool Is(const char* symbolOrWord) const {
        return (Kind == TTokenKind::Symbol || Kind == TTokenKind::Identifier) && Text == symbolOrWord;
    }
};

// Cuts one line into tokens. A "'" outside a string ends the line, so does REM
// where a statement starts. Returns false with a French message on a character
// or a number that is not ADbasic.
bool Tokenize(std::string_view line, std::vector<TToken>& tokens, std::string& error);

bool IsIdentifierStart(char c);
bool IsIdentifierChar(char c);

}  // namespace pexaro::adbasic
