#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/codegen/expansion.h"

namespace pexaro {

// A Pascal string literal of the text: an apostrophe in a file name must not end
// the string.
std::string PascalQuoted(const char* text);

// The code of a Stimulus instance: its outputs take their values from the PC,
// through a FIFO on the ADwin system and from the stimulus set in the simulation.
void AddStimulusCode(TExpandedCode& code, const TXMLFONCTIONType& instance, int functionNumber,
                     const TInfoCanaux& info);

// The transfer of the instance's outputs to the PC.
void AddTransferCode(TExpandedCode& code, const TXMLFONCTIONType& instance, const TInfoCanaux& info);
// Reduces the recording and display options of a trial type to the channels that
// reach the PC (the outputs of its transfers and stimuli). Once after expanding
// any number of its transfers: it reads the whole trial type.
void ReduceTransferOptions(TXMLSTType trialType);
// The trial type an instance belongs to.
TXMLSTType TrialTypeOf(const TXMLFONCTIONType& instance);

// The transfer of the outputs through the ICE serial link of the port named by
// the first parameter.
void AddIceTransferCode(TExpandedCode& code, const TXMLFONCTIONType& instance, const TInfoCanaux& info,
                        const TExpansionContext& context);

// The analog inputs of a document in their order, and by name, the first of a
// name winning: one scan of the list for a whole generation. The reading call of
// an input is made once, however many lines read it.
class TAnalogInputs {
public:
    explicit TAnalogInputs(TXMLROOTType root);
    size_t Count() const { return inputs_.size(); }
    const TXMLEANType& Channel(size_t i) const { return inputs_[i].Channel; }
    // "Call_AnIn(number,gain,amin,amax,umin,umax)" of the i-th input.
    const std::string& CallAt(size_t i) const;
    // The same for the first input of that name, or null.
    const std::string* Call(const std::string& name) const;

private:
    struct TInput {
        TXMLEANType Channel;
        mutable std::string Call;  // empty until asked for
    };
    // A real attribute as generated code writes it. Inputs mostly share their
    // ranges: the same text as the last input's gives the same number.
    const std::string& Real(const TXMLEANType& channel, const char* name, size_t field) const;

    std::vector<TInput> inputs_;
    std::unordered_map<std::string, size_t> byName_;
    mutable std::array<std::pair<std::string, std::string>, 4> reals_;  // per field: text, number
};

// The analog-input functions ("AnIn", "AnalogWait") read their channel when they
// run: the code line at `line` of their CODE section is rebuilt from the channel's
// current number, gain and ranges. False for any other function, or when the
// channel or the parameters it needs are missing.
bool AnalogInputLine(const TXMLFONCTIONType& instance, const TAnalogInputs& inputs, size_t& line,
                     std::string& text);
// Whether a function of that name (FICHIER) is one of the analog-input functions.
bool ReadsAnAnalogInput(const char* function);

}  // namespace pexaro
