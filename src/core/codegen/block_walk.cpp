#include "core/codegen/block_walk.h"

#include <array>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/codegen/special_code.h"

namespace pexaro {

namespace {

enum TSection { kInclude, kImport, kVar, kLowInit, kCode, kFinish, kFctSsp, kLibrary };

// The stored lines of an instance's ADBASIC code by section, read in one pass and
// pointing into the document, which the walk no longer changes.
using TSectionLines = std::array<std::vector<const char*>, 8>;

// The section of a stored line by its tag, told apart by the first letters before
// one comparison.
int SectionOf(const char* tag) {
    TSection s;
    switch (tag[0]) {
        case 'C': s = kCode; break;
        case 'V': s = kVar; break;
        case 'L': s = tag[1] == 'O' ? kLowInit : kLibrary; break;
        case 'I': s = tag[1] == 'N' ? kInclude : kImport; break;
        case 'F': s = tag[1] == 'I' ? kFinish : kFctSsp; break;
        default: return -1;
    }
    return std::strcmp(tag, kCodeSections[s]) == 0 ? s : -1;
}

void Gather(pugi::xml_node code, TSectionLines& sections) {
    for (auto& s : sections) s.clear();
    for (pugi::xml_node line = code.first_child(); line; line = line.next_sibling()) {
        const int s = SectionOf(line.name());
        if (s < 0) continue;
        const pugi::xml_attribute text = line.first_attribute();
        if (!text || std::strcmp(text.name(), "TEXT") != 0) {
            const pugi::xml_attribute named = line.attribute("TEXT");
            if (!named) throw EPexaro("Noeud \"TEXT\" non trouvé");
            sections[static_cast<size_t>(s)].push_back(named.value());
        } else {
            sections[static_cast<size_t>(s)].push_back(text.value());
        }
    }
}

void Append(TLineList& list, const std::vector<const char*>& lines) { list.append(lines.begin(), lines.end()); }

void RewriteAnalogInputLine(TXMLFONCTIONType f, const TAnalogInputs& inputs) {
    size_t line = 0;
    std::string text;
    if (!AnalogInputLine(f, inputs, line, text)) return;
    size_t k = 0;
    for (TXMLLineType l : f.ADBASIC().CODE()) {
        if (k++ != line) continue;
        // Only a real change marks the document modified.
        if (l.TEXT() != text) l.SetTEXT(text);
        return;
    }
}

}  // namespace

void WalkBlock(TProgramLists& l, TXMLBLOCType block, int depth, const TWalkContext& context) {
    const std::string indent(3 * static_cast<size_t>(depth), ' ');
    const std::string genre = block.GENRE();
    const bool debut = genre == "DEBUT";
    const bool fin = genre == "FIN";
    l.SetOrigin(block.Node());
    if (debut)
        l.LowInit.push_back(block.ADBASICCODE1());
    else if (fin)
        l.Finish.prepend({block.ADBASICCODE1()});
    else
        l.Event.Add(indent, block.ADBASICCODE1());
    const std::string codeIndent = genre == "NORMAL" ? indent : indent + "   ";

    TSectionLines s;
    std::string key;  // reused: a look-up needs a whole text
    for (TXMLFONCTIONType f : block.FONCTION()) {
        const std::string fichier = f.FICHIER();
        if (context.Messages)
            context.Messages(
                {indent + "        Traitement de la fonction : " + f.TITRE() + " - " + f.GENRE() + " - " + fichier,
                 TMessageStyle::Detail});
        RewriteAnalogInputLine(f, context.Inputs);
        l.SetOrigin(block.Node(), f.Node());
        Gather(f.ADBASIC().Node(), s);
        for (const char* line : s[kInclude]) l.AddInclude(line);
        Append(l.Imports, s[kImport]);
        for (const char* v : s[kVar]) {
            key.assign(v);
            if (!l.HasDeclaration(key)) l.Declare(key, " 'Utilisé par ", fichier);
        }
        if (!s[kVar].empty()) l.Declare("");
        Append(l.LowInit, s[kLowInit]);
        if (!s[kLowInit].empty()) l.LowInit.push_back("");
        if (debut)
            Append(l.LowInit, s[kCode]);
        else if (fin)
            Append(l.Finish, s[kCode]);
        else
            for (const char* line : s[kCode]) l.Event.Add(codeIndent, line);
        Append(l.Finish, s[kFinish]);
        if (!s[kFinish].empty()) l.Finish.push_back("");
        Append(l.Subroutines, s[kFctSsp]);
        Append(l.Library, s[kLibrary]);
    }

    int k = 0;
    for (TXMLBLOCType nested : block.BLOC()) {
        if (context.Messages)
            context.Messages({indent + "        Traitement du bloc : " + IntToStr(k++), TMessageStyle::Detail});
        WalkBlock(l, nested, depth + 1, context);
    }
    l.SetOrigin(block.Node());
    if (!debut && !fin) l.Event.Add(indent, block.ADBASICCODE2());
}

}  // namespace pexaro
