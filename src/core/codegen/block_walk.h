#pragma once

#include "core/codegen/messages.h"
#include "core/codegen/program_lists.h"
#include "core/model/root.h"

namespace pexaro {

class TAnalogInputs;

// What a walk through the blocks of one trial type shares.
struct TWalkContext {
    const TAnalogInputs& Inputs;  // for the analog-input functions' reading line
    const TMessageSink& Messages;
};

// Appends a block's code, its instances' code and its nested blocks' code to the
// program's lists; depth 0 for a top-level block. The code line of "AnIn" and
// "AnalogWait" instances is first rewritten from their analog input's settings.
void WalkBlock(TProgramLists& lists, TXMLBLOCType block, int depth, const TWalkContext& context);

}  // namespace pexaro
