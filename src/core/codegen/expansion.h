#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/codegen/line_list.h"
#include "core/functions/templates.h"
#include "core/model/instance_expander.h"
#include "core/model/root.h"

namespace pexaro {

class TAnalogInputs;
class TInfoCanaux;

// Everything the expansion of an instance needs besides the instance itself.
struct TExpansionContext {
    std::string TemplateDir;  // RepFichiersInf
    std::string SystemType;   // for the ICE transfer's end-of-record lines
};

// The code of one instance for both targets: per language (0 ADBASIC, 1 PASCAL)
// and section (TCodeSection), its lines. Each section is one text, so that the
// code of thousands of instances is built in the same buffers, without an
// allocation per line.
class TExpandedCode {
public:
    void Clear();
    // One line made of the parts.
    template <class... TParts>
    void Add(int language, int section, const TParts&... parts) {
        TText& t = sections_[static_cast<size_t>(language)][static_cast<size_t>(section)];
        (t.Text.Append(std::string_view(parts)), ...);
        t.Ends.push_back(t.Text.Size());
    }
    size_t Count(int language, int section) const {
        return sections_[static_cast<size_t>(language)][static_cast<size_t>(section)].Ends.size();
    }
    std::string_view Line(int language, int section, size_t k) const;

private:
    struct TText {
        TTextBuffer Text;
        std::vector<size_t> Ends;
    };
    std::array<std::array<TText, 8>, 2> sections_;
};

// The text of a stored code line, looked for first where it is written, as its
// first attribute; null when the line has none.
const char* StoredLineText(pugi::xml_node line);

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
// from elsewhere uses. The document changes only when code does; when a
// transfer's code changed, the trial type's recording and display options are
// reduced once to the channels that reach the PC. Returns how many instances
// changed.
// The templates and analog inputs are those of the whole generation.
int RefreshTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context,
                         TTemplateCache& templates, const TAnalogInputs& inputs);

// The ADbasic code of the instances a refresh checked, kept in the order a walk
// through the trial type meets them: the walk takes it from here rather than
// read it again from the document, which now stores the same.
class TCheckedCode {
public:
    struct TInstance {
        pugi::xml_node Node;
        std::array<size_t, 9> First;  // per section, its first line among all kept lines
    };
    void Clear();
    void Keep(pugi::xml_node instance, const TExpandedCode& code);
    // The code kept for `instance` when it is the next one kept, else null.
    const TInstance* Next(pugi::xml_node instance);
    size_t Count(const TInstance& instance, int section) const {
        return instance.First[static_cast<size_t>(section) + 1] - instance.First[static_cast<size_t>(section)];
    }
    std::string_view Line(const TInstance& instance, int section, size_t k) const;

private:
    TTextBuffer text_;
    std::vector<size_t> ends_;  // of every kept line in text_
    std::vector<TInstance> instances_;
    size_t next_ = 0;
};

// The same, keeping in `checked` the ADbasic code of every instance it checked.
int RefreshTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context,
                         TTemplateCache& templates, const TAnalogInputs& inputs, TCheckedCode& checked);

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
