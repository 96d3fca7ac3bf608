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

std::vector<std::string> Names(TXMLBindingTypeList list) {
    std::vector<std::string> names;
    for (TXMLBindingType b : list) names.push_back(b.NOM());
    return names;
}

const std::string& ChannelNumber(const std::string& name, const TInfoCanaux& info, int language) {
    static const std::string none = "0";
    const int row = info.IndexOfName(name);
    if (row < 0) return none;
    const auto r = static_cast<size_t>(row);
    if (language == 1) return info.Index[r];
    return r < info.Number.size() ? info.Number[r] : none;
}

// What replaces the marks for one instance, computed once for all its lines.
struct TBindings {
    std::vector<std::string> in, out, params;
    int functionNumber = 0;
    std::string number;  // the function number as text
};

TBindings BindingsOf(const TXMLFONCTIONType& instance, int functionNumber) {
    return TBindings{Names(instance.ENTREE()), Names(instance.SORTIE()), Names(instance.PARAM()), functionNumber,
                     IntToStr(functionNumber)};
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

// Every template line of one language expanded for the instance, in section
// order, into `expanded`; `line(section)` sees each line that is kept and returns
// false to stop. "InitCanal" gives one line per output of each section: none
// without outputs (a line for no output would write nothing but an unused routine).
template <class TLineHandler>
void ForEachTemplateLine(const TXMLFONCTIONType& instance, const TBindings& bindings, const TInfoCanaux& info,
                         const TExpansionContext& context, TTemplateCache& templates, int language,
                         std::string& expanded, TLineHandler&& line) {
    const std::string name = instance.FICHIER();
    const bool perOutput = name == "InitCanal";
    const TCodeTemplates& t = templates.Get(context.TemplateDir + name + (language == 0 ? ".inf" : ".pnf"));
    for (size_t s = 0; s < 8; ++s) {
        const std::vector<TTemplateLine>& lines = t.Compiled[s];
        const size_t count = perOutput ? std::min(lines.size(), bindings.out.size()) : lines.size();
        for (size_t k = 0; k < count; ++k)
            if (ExpandCompiled(lines[k], bindings, info, language, expanded) && !expanded.empty() && !line(s))
                return;
    }
}

}  // namespace

std::vector<std::string>& TExpandedCode::Lines(int language, const char* section) {
    for (size_t i = 0; i < 8; ++i)
        if (std::strcmp(kCodeSections[i], section) == 0) return Sections[static_cast<size_t>(language)][i];
    throw EPexaro(std::string("Section de code inconnue : ") + section);
}

std::string ExpandLine(const std::string& line, const TXMLFONCTIONType& instance, int functionNumber,
                       const TInfoCanaux& info, int language) {
    std::string out;
    if (!ExpandCompiled(CompileTemplateLine(line), BindingsOf(instance, functionNumber), info, language, out))
        return std::string();
    return out;
}

namespace {

// The code of an instance; the Pascal templates are read only when asked for
// (generation checks the ADbasic code alone).
TExpandedCode Build(const TXMLFONCTIONType& instance, int functionNumber, const TInfoCanaux& info,
                    const TExpansionContext& context, TTemplateCache& templates, const TAnalogInputs* inputs,
                    bool withPascal) {
    TExpandedCode code;
    if (instance.GENRE() == "S") {
        AddStimulusCode(code, instance, functionNumber, info);
        return code;
    }
    const std::string name = instance.FICHIER();
    const TBindings bindings = BindingsOf(instance, functionNumber);
    std::string expanded;
    for (int language = 0; language < (withPascal ? 2 : 1); ++language)
        ForEachTemplateLine(instance, bindings, info, context, templates, language, expanded, [&](size_t s) {
            code.Sections[static_cast<size_t>(language)][s].push_back(expanded);
            return true;
        });
    if (name == "Transfert") AddTransferCode(code, instance, info);
    if (name == "Transfert_Ice") AddIceTransferCode(code, instance, info, context);
    if (name == "AnIn" || name == "AnalogWait") {
        std::unique_ptr<TAnalogInputs> own;
        if (inputs == nullptr) {
            own = std::make_unique<TAnalogInputs>(
                TXMLROOTType(instance.Node().root().child("ROOT"), instance.Document()));
            inputs = own.get();
        }
        size_t line = 0;
        std::string text;
        std::vector<std::string>& lines = code.Lines(0, "CODE");
        if (AnalogInputLine(instance, *inputs, line, text) && line < lines.size()) lines[line] = text;
    }
    return code;
}

// Whether the stored code of one language is these sections, in this order,
// compared in place rather than copied out of the document.
bool StoredCodeIs(const TXMLFONCTIONType& instance, int language,
                  const std::array<std::vector<std::string>, 8>& sections) {
    const pugi::xml_node stored = (language == 0 ? instance.ADBASIC() : instance.PASCAL()).Node();
    size_t s = 0, k = 0;
    for (pugi::xml_node line = stored.first_child(); line; line = line.next_sibling()) {
        while (s < 8 && k >= sections[s].size()) {
            ++s;
            k = 0;
        }
        if (s == 8 || std::strcmp(line.name(), kCodeSections[s]) != 0) return false;
        if (sections[s][k++] != line.attribute("TEXT").value()) return false;
    }
    while (s < 8 && k >= sections[s].size()) {
        ++s;
        k = 0;
    }
    return s == 8;
}

}  // namespace

