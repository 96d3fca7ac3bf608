#pragma once

#include <string>
#include <unordered_map>

#include "core/codegen/expansion.h"

namespace pexaro {

// The code of a Stimulus instance: its outputs take their values from the PC,
// through a FIFO on the ADwin system and from the stimulus set in the simulation.
void AddStimulusCode(TExpandedCode& code, const TXMLFONCTIONType& instance, int functionNumber,
                     const TInfoCanaux& info);

// The transfer of the instance's outputs to the PC.
void AddTransferCode(TExpandedCode& code, const TXMLFONCTIONType& instance, const TInfoCanaux& info);
// Reduces the recording and display options of the instance's trial type to the
// channels that reach the PC (the outputs of its transfers and stimuli).
void ReduceTransferOptions(TXMLFONCTIONType instance);

// The transfer of the outputs through the ICE serial link of the port named by
// the first parameter.
void AddIceTransferCode(TExpandedCode& code, const TXMLFONCTIONType& instance, const TInfoCanaux& info,
                        const TExpansionContext& context);

// The analog inputs of a document by name, the first of a name winning: one scan
// of the list for a whole generation.
class TAnalogInputs {
public:
    explicit TAnalogInputs(TXMLROOTType root);
    const TXMLEANType* Find(const std::string& name) const;

private:
    std::unordered_map<std::string, TXMLEANType> inputs_;
};

// The analog-input functions ("AnIn", "AnalogWait") read their channel when they
// run: the code line at `line` of their CODE section is rebuilt from the channel's
// current number, gain and ranges. False for any other function, or when the
// channel or the parameters it needs are missing.
bool AnalogInputLine(const TXMLFONCTIONType& instance, const TAnalogInputs& inputs, size_t& line,
                     std::string& text);

}  // namespace pexaro
