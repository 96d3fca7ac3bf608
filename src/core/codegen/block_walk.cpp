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

void Gather(pugi::xml_node code, TSectionLines& sections) {
    for (auto& s : sections) s.clear();
    for (pugi::xml_node line = code.first_child(); line; line = line.next_sibling()) {
        for (size_t s = 0; s < 8; ++s) {
            if (std::strcmp(line.name(), kCodeSections[s]) != 0) continue;
            const pugi::xml_attribute text = line.attribute("TEXT");
            if (!text) throw EPexaro("Noeud \"TEXT\" non trouvé");
            sections[s].push_back(text.value());
            break;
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
        l.Finish.insert(0, block.ADBASICCODE1());
    else
        l.Event.push_back(indent + block.ADBASICCODE1());
    const std::string codeIndent = genre == "NORMAL" ? indent : indent + "   ";

    TSectionLines s;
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
        for (const char* v : s[kVar])
            if (!l.HasDeclaration(v)) l.Declare(v + std::string(" 'Utilisé par ") + fichier);
        if (!s[kVar].empty()) l.Declare("");
        Append(l.LowInit, s[kLowInit]);
        if (!s[kLowInit].empty()) l.LowInit.push_back("");
        if (debut)
            Append(l.LowInit, s[kCode]);
        else if (fin)
            Append(l.Finish, s[kCode]);
        else
            for (const char* line : s[kCode]) l.Event.push_back(codeIndent + line);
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
    if (!debut && !fin) l.Event.push_back(indent + block.ADBASICCODE2());
}

}  // namespace pexaro
