#pragma once

#include "core/codegen/expansion.h"

namespace pexaro {

// The code of a Stimulus instance: its outputs take their values from the PC,
// through a FIFO on the ADwin system and from the stimulus set in the simulation.
void AddStimulusCode(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info);

// The transfer of the instance's outputs to the PC, and the reduction of its trial
// type's recording and display options to the channels that reach the PC.
void AddTransferCode(TXMLFONCTIONType instance, const TInfoCanaux& info);

// The transfer of the outputs through the ICE serial link of the port named by
// the first parameter.
void AddIceTransferCode(TXMLFONCTIONType instance, const TInfoCanaux& info, const TExpansionContext& context);

}  // namespace pexaro
