#pragma once

#include <string>
#include <vector>

#include "core/model/instance_expander.h"
#include "core/model/root.h"

namespace pexaro {

class TInfoCanaux;

// Everything the expansion of an instance needs besides the instance itself.
struct TExpansionContext {
    std::string TemplateDir;  // RepFichiersInf
    std::string SystemType;   // for the ICE transfer's end-of-record lines
};

// Rebuilds the stored ADBASIC and PASCAL code of a function instance from its
// library templates, for its bindings and its function number. A Stimulus reads no
// template: its code comes from its outputs. "Transfert" and "Transfert_Ice" add
// their transfer code, and "Transfert" reduces its trial type's recording and
// display options to the channels that reach the PC.
void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info, const TExpansionContext& context);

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
