#pragma once

#include <string>

#include "core/codegen/program_lists.h"
#include "core/model/root.h"

namespace pexaro {

// What the serial peripheral code depends on besides the port.
struct TSerialCodeContext {
    std::string SystemType;
    int AdbasicVersion = 4;
    std::string LibraryDir;  // the application's "Fonctions/Inf/" directory, with its final '/'
    int Feg = 1000;
};

// Opens one serial or CAN port, configures the device behind it and reads it at
// every event into the variables of its data streams ("PS1_X", ...), with their
// "Nouveau_" flags. Appends to the include, declaration, subroutine, library,
// LOWINIT, EVENT and FINISH lists; a device it does not know gets only the
// system include line.
void EmitSerialCode(TProgramLists& lists, TXMLPSERIEType port, const TSerialCodeContext& context);

// The longest Polhemus record set the reader keeps: 27 bytes per sensor and CR LF,
// never less than the 109 bytes of the classic buffer.
int PolhemusBufferSize(int sensors);

}  // namespace pexaro
