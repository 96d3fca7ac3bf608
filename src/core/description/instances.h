#pragma once

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

class TInstanceExpander;

// A new function instance at the end of a block: GENRE "A", "T" or "S", DUREE 0,
// no function yet, the title "Sans titre", and empty ADBASIC and PASCAL code.
TXMLFONCTIONType AddFunctionInstance(TXMLBLOCType block, const std::string& genre);

// The trial type an instance or block belongs to (null outside any).
TXMLSTType OwningTrialType(const TXMLNode& node);

// Regenerates the code of every instance of a trial type: after a move, a copy or a
// block operation the function numbers change, and the stored code must never
// carry a stale one.
void RegenerateTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TInstanceExpander* expander);

// Binds the index-th input (or output) to a channel name, "temps", or nothing, then
// regenerates the instance's code.
void BindInput(TXMLFONCTIONType instance, int index, const std::string& channel, const TInfoCanaux& info,
               const TInstanceExpander* expander);
void BindOutput(TXMLFONCTIONType instance, int index, const std::string& channel, const TInfoCanaux& info,
                const TInstanceExpander* expander);

// The channel menu of an instance's selectors: every channel of the table then
// "temps"; for the transfer function, the channels its trial type drives from
// stimuli and "temps" cannot be chosen.
struct TChannelChoice {
    std::string Name;
    bool Enabled = true;
};
std::vector<TChannelChoice> ChannelChoices(const TXMLFONCTIONType& instance, const TInfoCanaux& info);

// Takes back what the stimuli editor changed on its copy of a Stimulus instance:
// FICHIER and the outputs (the SORTIE names, in order), then regenerates the
// instance's code. Its inputs, parameters, TITRE and DUREE are left as they are.
void ApplyStimulusEdit(TXMLFONCTIONType instance, const std::string& file, const std::vector<std::string>& outputs,
                       const TInfoCanaux& info, const TInstanceExpander* expander);

// Removes an instance; for a Stimulus, its stimulus file too when asked.
// Returns "" or the French reason a stimulus file was kept (outside the
// experiment directory, or no ".dat" file).
std::string DeleteFunctionInstance(TXMLFONCTIONType instance, bool deleteStimulusFile);

// Within its block: the instance goes just before another one, or to the end.
// Returns the instance at its new place.
TXMLFONCTIONType MoveInstanceBefore(TXMLFONCTIONType instance, TXMLFONCTIONType target);
TXMLFONCTIONType MoveInstanceToEnd(TXMLFONCTIONType instance);

// To another block (or the same one): a copy at the end of the target block's
// instances; the move then removes the original. Stimulus instances are refused
// with a French message. Returns the copy.
TXMLFONCTIONType CopyInstanceToBlock(TXMLFONCTIONType instance, TXMLBLOCType target);
TXMLFONCTIONType MoveInstanceToBlock(TXMLFONCTIONType instance, TXMLBLOCType target);

}  // namespace pexaro
