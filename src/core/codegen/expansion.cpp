#include "core/codegen/expansion.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/codegen/special_code.h"
#include "core/functions/templates.h"
#include "core/model/channel_info.h"

namespace pexaro {

namespace {

const char* const kLeftovers[] = {"XX_ENTREE", "XX_SORTIE", "XX_PARAM", "XX_NUMENTREE", "XX_NUMSORTIE", "XX_NUMFCT"};

const std::string& ChannelNumber(const std::string& name, const TInfoCanaux& info, int language) {
    static const std::string none = "0";
    const int row = info.IndexOfName(name);
    if (row < 0) return none;
    const auto r = static_cast<size_t>(row);
    if (language == 1) return info.Index[r];
    return r < info.Number.size() ? info.Number[r] : none;
}

// What replaces the marks for one instance, computed once for all its lines.
// Kept from instance to instance, so that its texts reuse their buffers.
struct TBindings {
    std::vector<std::string> in, out, params;
    int functionNumber = 0;
    std::string number;  // the function number as text
};

void NamesOf(pugi::xml_node instance, const char* tag, std::vector<std::string>& names) {
    size_t n = 0;
    for (pugi::xml_node b = instance.child(tag); b; b = b.next_sibling(tag)) {
        if (n == names.size()) names.emplace_back();
        names[n++] = AttributeText(b, "NOM");
    }
    names.resize(n);
}

void BindingsOf(const TXMLFONCTIONType& instance, int functionNumber, TBindings& b) {
    NamesOf(instance.Node(), "ENTREE", b.in);
    NamesOf(instance.Node(), "SORTIE", b.out);
    NamesOf(instance.Node(), "PARAM", b.params);
    b.functionNumber = functionNumber;
    b.number = IntToStr(functionNumber);
}

// The value of a mark, or null when the instance cannot give it: the line is then
// dropped, as a line still holding a mark is. An input or output bound to nothing
// counts as absent, rather than being written as an empty name.
const std::string* MarkValue(const TTemplateSegment& mark, const TBindings& b, const TInfoCanaux& info,
                             int language) {
    const size_t k = mark.Index;
    switch (mark.Kind) {
        case TTemplateSegment::kInput:
            return k < b.in.size() && !b.in[k].empty() ? &b.in[k] : nullptr;
        case TTemplateSegment::kOutput:
            return k < b.out.size() && !b.out[k].empty() ? &b.out[k] : nullptr;
        case TTemplateSegment::kParameter:
            return k < b.params.size() ? &b.params[k] : nullptr;
        case TTemplateSegment::kInputNumber:
            return k < b.in.size() && !b.in[k].empty() ? &ChannelNumber(b.in[k], info, language) : nullptr;
        case TTemplateSegment::kOutputNumber:
            return k < b.out.size() && !b.out[k].empty() ? &ChannelNumber(b.out[k], info, language) : nullptr;
        default:
            return b.functionNumber > 0 ? &b.number : nullptr;
    }
}

// A template line for one instance, into `out` (whose buffer is reused from line
// to line). False when the line is dropped. Marks are replaced in one pass, so a
// replacement is never searched again; a line whose result still holds a mark (a
// bound name may look like one) is dropped; "%" goes last.
bool ExpandCompiled(const TTemplateLine& line, const TBindings& b, const TInfoCanaux& info, int language,
                    std::string& out) {
    out.clear();
    if (line.Dropped) return false;
    for (const TTemplateSegment& segment : line.Segments) {
        if (segment.Kind == TTemplateSegment::kText) {
            out += segment.Text;
            continue;
        }
        const std::string* value = MarkValue(segment, b, info, language);
        if (value == nullptr) return false;
        out += *value;
    }
    if (out.find("XX_") != std::string::npos)
        for (const char* mark : kLeftovers)
            if (out.find(mark) != std::string::npos) return false;
    out.erase(std::remove(out.begin(), out.end(), '%'), out.end());
    return true;
}

}  // namespace

void TExpandedCode::Clear() {
    for (auto& language : sections_)
        for (TText& t : language) {
            t.Text.Clear();
            t.Ends.clear();
        }
}

std::string_view TExpandedCode::Line(int language, int section, size_t k) const {
    const TText& t = sections_[static_cast<size_t>(language)][static_cast<size_t>(section)];
    const size_t start = k == 0 ? 0 : t.Ends[k - 1];
    return t.Text.View().substr(start, t.Ends[k] - start);
}

const char* StoredLineText(pugi::xml_node line) {
    const pugi::xml_attribute first = line.first_attribute();
    const char* name = first.name();
    if (name[0] == 'T' && name[1] == 'E' && name[2] == 'X' && name[3] == 'T' && name[4] == '\0') return first.value();
    const pugi::xml_attribute text = line.attribute("TEXT");
    return text ? text.value() : nullptr;
}

std::string ExpandLine(const std::string& line, const TXMLFONCTIONType& instance, int functionNumber,
                       const TInfoCanaux& info, int language) {
    TBindings bindings;
    BindingsOf(instance, functionNumber, bindings);
    std::string out;
    if (!ExpandCompiled(CompileTemplateLine(line), bindings, info, language, out)) return std::string();
    return out;
}

namespace {

// What the expansion of many instances shares: the run's tables and buffers
// used again from one instance to the next.
struct TExpansionRun {
    TExpansionRun(const TInfoCanaux& info, const TExpansionContext& context, TTemplateCache& templates,
                  const TAnalogInputs* inputs)
        : Info(info), Context(context), Templates(templates), Inputs(inputs) {}
    const TInfoCanaux& Info;
    const TExpansionContext& Context;
    TTemplateCache& Templates;
    const TAnalogInputs* Inputs;  // null until an analog reading needs them
    std::unique_ptr<TAnalogInputs> OwnInputs;
    TBindings Bindings;
    std::string Line, Analog;
    TExpandedCode Code;

