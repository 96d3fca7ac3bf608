#include "core/codegen/expansion.h"

#include <algorithm>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/codegen/special_code.h"
#include "core/functions/templates.h"
#include "core/functions/templates.h"
#include "core/model/channel_info.h"

namespace pexaro {

namespace {

struct TMark {
    const char* tag;
    int kind;  // 0 entree, 1 sortie, 2 param, 3 numentree, 4 numsortie, 5 numfct
};
// Longer tags first where one could begin another ("NUMENTREE" is not "ENTREE").
const TMark kMarks[] = {{"NUMENTREE", 3}, {"NUMSORTIE", 4}, {"NUMFCT", 5}, {"ENTREE", 0}, {"SORTIE", 1}, {"PARAM", 2}};
const char* const kLeftovers[] = {"XX_ENTREE", "XX_SORTIE", "XX_PARAM", "XX_NUMENTREE", "XX_NUMSORTIE", "XX_NUMFCT"};

std::vector<std::string> Names(TXMLBindingTypeList list) {
    std::vector<std::string> names;
    for (TXMLBindingType b : list) names.push_back(b.NOM());
    return names;
}

std::string ChannelNumber(const std::string& name, const TInfoCanaux& info, int language) {
    const int row = info.IndexOfName(name);
    if (row < 0) return "0";
    const auto r = static_cast<size_t>(row);
    if (language == 1) return info.Index[r];
    return r < info.Number.size() ? info.Number[r] : std::string("0");
}

struct TBindings {
    std::vector<std::string> in, out, params;
};

TBindings BindingsOf(const TXMLFONCTIONType& instance) {
    return TBindings{Names(instance.ENTREE()), Names(instance.SORTIE()), Names(instance.PARAM())};
}

// One left-to-right pass: a mark's replacement is never searched again.
std::string Replace(const std::string& line, const TBindings& b, int functionNumber, const TInfoCanaux& info,
                    int language) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        bool replaced = false;
        if (line.compare(i, 3, "XX_") == 0) {
            for (const TMark& m : kMarks) {
                const size_t tagLen = std::char_traits<char>::length(m.tag);
                if (line.compare(i + 3, tagLen, m.tag) != 0) continue;
                size_t j = i + 3 + tagLen;
                size_t digits = j;
                while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
                // The marks are written with the plain decimal number: "XX_ENTREE01_XX"
                // is no mark, so it stays and drops its line.
                if (digits == j || line[j] == '0' || line.compare(digits, 3, "_XX") != 0) break;
                const int n = StrToIntDef(line.substr(j, digits - j), 0);
                const auto k = static_cast<size_t>(n - 1);
                std::string value;
                bool ok = n >= 1;
                // An input or output bound to nothing counts as absent: its line is
                // dropped rather than written with an empty name.
                switch (m.kind) {
                    case 0: ok = ok && k < b.in.size() && !b.in[k].empty(); if (ok) value = b.in[k]; break;
                    case 1: ok = ok && k < b.out.size() && !b.out[k].empty(); if (ok) value = b.out[k]; break;
                    case 2: ok = ok && k < b.params.size(); if (ok) value = b.params[k]; break;
                    case 3:
                        ok = ok && k < b.in.size() && !b.in[k].empty();
                        if (ok) value = ChannelNumber(b.in[k], info, language);
                        break;
                    case 4:
                        ok = ok && k < b.out.size() && !b.out[k].empty();
                        if (ok) value = ChannelNumber(b.out[k], info, language);
                        break;
                    default: ok = n == 1 && functionNumber > 0; if (ok) value = IntToStr(functionNumber); break;
                }
                if (ok) {
                    out += value;
                    i = digits + 3;
                    replaced = true;
                }
                break;
            }
        }
        if (!replaced) out += line[i++];
    }
    return out;
}

std::string ExpandBound(const std::string& line, const TBindings& b, int functionNumber, const TInfoCanaux& info,
                        int language) {
    // Most lines hold no mark: they are kept as they are, less their "%".
    std::string result = line.find("XX_") == std::string::npos ? line : Replace(line, b, functionNumber, info, language);
    for (const char* mark : kLeftovers)
        if (result.find(mark) != std::string::npos) return std::string();
    result.erase(std::remove(result.begin(), result.end(), '%'), result.end());
    return result;
}

}  // namespace

std::vector<std::string>& TExpandedCode::Lines(int language, const char* section) {
    for (size_t i = 0; i < 8; ++i)
        if (std::strcmp(kCodeSections[i], section) == 0) return Sections[static_cast<size_t>(language)][i];
    throw EPexaro(std::string("Section de code inconnue : ") + section);
}

