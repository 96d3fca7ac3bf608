#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/model/instance_expander.h"
#include "core/model/root.h"

namespace pexaro {

class TAnalogInputs;
class TInfoCanaux;
class TTemplateCache;

// Everything the expansion of an instance needs besides the instance itself.
struct TExpansionContext {
    std::string TemplateDir;  // RepFichiersInf
    std::string SystemType;   // for the ICE transfer's end-of-record lines
};

// The code of one instance for both targets: per language (0 ADBASIC, 1 PASCAL),
// per section in the order of kCodeSections, its lines.
struct TExpandedCode {
    std::array<std::array<std::vector<std::string>, 8>, 2> Sections;

    std::vector<std::string>& Lines(int language, const char* section);
    bool operator==(const TExpandedCode& other) const { return Sections == other.Sections; }
    bool operator!=(const TExpandedCode& other) const { return !(*this == other); }
};

// The code the library's templates and the channel table give an instance, for
// its bindings and its function number. A Stimulus reads no template: its code
// comes from its outputs. "Transfert" and "Transfert_Ice" add their transfer code;
// the analog-input functions' reading line follows their channel's settings
// (looked up in `inputs`, or in the instance's document when none is given).
TExpandedCode ExpandedCode(const TXMLFONCTIONType& instance, int functionNumber, const TInfoCanaux& info,
                           const TExpansionContext& context, TTemplateCache& templates,
                           const TAnalogInputs* inputs = nullptr);
// Rebuilds the stored ADBASIC and PASCAL code of a function instance. "Transfert"
// also reduces its trial type's recording and display options to the channels
// that reach the PC.
void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info, const TExpansionContext& context);

// Expands every instance of a trial type again whose ADbasic code depends on the
// channel table or the system (stimuli, transfers, analog readings, templates
// with channel numbers) and is no longer what the current table gives (a process
// slot, a channel or FEG changed since). The others follow their bindings and
// places, expanded again at every change of those. An instance whose templates
// are missing keeps its code: the library may lack a function that a document
// from elsewhere uses. The document changes only when code does. Returns how many
// instances changed.
// The templates and analog inputs are those of the whole generation.
int RefreshTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context,
                         TTemplateCache& templates, const TAnalogInputs& inputs);

// One template line for an instance: its placeholders replaced, "%" removed; empty
// when a placeholder is left (the line is then dropped). language 0 numbers channels
// by their hardware number, 1 by their data index.
std::string ExpandLine(const std::string& line, const TXMLFONCTIONType& instance, int functionNumber,
                       const TInfoCanaux& info, int language);

// The expander the model calls when channels change.
class TTemplateExpander : public TInstanceExpander {
public:
    explicit TTemplateExpander(TExpansionContext context) : context_(std::move(context)) {}
    void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info) const override;

private:
    TExpansionContext context_;
};

// Expands every function instance of the document again, with the current
// templates and channels. Returns how many were expanded.
int ExpandAll(TXMLROOTType root, const TInfoCanaux& info, const TExpansionContext& context);

}  // namespace pexaro