TExpandedCode ExpandedCode(const TXMLFONCTIONType& instance, int functionNumber, const TInfoCanaux& info,
                           const TExpansionContext& context, TTemplateCache& templates,
                           const TAnalogInputs* inputs) {
    return Build(instance, functionNumber, info, context, templates, inputs, true);
}

namespace {

void StoreCode(TXMLFONCTIONType instance, const TExpandedCode& code) {
    for (int language = 0; language < 2; ++language) {
        TXMLCodeType target = language == 0 ? instance.ADBASIC() : instance.PASCAL();
        target.ClearAll();
        for (size_t s = 0; s < 8; ++s) {
            TXMLLineTypeList lines(target.Node(), kCodeSections[s], target.Document());
            for (const std::string& line : code.Sections[static_cast<size_t>(language)][s]) lines.Add().SetTEXT(line);
        }
    }
    if (instance.FICHIER() == "Transfert") ReduceTransferOptions(instance);
}

// Whether the instance's ADbasic code depends on the channel table or the system,
// and can be refreshed: a stimulus, the transfers and the analog reading write
// code of their own from the table, other functions only where their template
// asks for a channel number. The code of the others follows their bindings and
// their place, and is expanded again whenever those change. A function whose
// templates are missing keeps its code: the library may lack a function that a
// document from elsewhere uses.
bool FollowsTheChannelTable(const TXMLFONCTIONType& instance, const TExpansionContext& context,
                            TTemplateCache& templates) {
    if (instance.GENRE() == "S") return true;
    const std::string name = instance.FICHIER();
    const TCodeTemplates& t = templates.Get(context.TemplateDir + name + ".inf");
    if (!t.Found) return false;
    return t.UsesChannelNumbers || name == "Transfert" || name == "Transfert_Ice" || name == "AnIn" ||
           name == "AnalogWait";
}

// Whether an instance's stored ADbasic code is what its templates give now. An
// ordinary function is compared line by line as it is expanded, without copying
// anything; one with code of its own (stimulus, transfers, analog reading) is
// built whole first.
bool StoredAdbasicIsCurrent(const TXMLFONCTIONType& f, int number, const TInfoCanaux& info,
                            const TExpansionContext& context, TTemplateCache& templates, const TAnalogInputs& inputs,
                            std::string& scratch) {
    const std::string name = f.FICHIER();
    if (f.GENRE() == "S" || name == "Transfert" || name == "Transfert_Ice" || name == "AnIn" || name == "AnalogWait")
        return StoredCodeIs(f, 0, Build(f, number, info, context, templates, &inputs, false).Sections[0]);
    pugi::xml_node stored = f.ADBASIC().Node().first_child();
    bool same = true;
    ForEachTemplateLine(f, BindingsOf(f, number), info, context, templates, 0, scratch, [&](size_t s) {
        same = stored && std::strcmp(stored.name(), kCodeSections[s]) == 0 &&
               scratch == stored.attribute("TEXT").value();
        stored = stored.next_sibling();
        return same;
    });
    return same && !stored;
}

int RefreshBlocks(TXMLBLOCTypeList blocks, const TInfoCanaux& info, const TExpansionContext& context,
                  TTemplateCache& templates, const TAnalogInputs& inputs, std::string& scratch) {
    int changed = 0;
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION()) {
            if (!FollowsTheChannelTable(f, context, templates)) continue;
            const int number = FunctionNumber(f);
            // What a program is made of is the ADbasic code: when it is current,
            // the Pascal code is left for the simulation, which expands it anyway.
            if (StoredAdbasicIsCurrent(f, number, info, context, templates, inputs, scratch)) continue;
            StoreCode(f, Build(f, number, info, context, templates, &inputs, true));
            ++changed;
        }
        changed += RefreshBlocks(block.BLOC(), info, context, templates, inputs, scratch);
    }
    return changed;
}

}  // namespace

void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info, const TExpansionContext& context) {
    TTemplateCache templates;
    StoreCode(instance, ExpandedCode(instance, functionNumber, info, context, templates));
}

int RefreshTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context,
                         TTemplateCache& templates, const TAnalogInputs& inputs) {
    std::string scratch;
    return RefreshBlocks(trialType.BLOC(), info, context, templates, inputs, scratch);
}

void TTemplateExpander::Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info) const {
    pexaro::Expand(instance, functionNumber, info, context_);
}

namespace {

int ExpandBlocks(TXMLBLOCTypeList blocks, const TInfoCanaux& info, const TExpansionContext& context,
                 TTemplateCache& templates) {
    int count = 0;
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION()) {
            StoreCode(f, ExpandedCode(f, FunctionNumber(f), info, context, templates));
            ++count;
        }
        count += ExpandBlocks(block.BLOC(), info, context, templates);
    }
    return count;
}

}  // namespace

int ExpandAll(TXMLROOTType root, const TInfoCanaux& info, const TExpansionContext& context) {
    TTemplateCache templates;
    int count = 0;
    for (TXMLSTType st : root.ST()) count += ExpandBlocks(st.BLOC(), info, context, templates);
    return count;
}

}  // namespace pexaro
