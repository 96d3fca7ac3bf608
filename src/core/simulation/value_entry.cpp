/*
 * Filters keystrokes and finished text for the simulation page's number boxes.
 */
#include "core/simulation/value_entry.h"

#include <cmath>

#include "core/base/convert.h"

namespace pexaro {

bool AcceptsKey(TEntryBox box, const std::string& text, size_t position, char key) {
    // With text "-5", a digit or dot at position 0 is refused, so nothing goes before a leading
    // minus.
    if (key >= '0' && key <= '9') return position > 0 || text.empty() || text[0] != '-';
    if (key == '.') return text.find('.') == std::string::npos && (position > 0 || text.empty() || text[0] != '-');
    if (key == '-') return box == TEntryBox::Value && position == 0 && text.find('-') == std::string::npos;
    return false;
}

std::string ValidatedEntry(const std::string& text, bool real) {
    double value = 0;
    // Zero, infinities and NaN all fall back to the default zero text.
    if (TryStrToFloat(text, value) && std::isfinite(value) && value != 0.0) return text;
    return real ? "0.0" : "0";
}

}  // namespace pexaro