    const TAnalogInputs& InputsOf(const TXMLFONCTIONType& instance) {
        if (Inputs == nullptr) {
            OwnInputs = std::make_unique<TAnalogInputs>(
                TXMLROOTType(instance.Node().root().child("ROOT"), instance.Document()));
            Inputs = OwnInputs.get();
        }
        return *Inputs;
    }
};

// The code of an instance, into run.Code. The Pascal templates are read only when
// asked for (generation checks the ADbasic code alone). "InitCanal" gives one
// line per output of each section: none without outputs (a line for no output
// would write nothing but an unused routine). The analog-input functions read
// their channel as it is set now, in place of one of their template's lines.
void Build(const TXMLFONCTIONType& instance, int functionNumber, TExpansionRun& run, bool withPascal) {
    TExpandedCode& code = run.Code;
    code.Clear();
    if (std::strcmp(AttributeText(instance.Node(), "GENRE"), "S") == 0) {
        AddStimulusCode(code, instance, functionNumber, run.Info);
        return;
    }
    const char* name = AttributeText(instance.Node(), "FICHIER");
    BindingsOf(instance, functionNumber, run.Bindings);
    size_t analogLine = 0;
    const bool analog =
        ReadsAnAnalogInput(name) && AnalogInputLine(instance, run.InputsOf(instance), analogLine, run.Analog);
    const bool perOutput = std::strcmp(name, "InitCanal") == 0;
    for (int language = 0; language < (withPascal ? 2 : 1); ++language) {
        const TCodeTemplates& t = run.Templates.Function(run.Context.TemplateDir, name, language);
        for (int s = 0; s < 8; ++s) {
            const std::vector<TTemplateLine>& lines = t.Compiled[static_cast<size_t>(s)];
            const size_t count = perOutput ? std::min(lines.size(), run.Bindings.out.size()) : lines.size();
            for (size_t k = 0; k < count; ++k) {
                if (!ExpandCompiled(lines[k], run.Bindings, run.Info, language, run.Line) || run.Line.empty())
                    continue;
                const bool replaced = analog && language == 0 && s == kSecCode && code.Count(0, s) == analogLine;
                code.Add(language, s, replaced ? run.Analog : run.Line);
            }
        }
    }
    if (std::strcmp(name, "Transfert") == 0) AddTransferCode(code, instance, run.Info);
    if (std::strcmp(name, "Transfert_Ice") == 0) AddIceTransferCode(code, instance, run.Info, run.Context);
}

// Whether the stored code of one language is the built code, section by section
// in section order, compared in place rather than copied out of the document.
bool StoredCodeIs(pugi::xml_node stored, const TExpandedCode& code, int language) {
    int s = 0;
    size_t k = 0;
    const auto skipEnded = [&] {
        while (s < 8 && k >= code.Count(language, s)) {
            ++s;
            k = 0;
        }
    };
    for (pugi::xml_node line = stored.first_child(); line; line = line.next_sibling()) {
        skipEnded();
        if (s == 8 || CodeSectionOf(line.name()) != s) return false;
        const char* text = StoredLineText(line);
        if (code.Line(language, s, k++) != (text ? text : "")) return false;
    }
    skipEnded();
    return s == 8;
}

void StoreCode(TXMLFONCTIONType instance, const TExpandedCode& code) {
    for (int language = 0; language < 2; ++language) {
        TXMLCodeType target = language == 0 ? instance.ADBASIC() : instance.PASCAL();
        target.ClearAll();
        for (int s = 0; s < 8; ++s) {
            TXMLLineTypeList lines(target.Node(), kCodeSections[s], target.Document());
            for (size_t k = 0; k < code.Count(language, s); ++k)
                lines.Add().SetTEXT(std::string(code.Line(language, s, k)));
        }
    }
}

bool IsTransfer(const TXMLFONCTIONType& instance) {
    return std::strcmp(AttributeText(instance.Node(), "FICHIER"), "Transfert") == 0;
}

// The function number of a child of a block numbered `blockNumber` (0 for the
// trial type itself), at `position` among the block's elements (from 1):
// p0 + 10 p1 + 100 p2 + ..., as FunctionNumber counts it, but carried down the
// blocks rather than counted again for each instance, which made a large trial
// type cost the square of its size. Unsigned, so that a deep nesting wraps as
// FunctionNumber's sum does.
unsigned ChildNumber(unsigned blockNumber, unsigned position) { return position + 10u * blockNumber; }

// Every instance below a block (or a trial type, number 0) with its function
// number, in the order of the blocks: a block's instances, then its nested blocks.
template <class TVisit>
void ForEachInstance(pugi::xml_node parent, unsigned parentNumber, TXMLDocument* document, TVisit& visit) {
    for (const char* tag : {"FONCTION", "BLOC"}) {
        unsigned position = 0;
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            ++position;
            if (std::strcmp(c.name(), tag) != 0) continue;
            const unsigned number = ChildNumber(parentNumber, position);
            if (tag[0] == 'F')
                visit(TXMLFONCTIONType(c, document), static_cast<int>(number));
            else
                ForEachInstance(c, number, document, visit);
        }
    }
}

// Expands instances of a trial type through `expand`, which tells whether it
// stored a transfer's code. The trial type's options are then reduced once, as
// they read the whole trial type, and also when a later instance fails.
template <class TExpand>
void ExpandTrialType(TXMLSTType trialType, TExpand&& expand) {
    bool transfers = false;
    try {
        auto visit = [&](TXMLFONCTIONType f, int number) { transfers = expand(f, number) || transfers; };
        ForEachInstance(trialType.Node(), 0, trialType.Document(), visit);
    } catch (...) {
        if (transfers) ReduceTransferOptions(trialType);
        throw;
    }
    if (transfers) ReduceTransferOptions(trialType);
}

// Whether the instance's ADbasic code depends on the channel table or the system,
// and can be refreshed: a stimulus, the transfers and the analog reading write
// code of their own from the table, other functions only where their template
// asks for a channel number. The code of the others follows their bindings and
// their place, and is expanded again whenever those change. A function whose
// templates are missing keeps its code: the library may lack a function that a
// document from elsewhere uses.
bool FollowsTheChannelTable(const TXMLFONCTIONType& instance, TExpansionRun& run) {
    if (std::strcmp(AttributeText(instance.Node(), "GENRE"), "S") == 0) return true;
    const char* name = AttributeText(instance.Node(), "FICHIER");
    const TCodeTemplates& t = run.Templates.Function(run.Context.TemplateDir, name, 0);
    if (!t.Found) return false;
    return t.UsesChannelNumbers || std::strcmp(name, "Transfert") == 0 || std::strcmp(name, "Transfert_Ice") == 0 ||
           ReadsAnAnalogInput(name);
}

}  // namespace

