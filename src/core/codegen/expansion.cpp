#include "core/codegen/expansion.h"

#include "core/base/convert.h"
#include "core/codegen/special_code.h"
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

}  // namespace

std::string ExpandLine(const std::string& line, const TXMLFONCTIONType& instance, int functionNumber,
                       const TInfoCanaux& info, int language) {
    const TBindings b{Names(instance.ENTREE()), Names(instance.SORTIE()), Names(instance.PARAM())};
    std::string result = Replace(line, b, functionNumber, info, language);
    for (const char* mark : kLeftovers)
        if (result.find(mark) != std::string::npos) return std::string();
    std::string clean;
    for (char c : result)
        if (c != '%') clean += c;
    return clean;
}

void Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info, const TExpansionContext& context) {
    TXMLCodeType adbasic = instance.ADBASIC();
    TXMLCodeType pascal = instance.PASCAL();
    adbasic.ClearAll();
    pascal.ClearAll();
    if (instance.GENRE() == "S") {
        AddStimulusCode(instance, functionNumber, info);
        return;
    }
    const std::string name = instance.FICHIER();
    // "InitCanal" gives one line per output (and one when it has none).
    const int outputs = instance.SORTIE().Count();
    const int maxLines = name == "InitCanal" ? std::max(outputs, 1) : 0;
    const std::string base = context.TemplateDir + name;
    for (int language = 0; language < 2; ++language) {
        const TCodeTemplates templates = ReadCodeTemplates(base + (language == 0 ? ".inf" : ".pnf"), maxLines);
        TXMLCodeType target = language == 0 ? adbasic : pascal;
        for (size_t s = 0; s < 8; ++s) {
            TXMLLineTypeList lines(target.Node(), kCodeSections[s], target.Document());
            for (const std::string& line : templates.Sections[s]) {
                const std::string expanded = ExpandLine(line, instance, functionNumber, info, language);
                if (!expanded.empty()) lines.Add().SetTEXT(expanded);
            }
        }
    }
    if (name == "Transfert") AddTransferCode(instance, info);
    if (name == "Transfert_Ice") AddIceTransferCode(instance, info, context);
}

void TTemplateExpander::Expand(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info) const {
    pexaro::Expand(instance, functionNumber, info, context_);
}

namespace {

int ExpandBlocks(TXMLBLOCTypeList blocks, const TInfoCanaux& info, const TExpansionContext& context) {
    int count = 0;
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION()) {
            Expand(f, FunctionNumber(f), info, context);
            ++count;
        }
        count += ExpandBlocks(block.BLOC(), info, context);
    }
    return count;
}

}  // namespace

int ExpandAll(TXMLROOTType root, const TInfoCanaux& info, const TExpansionContext& context) {
    int count = 0;
    for (TXMLSTType st : root.ST()) count += ExpandBlocks(st.BLOC(), info, context);
    return count;
}

}  // namespace pexaro
