#include "core/codegen/block_walk.h"

#include <array>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/codegen/expansion.h"
#include "core/codegen/special_code.h"
#include "core/functions/templates.h"

namespace pexaro {

namespace {

// The stored lines of an instance's ADBASIC code by section, read in one pass and
// pointing into the document, which the walk no longer changes.
using TSectionLines = std::array<std::vector<const char*>, 8>;

void Gather(pugi::xml_node code, TSectionLines& sections) {
    for (auto& s : sections) s.clear();
    for (pugi::xml_node line = code.first_child(); line; line = line.next_sibling()) {
        const int s = CodeSectionOf(line.name());
        if (s < 0) continue;
        const char* text = StoredLineText(line);
        sections[static_cast<size_t>(s)].push_back(text ? text : AttributeText(line, "TEXT"));
    }
}

// The code of an instance by section, as the document stores it.
struct TStoredSections {
    const TSectionLines& Lines;
    size_t Count(int s) const { return Lines[static_cast<size_t>(s)].size(); }
    std::string_view Line(int s, size_t k) const { return Lines[static_cast<size_t>(s)][k]; }
};

// The ADbasic code of an instance as a refresh has just checked it, the same as
// the document now stores.
struct TCheckedSections {
    const TCheckedCode& Code;
    const TCheckedCode::TInstance& Instance;
    size_t Count(int s) const { return Code.Count(Instance, s); }
    std::string_view Line(int s, size_t k) const { return Code.Line(Instance, s, k); }
};

template <class TSections>
void Append(TLineList& list, const TSections& code, int s) {
    for (size_t k = 0; k < code.Count(s); ++k) list.Add(code.Line(s, k));
}

// What the walk of a trial type keeps from one instance to the next.
struct TWalk {
    TProgramLists& Lists;
    const TWalkContext& Context;
    TSectionLines Sections;
    std::string Analog;
};

bool IsTag(const char* name, const char* tag) { return std::strcmp(name, tag) == 0; }

void RewriteAnalogInputLine(TXMLFONCTIONType f, TWalk& walk) {
    size_t line = 0;
    if (!AnalogInputLine(f, walk.Context.Inputs, line, walk.Analog)) return;
    size_t k = 0;
    for (TXMLLineType l : f.ADBASIC().CODE()) {
        if (k++ != line) continue;
        // Only a real change marks the document modified.
        if (walk.Analog != AttributeText(l.Node(), "TEXT")) l.SetTEXT(walk.Analog);
        return;
    }
}

// Where the lines of an instance's sections go: a block's kind decides where its
// CODE lines go (DEBUT: run once at the start, FIN: once at the end).
template <class TSections>
void EmitInstance(TProgramLists& l, const TSections& code, const char* fichier, bool debut, bool fin,
                  const std::string& codeIndent) {
    for (size_t k = 0; k < code.Count(kSecInclude); ++k) l.AddInclude(std::string(code.Line(kSecInclude, k)));
    Append(l.Imports, code, kSecImport);
    for (size_t k = 0; k < code.Count(kSecVar); ++k) {
        const std::string_view v = code.Line(kSecVar, k);
        if (!l.HasDeclaration(v)) l.Declare(v, " 'Utilisé par ", fichier);
    }
    if (code.Count(kSecVar) > 0) l.Declare("");
    Append(l.LowInit, code, kSecLowInit);
    if (code.Count(kSecLowInit) > 0) l.LowInit.push_back("");
    if (debut)
        Append(l.LowInit, code, kSecCode);
    else if (fin)
        Append(l.Finish, code, kSecCode);
    else
        for (size_t k = 0; k < code.Count(kSecCode); ++k) l.Event.Add(codeIndent, code.Line(kSecCode, k));
    Append(l.Finish, code, kSecFinish);
    if (code.Count(kSecFinish) > 0) l.Finish.push_back("");
    Append(l.Subroutines, code, kSecFctSsp);
    Append(l.Library, code, kSecLibrary);
}

void Walk(TXMLBLOCType block, int depth, TWalk& walk) {
    TProgramLists& l = walk.Lists;
    const TMessageSink& messages = walk.Context.Messages;
    const pugi::xml_node b = block.Node();
    const std::string indent(3 * static_cast<size_t>(depth), ' ');
    const char* genre = AttributeText(b, "GENRE");
    const bool debut = IsTag(genre, "DEBUT");
    const bool fin = IsTag(genre, "FIN");
    l.SetOrigin(b);
    if (debut)
        l.LowInit.push_back(AttributeText(b, "ADBASICCODE1"));
    else if (fin)
        l.Finish.prepend({AttributeText(b, "ADBASICCODE1")});
    else
        l.Event.Add(indent, AttributeText(b, "ADBASICCODE1"));
    const std::string codeIndent = IsTag(genre, "NORMAL") ? indent : indent + "   ";

    for (TXMLFONCTIONType f : block.FONCTION()) {
        const char* fichier = AttributeText(f.Node(), "FICHIER");
        if (messages)
            messages({indent + "        Traitement de la fonction : " + f.TITRE() + " - " + f.GENRE() + " - " + fichier,
                      TMessageStyle::Detail});
        TCheckedCode* checked = walk.Context.Checked;
        const TCheckedCode::TInstance* kept = checked ? checked->Next(f.Node()) : nullptr;
        if (!kept && ReadsAnAnalogInput(fichier)) RewriteAnalogInputLine(f, walk);
        l.SetOrigin(b, f.Node());
        if (kept) {
            EmitInstance(l, TCheckedSections{*checked, *kept}, fichier, debut, fin, codeIndent);
        } else {
            Gather(f.ADBASIC().Node(), walk.Sections);
            EmitInstance(l, TStoredSections{walk.Sections}, fichier, debut, fin, codeIndent);
        }
    }

    int k = 0;
    for (TXMLBLOCType nested : block.BLOC()) {
        if (messages) messages({indent + "        Traitement du bloc : " + IntToStr(k++), TMessageStyle::Detail});
        Walk(nested, depth + 1, walk);
    }
    l.SetOrigin(b);
    if (!debut && !fin) l.Event.Add(indent, AttributeText(b, "ADBASICCODE2"));
}

}  // namespace

void WalkTrialType(TProgramLists& l, TXMLSTType trialType, const TWalkContext& context) {
    TWalk walk{l, context, {}, {}};
    int k = 0;
    for (TXMLBLOCType block : trialType.BLOC()) {
        if (context.Messages) context.Messages({"   Traitement du bloc : " + IntToStr(k++), TMessageStyle::Detail});
        Walk(block, 0, walk);
        l.ClearOrigin();
        l.Event.push_back("");
    }
}

}  // namespace pexaro
