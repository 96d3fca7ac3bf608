#pragma once

#include <string>

#include "core/codegen/program_lists.h"
#include "core/model/root.h"

namespace pexaro {

class TAnalogInputs;

// What the channel code depends on besides the document.
struct TChannelCodeContext {
    std::string SystemType;
    std::string LibraryDir;  // the application's "Fonctions/Inf/" directory, with its final '/'
};

// The acquisition, generation, configuration and parameter code of every channel
// kind, in the order analog inputs, analog outputs, digital configuration, digital
// inputs, digital outputs, internal channels.
// The analog inputs' reading calls are those of `inputs`.
void EmitChannelCode(TProgramLists& lists, TXMLROOTType root, const TInfoCanaux& info, const TAnalogInputs& inputs,
                     const TChannelCodeContext& context);

}  // namespace pexaro
