/*
 * Checks shared by the organisation code, each reporting by throwing EPexaro with a French message
 * built from the caller's words, plus the attributes a new trial starts with.
 */
#include "core/organisation/elements.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/organisation/plan.h"

namespace pexaro::organisation {

void CheckRow(int row, size_t count, const std::string& what, const std::string& where) {
    if (row >= 0 && static_cast<size_t>(row) < count) return;
    // The row is shown 1-based: row 4 with a count of 4 reads "n°5 … en compte 4". Widening to
    // long long keeps row + 1 from overflowing.
    throw EPexaro(what + " n°" + IntToStr(static_cast<long long>(row) + 1) + " n'existe pas : " + where +
                  " en compte " + IntToStr(static_cast<long long>(count)) + ".");
}

void CheckRows(const std::vector<int>& rows, size_t count, const std::string& what, const std::string& where) {
    for (int row : rows) CheckRow(row, count, what, where);
}

void CheckStorableText(const std::string& what, const std::string& text) {
    if (!IsValidUtf8(text)) throw EPexaro(what + " contient des octets qui ne sont pas du texte UTF-8.");
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::any_of(text.begin(), text.end(), isControl)) {
        std::string shown = text;  // as it can be read in a message
        // Control bytes are replaced by "?" in the copy shown, so the message itself stays on one
        // line.
        std::replace_if(shown.begin(), shown.end(), isControl, '?');
        throw EPexaro(what + " \"" + shown + "\" contient un caractère de contrôle (saut de ligne, tabulation…).");
    }
}

void FillNewTrial(pugi::xml_node trial) {
    trial.append_attribute("NOMST").set_value(kNoTrialType);
    trial.append_attribute("MODEDEM").set_value(kStartManual);
    trial.append_attribute("ETAT").set_value(kNotDone);
}

}  // namespace pexaro::organisation