void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info, const TExpansionContext& context) {
    TTemplateCache templates;
    TExpansionRun run(info, context, templates, nullptr);
    Build(instance, functionNumber, run, true);
    StoreCode(instance, run.Code);
    const TXMLSTType trialType = TrialTypeOf(instance);
    if (IsTransfer(instance) && !trialType.IsNull()) ReduceTransferOptions(trialType);
}

void TCheckedCode::Clear() {
    text_.Clear();
    ends_.clear();
    instances_.clear();
    next_ = 0;
}

void TCheckedCode::Keep(pugi::xml_node instance, const TExpandedCode& code) {
    TInstance kept{instance, {}};
    for (int s = 0; s < 8; ++s) {
        kept.First[static_cast<size_t>(s)] = ends_.size();
        for (size_t k = 0; k < code.Count(0, s); ++k) {
            text_.Append(code.Line(0, s, k));
            ends_.push_back(text_.Size());
        }
    }
    kept.First[8] = ends_.size();
    instances_.push_back(kept);
}

const TCheckedCode::TInstance* TCheckedCode::Next(pugi::xml_node instance) {
    if (next_ == instances_.size() || instances_[next_].Node != instance) return nullptr;
    return &instances_[next_++];
}

std::string_view TCheckedCode::Line(const TInstance& instance, int section, size_t k) const {
    const size_t line = instance.First[static_cast<size_t>(section)] + k;
    const size_t start = line == 0 ? 0 : ends_[line - 1];
    return text_.View().substr(start, ends_[line] - start);
}

