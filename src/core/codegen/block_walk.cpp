#include "core/codegen/block_walk.h"

#include "core/base/convert.h"

namespace pexaro {

namespace {

std::vector<std::string> Lines(TXMLCodeType code, const char* section) {
    std::vector<std::string> lines;
    for (pugi::xml_node l = code.Node().child(section); l; l = l.next_sibling(section))
        lines.push_back(TXMLLineType(l, nullptr).TEXT());
    return lines;
}

// The analog-input functions read their channel at the moment they run: their code
// line is rebuilt from the channel's current number, gain and ranges.
void RewriteAnalogInputLine(TXMLFONCTIONType f, TXMLROOTType root) {
    const std::string name = f.FICHIER();
    const bool anIn = name == "AnIn";
    if ((!anIn && name != "AnalogWait") || f.ENTREE().Empty()) return;
    const std::string input = f.ENTREE().Items(0).NOM();
    for (TXMLEANType c : root.EAN()) {
        if (c.NOM() != input) continue;
        const std::string call = "Call_AnIn(" + IntToStr(c.NUMERO()) + "," + IntToStr(c.GAIN()) + "," +
                                 FloatToStr(c.AMIN()) + "," + FloatToStr(c.AMAX()) + "," + FloatToStr(c.UMIN()) +
                                 "," + FloatToStr(c.UMAX()) + ")";
        TXMLLineTypeList code = f.ADBASIC().CODE();
        const int line = anIn ? 0 : 2;
        if (code.Count() <= line) return;
        if (anIn) {
            code.Items(line).SetTEXT(input + " = " + call);
        } else {
            if (f.PARAM().Count() < 2) return;
            code.Items(line).SetTEXT("UNTIL (" + call + f.PARAM().Items(0).NOM() + f.PARAM().Items(1).NOM() + ")");
        }
        return;
    }
}

}  // namespace

void WalkBlock(TProgramLists& l, TXMLBLOCType block, int depth, TXMLROOTType root, const TMessageSink& messages) {
    const std::string indent(3 * static_cast<size_t>(depth), ' ');
    const std::string genre = block.GENRE();
    const bool debut = genre == "DEBUT";
    const bool fin = genre == "FIN";
    if (debut)
        l.LowInit.push_back(block.ADBASICCODE1());
    else if (fin)
        l.Finish.insert(l.Finish.begin(), block.ADBASICCODE1());
    else
        l.Event.push_back(indent + block.ADBASICCODE1());

    for (TXMLFONCTIONType f : block.FONCTION()) {
        if (messages)
            messages({indent + "        Traitement de la fonction : " + f.TITRE() + " - " + f.GENRE() + " - " +
                          f.FICHIER(),
                      TMessageStyle::Detail});
        RewriteAnalogInputLine(f, root);
        TXMLCodeType code = f.ADBASIC();
        for (const auto& line : Lines(code, "INCLUDE")) l.AddInclude(line);
        for (const auto& line : Lines(code, "IMPORT")) l.Imports.push_back(line);
        const std::vector<std::string> vars = Lines(code, "VAR");
        for (const auto& v : vars)
            if (!l.HasDeclaration(v)) l.Declare(v + " 'Utilisé par " + f.FICHIER());
        if (!vars.empty()) l.Declare("");
        const std::vector<std::string> lowinit = Lines(code, "LOWINIT");
        l.LowInit.insert(l.LowInit.end(), lowinit.begin(), lowinit.end());
        if (!lowinit.empty()) l.LowInit.push_back("");
        for (const auto& line : Lines(code, "CODE")) {
            if (debut)
                l.LowInit.push_back(line);
            else if (fin)
                l.Finish.push_back(line);
            else if (genre == "NORMAL")
                l.Event.push_back(indent + line);
            else
                l.Event.push_back(indent + "   " + line);
        }
        const std::vector<std::string> finish = Lines(code, "FINISH");
        l.Finish.insert(l.Finish.end(), finish.begin(), finish.end());
        if (!finish.empty()) l.Finish.push_back("");
        for (const auto& line : Lines(code, "FCTSSP")) l.Subroutines.push_back(line);
        for (const auto& line : Lines(code, "LIBRARY")) l.Library.push_back(line);
    }

    int k = 0;
    for (TXMLBLOCType nested : block.BLOC()) {
        if (messages) messages({indent + "        Traitement du bloc : " + IntToStr(k++), TMessageStyle::Detail});
        WalkBlock(l, nested, depth + 1, root, messages);
    }
    if (!debut && !fin) l.Event.push_back(indent + block.ADBASICCODE2());
}

}  // namespace pexaro
