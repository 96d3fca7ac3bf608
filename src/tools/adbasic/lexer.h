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
    std::string_view Raw;  // as written, for messages: a view into the line
    int64_t Int = 0;   // Integer: the value, hexadecimal and binary already 32-bit signed
    double Real = 0;
    // Called a dozen times per token, with a literal: compared in line, without
    // a library call.
    bool Is(std::string_view symbolOrWord) const {
        if ((Kind != TTokenKind::Symbol && Kind != TTokenKind::Identifier) || Text.size() != symbolOrWord.size())
            return false;
        for (size_t i = 0; i < symbolOrWord.size(); ++i)
            if (Text[i] != symbolOrWord[i]) return false;
        return true;
    }
};

// Cuts one line into tokens. A "'" outside a string ends the line, so does REM
// where a statement starts. Returns false with a French message on a character
// or a number that is not ADbasic.
bool Tokenize(std::string_view line, std::vector<TToken>& tokens, std::string& error);

bool IsIdentifierStart(char c);
bool IsIdentifierChar(char c);

}  // namespace pexaro::adbasic