namespace {

int Refresh(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context,
            TTemplateCache& templates, const TAnalogInputs& inputs, TCheckedCode* checked) {
    TExpansionRun run(info, context, templates, &inputs);
    int changed = 0;
    ExpandTrialType(trialType, [&](TXMLFONCTIONType f, int number) {
        if (!FollowsTheChannelTable(f, run)) return false;
        // What a program is made of is the ADbasic code: when it is current, the
        // Pascal code is left for the simulation, which expands it anyway.
        Build(f, number, run, false);
        const bool current = StoredCodeIs(f.ADBASIC().Node(), run.Code, 0);
        if (!current) {
            Build(f, number, run, true);
            StoreCode(f, run.Code);
            ++changed;
        }
        if (checked) checked->Keep(f.Node(), run.Code);
        return !current && IsTransfer(f);
    });
    return changed;
}

}  // namespace

int RefreshTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context,
                         TTemplateCache& templates, const TAnalogInputs& inputs) {
    return Refresh(trialType, info, context, templates, inputs, nullptr);
}

int RefreshTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context,
                         TTemplateCache& templates, const TAnalogInputs& inputs, TCheckedCode& checked) {
    checked.Clear();
    return Refresh(trialType, info, context, templates, inputs, &checked);
}

void TTemplateExpander::Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info) const {
    pexaro::Expand(instance, functionNumber, info, context_);
}

int ExpandAll(TXMLROOTType root, const TInfoCanaux& info, const TExpansionContext& context) {
    TTemplateCache templates;
    TExpansionRun run(info, context, templates, nullptr);
    int count = 0;
    for (TXMLSTType st : root.ST())
        ExpandTrialType(st, [&](TXMLFONCTIONType f, int number) {
            Build(f, number, run, true);
            StoreCode(f, run.Code);
            ++count;
            return IsTransfer(f);
        });
    return count;
}

}  // namespace pexaro
