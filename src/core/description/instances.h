#pragma once

#include "core/model/root.h"

namespace pexaro {

// A new function instance at the end of a block: GENRE "A", "T" or "S", DUREE 0,
// no function yet, the title "Sans titre", and empty ADBASIC and PASCAL code.
TXMLFONCTIONType AddFunctionInstance(TXMLBLOCType block, const std::string& genre);

}  // namespace pexaro
