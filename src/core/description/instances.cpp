#include "core/description/instances.h"

namespace pexaro {

TXMLFONCTIONType AddFunctionInstance(TXMLBLOCType block, const std::string& genre) {
    TXMLFONCTIONType f = block.FONCTION().Add();
    f.SetGENRE(genre);
    f.SetDUREE(0);
    f.SetFICHIER("");
    f.SetTITRE("Sans titre");
    f.Node().append_child("ADBASIC");
    f.Node().append_child("PASCAL");
    return f;
}

}  // namespace pexaro
