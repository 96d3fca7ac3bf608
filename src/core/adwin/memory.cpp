/*
 * Turns a stack value into the words a fault message shows: a LONG or FLOAT as its number, a text
 * or an array only by its kind.
 */
#include "core/adwin/memory.h"

#include "core/adwin/process_image.h"

namespace pexaro::adwin {

std::string ValueText(const TValue& v) {
    switch (v.Kind) {
        case TValueKind::Long: return std::to_string(v.L);
        case TValueKind::Float: return adbasic::RealText(v.F);
        case TValueKind::Text: return "chaîne";
        case TValueKind::Array: return "tableau";
    }
    return std::string();
}

}  // namespace pexaro::adwin
