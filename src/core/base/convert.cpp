/*
 * Parses and formats numbers for documents, dialogs and exports. Both readers trim the text, step
 * past a leading '+' that std::from_chars does not take, and require the rest to be consumed
 * whole. The throwing and defaulting variants wrap them.
 */
#include "core/base/convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>

#include "core/base/error.h"
#include "core/base/strings.h"

namespace pexaro {

namespace {

// std::locale("") throws when the environment names a locale the system lacks, and the separator
// then falls back to '.'.
char SeparatorFromEnvironment() {
    try {
        std::locale user("");
        return std::use_facet<std::numpunct<char>>(user).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

}  // namespace

bool TryStrToInt(const std::string& text, int& value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars takes a '-' of its own, so "+-5" would otherwise pass as -5.
    if (*first == '+' && ++first != last && *first == '-') return false;
    long long v = 0;
    // Read as long long so that a value beyond int fails the range check below. A lone "+" leaves
    // first == last and fails.
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || first == last) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& text) {
    int v = 0;
    if (!TryStrToInt(text, v)) throw EPexaro("'" + text + "' n'est pas une valeur entière correcte");
    return v;
}

int StrToIntDef(const std::string& text, int fallback) {
    int v = 0;
    return TryStrToInt(text, v) ? v : fallback;
}

bool TryStrToFloat(const std::string& text, double& value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    // Text with both a point and a comma, such as "1,234.5", is refused. A single comma becomes a
    // point, so "3,14" reads as 3.14.
    if (t.find('.') != std::string::npos && t.find(',') != std::string::npos) return false;
    for (char& c : t)
        if (c == ',') c = '.';
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+' && ++first != last && *first == '-') return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // from_chars accepts "inf" and "nan", which isfinite rejects. An exponent beyond double, such
    // as "1e400", fails with a range error.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const std::string& text) {
    double v = 0;
    if (!TryStrToFloat(text, v)) throw EPexaro("'" + text + "' n'est pas une valeur en virgule flottante correcte");
    return v;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string FloatToStr(double value, char decimalSeparator) {
    if (value == 0) return "0";  // also folds -0 into the "0" users expect
    char buf[64];
    // Fifteen significant digits in general form, as with %.15g: 0.1 gives "0.1" and 1e20 gives
    // "1e+20".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s = (ec == std::errc()) ? std::string(buf, ptr) : std::string("0");
    if (decimalSeparator != '.')
        for (char& c : s)
            if (c == '.') c = decimalSeparator;
    return s;
}

std::string FloatToStr(double value) { return FloatToStr(value, '.'); }

TNumberFormat TNumberFormat::FromEnvironment() { return TNumberFormat{SeparatorFromEnvironment()}; }

long long RoundHalfEven(double value) {
    // A value from a document may be anything: beyond what the result holds, it
    // stops at the nearest limit rather than being converted with undefined effect.
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded)) return 0;
    if (rounded >= 9.2e18) return std::numeric_limits<long long>::max();
    if (rounded <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(rounded);
}

}  // namespace pexaro
