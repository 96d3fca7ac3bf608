#pragma once

#include <string>

namespace pexaro {

// Text <-> number conversions with the messages users know from every dialog.
// Documents are written with a decimal point and read with a point or a comma,
// so that documents from French systems load; dialogs and exports use the
// user's separator.

// Decimal integer, optional sign, surrounding blanks allowed; anything else, or a
// value outside 32 bits, throws "'<text>' n'est pas une valeur entière correcte".
int StrToInt(const std::string& text);
bool TryStrToInt(const std::string& text, int& value);
// The classic "default on failure" read used for settings files.
int StrToIntDef(const std::string& text, int fallback);

// Real number with a point or a comma, optional exponent; anything else throws
// "'<text>' n'est pas une valeur en virgule flottante correcte".
double StrToFloat(const std::string& text);
bool TryStrToFloat(const std::string& text, double& value);

std::string IntToStr(long long value);
// Shortest general form, 15 significant digits, decimal point (documents, generated code).
std::string FloatToStr(double value);
// The same with the given decimal separator (dialogs, exports).
std::string FloatToStr(double value, char decimalSeparator);

// How numbers are shown to the user. Passed explicitly to whatever formats for
// the user, never read from a global, so that work on another thread and the
// interface cannot disagree or race. The default is the decimal point.
struct TNumberFormat {
    char DecimalSeparator = '.';

    std::string Float(double value) const { return FloatToStr(value, DecimalSeparator); }
    // The separator of the process's locale (LC_NUMERIC, LANG…): for front ends
    // without a toolkit of their own.
    static TNumberFormat FromEnvironment();
};

// Round half to even, as the platform's rounding of frequencies and indexes does;
// a value beyond the range of the result gives the nearest limit, NaN gives 0.
long long RoundHalfEven(double value);

}  // namespace pexaro
