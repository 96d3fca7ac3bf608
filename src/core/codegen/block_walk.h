#pragma once

#include "core/base/messages.h"
#include "core/codegen/program_lists.h"
#include "core/model/root.h"

namespace pexaro {

class TAnalogInputs;
class TCheckedCode;

// What a walk through the blocks of one trial type shares.
struct TWalkContext {
    const TAnalogInputs& Inputs;  // for the analog-input functions' reading line
    const TMessageSink& Messages;
    TCheckedCode* Checked;  // the code a refresh just checked, or null
};

// Appends the code of a trial type's blocks to the program's lists: per block its
// own code, its instances' code, then its nested blocks' code. An instance's code
// is taken from `Checked` when the refresh kept it there, else from the document,
// where the code line of "AnIn" and "AnalogWait" instances is first rewritten
// from their analog input's settings.
void WalkTrialType(TProgramLists& lists, TXMLSTType trialType, const TWalkContext& context);

}  // namespace pexaro
