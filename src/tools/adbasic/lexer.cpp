/*
 * Cuts one source line into tokens: names folded to capitals, decimal, hexadecimal and binary
 * numbers, quoted strings, and one- or two-character symbols. Tokenize walks the line once and
 * picks a branch from each token's first character. ReadNumber first takes the whole run of
 * letters, digits and dots that starts a number, then decides which of the three forms it is.
 * Tokens are written in place into the caller's vector and end with an End token. Their Raw views
 * point into the line, so the line must outlive them.
 */
#include "tools/adbasic/lexer.h"

#include <cstdlib>

#include "core/base/strings.h"

namespace pexaro::adbasic {

// Only ASCII letters count, so any byte of a multi-byte character is neither a start nor a part of
// a name, and Tokenize sends it to its symbol branch.
bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Numbers: 12, 0FFh, 1011b, 0.5, 10., .5, 1E9, 1.0e-6. Hexadecimal and binary
// constants are 32-bit patterns: 0FFFFFF00h is -256 as a LONG.
bool ReadNumber(std::string_view s, size_t& i, TToken& t, std::string& error) {
    const size_t start = i;
    size_t j = i;
    // The run takes letters too, so that 0FFh, 1011b and a malformed 12x are each read whole and
    // judged as one text.
    while (j < s.size() && (IsIdentifierChar(s[j]) || s[j] == '.')) {
        // The sign of an exponent belongs to the number: 1E-5, 2.5e+3.
        if ((s[j] == 'E' || s[j] == 'e') && j + 1 < s.size() && (s[j + 1] == '+' || s[j + 1] == '-') &&
            j + 2 < s.size() && IsDigit(s[j + 2])) {
            // The sign is taken only when everything before the E is digits and dots; after a
            // hexadecimal digit, the '+' or '-' is left for the next token.
            bool decimal = true;
            for (size_t k = start; k < j; ++k)
                if (!IsDigit(s[k]) && s[k] != '.') decimal = false;
            if (decimal) {
                // Skips the E and its sign; the exponent digits are taken by the next turns of the
                // loop.
                j += 2;
                continue;
            }
        }
        ++j;
    }
    const std::string text(s.substr(start, j - start));
    i = j;
    t.Raw = s.substr(start, j - start);
    // text is never empty, because Tokenize calls this only at a digit or at a dot followed by a
    // digit.
    const char last = text.back();
    const std::string body = text.substr(0, text.size() - 1);
    auto allOf = [](const std::string& b, bool (*pred)(char)) {
        if (b.empty()) return false;
        for (char c : b)
            if (!pred(c)) return false;
        return true;
    };
    // A leading digit is required, as in 0FFh. Example: 0FFFFFF00h gives 0xFFFFFF00, and the cast
    // through uint32_t to int32_t makes it -256.
    if ((last == 'h' || last == 'H') && IsDigit(text[0]) && allOf(body, IsHexDigit)) {
        uint64_t v = 0;
        for (char c : body) {
            const int d = IsDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
            v = v * 16 + static_cast<uint64_t>(d);
            // The check runs on each digit, so v stays below 2^36 and cannot wrap; leading zeros,
            // as in 000FFh, do not count against the limit.
            if (v > 0xFFFFFFFFull) {
                error = "Constante hexadécimale trop grande (32 bits au plus) : " + text;
                return false;
            }
        }
        t.Kind = TTokenKind::Integer;
        t.Int = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    // Tried after hexadecimal. Any digit followed by B qualifies, so 1B is the binary constant 1.
    if ((last == 'b' || last == 'B') && allOf(body, [](char c) { return c == '0' || c == '1'; })) {
        // Here leading zeros count towards the 32 digits, and the limit alone bounds v: 32 ones
        // give 0xFFFFFFFF, which is -1.
        if (body.size() > 32) {
            error = "Constante binaire trop longue (32 chiffres au plus) : " + text;
            return false;
        }
        uint64_t v = 0;
        for (char c : body) v = v * 2 + static_cast<uint64_t>(c - '0');
        t.Kind = TTokenKind::Integer;
        t.Int = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    // Decimal: digits [. digits] [E [sign] digits]
    size_t k = 0;
    bool digits = false, real = false;
    while (k < text.size() && IsDigit(text[k])) ++k, digits = true;
    if (k < text.size() && text[k] == '.') {
        real = true;
        ++k;
        while (k < text.size() && IsDigit(text[k])) ++k, digits = true;
    }
    // An E without exponent digits is left unread, so 1E fails the whole-text check below.
    if (digits && k < text.size() && (text[k] == 'E' || text[k] == 'e')) {
        size_t e = k + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        bool expDigits = false;
        while (e < text.size() && IsDigit(text[e])) ++e, expDigits = true;
        if (expDigits) {
            k = e;
            real = true;
        }
    }
    if (!digits || k != text.size()) {
        error = "Nombre incorrect : " + text;
        return false;
    }
    // Whole numbers up to 2147483647 are Integer; 2147483648 becomes Real 2147483648.0, and 12.0
    // is Real because of its dot.
    const double value = std::strtod(text.c_str(), nullptr);
    if (!real && value <= 2147483647.0) {
        t.Kind = TTokenKind::Integer;
        t.Int = std::strtoll(text.c_str(), nullptr, 10);
    } else {
        // An integer beyond 32 bits can only be a real.
        t.Kind = TTokenKind::Real;
        t.Real = value;
    }
    return true;
}

}  // namespace

bool Tokenize(std::string_view line, std::vector<TToken>& tokens, std::string& error) {
    // The tokens of the previous line are overwritten: their strings keep their room.
    size_t count = 0;
    // Hands out the next slot and grows the vector only past its current size. Every field is
    // reset, because the slot may still hold a token of an earlier line.
    auto next = [&tokens, &count]() -> TToken& {
        if (count == tokens.size()) tokens.emplace_back();
        TToken& t = tokens[count++];
        t.Kind = TTokenKind::End;
        t.Text.clear();
        t.Raw = std::string_view();
        t.Int = 0;
        t.Real = 0;
        return t;
    };
    // Cuts off the slots beyond those written on this line. A failed line therefore has no End
    // token and no stale tokens from a longer earlier line.
    auto fail = [&tokens, &count]() {
        tokens.resize(count);
        return false;
    };
    size_t i = 0;
    bool statementStart = true;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        // A quote outside a string starts a comment. Strings are consumed whole below, so a quote
        // inside one never reaches here.
        if (c == '\'') break;
        TToken& t = next();
        if (IsIdentifierStart(c)) {
            size_t j = i;
            while (j < line.size() && IsIdentifierChar(line[j])) ++j;
            t.Kind = TTokenKind::Identifier;
            t.Raw = line.substr(i, j - i);
            t.Text.assign(t.Raw);
            for (char& ch : t.Text)
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            i = j;
            // REM counts only where a statement starts, first on the line or right after ':'.
            // --count takes back its own token.
            if (statementStart && t.Is("REM")) {
                --count;
                break;
            }
        } else if (IsDigit(c) || (c == '.' && i + 1 < line.size() && IsDigit(line[i + 1]))) {
            if (!ReadNumber(line, i, t, error)) return fail();
            if (i < line.size() && IsIdentifierStart(line[i])) {
                error = "Nombre incorrect : " + std::string(t.Raw) + line[i];
                return fail();
            }
        } else if (c == '"') {
            // There is no escape: the next double quote closes the string, so a string cannot
            // contain one.
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "Chaîne de caractères non terminée";
                return fail();
            }
            t.Kind = TTokenKind::String;
            t.Text.assign(line.substr(i + 1, close - i - 1));
            t.Raw = line.substr(i, close - i + 1);
            i = close + 1;
        } else {
            t.Kind = TTokenKind::Symbol;
            const char after = i + 1 < line.size() ? line[i + 1] : '\0';
            // Only <>, <= and >= are two-character symbols; => and >< are each read as two
            // symbols.
            const bool two = (c == '<' && (after == '>' || after == '=')) || (c == '>' && after == '=');
            if (!two && std::string_view("+-*/^=<>()[],:#").find(c) == std::string_view::npos) {
                error = std::string("Caractère inattendu : ") + c;
                // A non-ASCII character is several bytes: show it whole.
                if (static_cast<unsigned char>(c) >= 0x80) {
                    // Extends the message over the UTF-8 continuation bytes (10xxxxxx), so it
                    // shows the whole character and not just its lead byte.
                    size_t j = i + 1;
                    while (j < line.size() && (static_cast<unsigned char>(line[j]) & 0xC0) == 0x80) ++j;
                    error = "Caractère inattendu : " + std::string(line.substr(i, j - i));
                }
                return fail();
            }
            t.Raw = line.substr(i, two ? 2 : 1);
            t.Text.assign(t.Raw);
            i += t.Raw.size();
        }
        // Only a ':' symbol makes the next token a statement start, which is what lets REM follow
        // a colon.
        statementStart = t.Kind == TTokenKind::Symbol && t.Is(":");
    }
    // A line that succeeds always ends with one End token, which the parser uses as the terminator
    // of its last statement.
    next().Kind = TTokenKind::End;
    tokens.resize(count);
    return true;
}

}  // namespace pexaro::adbasic