std::string ExpandLine(const std::string& line, const TXMLFONCTIONType& instance, int functionNumber,
                       const TInfoCanaux& info, int language) {
    return ExpandBound(line, BindingsOf(instance), functionNumber, info, language);
}

TExpandedCode ExpandedCode(const TXMLFONCTIONType& instance, int functionNumber, const TInfoCanaux& info,
                           const TExpansionContext& context, TTemplateCache& templates,
                           const TAnalogInputs* inputs) {
    TExpandedCode code;
    if (instance.GENRE() == "S") {
        AddStimulusCode(code, instance, functionNumber, info);
        return code;
    }
    const std::string name = instance.FICHIER();
    const TBindings bindings = BindingsOf(instance);
    // "InitCanal" gives one line per output of each section: none without outputs
    // (a line for no output would write nothing but an unused routine).
    const bool perOutput = name == "InitCanal";
    const std::string base = context.TemplateDir + name;
    for (int language = 0; language < 2; ++language) {
        const TCodeTemplates& t = templates.Get(base + (language == 0 ? ".inf" : ".pnf"));
        for (size_t s = 0; s < 8; ++s) {
            const std::vector<std::string>& lines = t.Sections[s];
            const size_t count = perOutput ? std::min(lines.size(), bindings.out.size()) : lines.size();
            std::vector<std::string>& target = code.Sections[static_cast<size_t>(language)][s];
            for (size_t k = 0; k < count; ++k) {
                std::string expanded = ExpandBound(lines[k], bindings, functionNumber, info, language);
                if (!expanded.empty()) target.push_back(std::move(expanded));
            }
        }
    }
    if (name == "Transfert") AddTransferCode(code, instance, info);
    if (name == "Transfert_Ice") AddIceTransferCode(code, instance, info, context);
    if (name == "AnIn" || name == "AnalogWait") {
        const TAnalogInputs own(TXMLROOTType(instance.Node().root().child("ROOT"), instance.Document()));
        size_t line = 0;
        std::string text;
        std::vector<std::string>& lines = code.Lines(0, "CODE");
        if (AnalogInputLine(instance, inputs ? *inputs : own, line, text) && line < lines.size()) lines[line] = text;
    }
    return code;
}

TExpandedCode StoredCode(const TXMLFONCTIONType& instance) {
    TExpandedCode code;
    for (int language = 0; language < 2; ++language) {
        const pugi::xml_node target = (language == 0 ? instance.ADBASIC() : instance.PASCAL()).Node();
        for (pugi::xml_node line = target.first_child(); line; line = line.next_sibling())
            for (size_t s = 0; s < 8; ++s)
                if (std::strcmp(line.name(), kCodeSections[s]) == 0) {
                    code.Sections[static_cast<size_t>(language)][s].push_back(line.attribute("TEXT").value());
                    break;
                }
    }
    return code;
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

bool HasTemplates(const TXMLFONCTIONType& instance, const TExpansionContext& context, TTemplateCache& templates) {
    return instance.GENRE() == "S" || templates.Get(context.TemplateDir + instance.FICHIER() + ".inf").Found;
}

int RefreshBlocks(TXMLBLOCTypeList blocks, const TInfoCanaux& info, const TExpansionContext& context,
                  TTemplateCache& templates, const TAnalogInputs& inputs) {
    int changed = 0;
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION()) {
            if (!HasTemplates(f, context, templates)) continue;
            const TExpandedCode code = ExpandedCode(f, FunctionNumber(f), info, context, templates, &inputs);
            if (code == StoredCode(f)) continue;
            StoreCode(f, code);
            ++changed;
        }
        changed += RefreshBlocks(block.BLOC(), info, context, templates, inputs);
    }
    return changed;
}

}  // namespace

void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info, const TExpansionContext& context) {
    TTemplateCache templates;
    StoreCode(instance, ExpandedCode(instance, functionNumber, info, context, templates));
}

bool RefreshCode(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info,
                 const TExpansionContext& context, TTemplateCache& templates) {
    if (!HasTemplates(instance, context, templates)) return false;
    const TExpandedCode code = ExpandedCode(instance, functionNumber, info, context, templates);
    if (code == StoredCode(instance)) return false;
    StoreCode(instance, code);
    return true;
}

int RefreshTrialTypeCode(TXMLSTType trialType, const TInfoCanaux& info, const TExpansionContext& context) {
    TTemplateCache templates;
    const TAnalogInputs inputs(TXMLROOTType(trialType.Node().root().child("ROOT"), trialType.Document()));
    return RefreshBlocks(trialType.BLOC(), info, context, templates, inputs);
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
