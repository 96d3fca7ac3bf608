/*
 * Generates the Pascal source of a trial type's simulation library from the document and writes it
 * to BinSources. SimulationSourceLines first expands every instance's code again when a template
 * directory is set, while TKeepUnmodified restores the document's modified flag if that changed
 * nothing. It then fills the TPascalLists lists: EmitChannels writes each channel's variables and
 * step-keyed acquisition and generation code, EmitSerialPorts expands one temporary instance per
 * serial port, and Walk spreads each block's and instance's code sections into init, acquisition
 * and finish. The lists are joined in a fixed order, with the initial assignments placed after
 * Init's first line.
 */
#include "core/simulation/pascal_source.h"

#include <cstring>
#include <sstream>
#include <unordered_set>

#include "core/base/convert.h"
#include "core/base/dynamic_library.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/codegen/expansion.h"
#include "core/codegen/special_code.h"
#include "core/functions/templates.h"
#include "core/model/channel_info.h"
#include "core/model/instance_expander.h"
#include "core/model/xml_document.h"

namespace pexaro {

// n is the position, that is the trial type's index plus one; the source, output and library paths
// share the stem ST<n>.
std::string SimulationSourcePath(const TGenerationSettings& settings, int position) {
    return settings.BinSources() + "ST" + IntToStr(position) + ".PAS";
}

std::string SimulationOutputPath(const TGenerationSettings& settings, int position) {
    return settings.BinSources() + "ST" + IntToStr(position) + ".out";
}

std::string SimulationLibraryPath(const TGenerationSettings& settings, int position) {
    return settings.BinSources() + "ST" + IntToStr(position) + kSharedLibrarySuffix;
}

namespace {

// The ten lists the source is made of, and the initial assignments merged into
// Init at the end.
struct TPascalLists {
    std::vector<std::string> Header, Includes, Imports, Declarations, Subroutines, Library, Init, Acquisition,
        Generation, Finish, Assignments;
    // The upper-cased forms let DeclareOnce drop a line already declared in another letter case;
    // Declare always appends but records the line too.
    std::unordered_set<std::string> declared;  // upper-cased

    void Declare(const std::string& line) {
        Declarations.push_back(line);
        declared.insert(UpperCaseAscii(line));
    }
    // A function's variable line, unless the same line, whatever its case, is there.
    void DeclareOnce(const std::string& line) {
        if (declared.insert(UpperCaseAscii(line)).second) Declarations.push_back(line);
    }
};

std::vector<std::string> SectionLines(TXMLCodeType code, int section) {
    std::vector<std::string> lines;
    // Walks the raw XML children of the code node; each child's element name decides its section,
    // and a child without stored text gives an empty line, so the line count is kept.
    for (pugi::xml_node line = code.Node().first_child(); line; line = line.next_sibling())
        if (CodeSectionOf(line.name()) == section) {
            const char* text = StoredLineText(line);
            lines.emplace_back(text ? text : "");
        }
    return lines;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines, const std::string& indent = "") {
    for (const std::string& line : lines) to.push_back(indent + line);
}

// Every stimulus instance below the blocks, nested blocks included.
void CollectStimuli(TXMLBLOCTypeList blocks, std::vector<TXMLFONCTIONType>& stimuli) {
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION())
            if (f.GENRE() == "S") stimuli.push_back(f);
        CollectStimuli(block.BLOC(), stimuli);
    }
}

// The lines are concatenated without separators into one string; it is empty when no stimulus has
// finish code, and that emptiness decides whether stimulus support is emitted.
std::string StimulusFinishLines(TXMLSTType st) {
    std::vector<TXMLFONCTIONType> stimuli;
    CollectStimuli(st.BLOC(), stimuli);
    std::string text;
    for (TXMLFONCTIONType f : stimuli)
        for (const std::string& line : SectionLines(f.PASCAL(), kSecFinish)) text += line;
    return text;
}

struct TChannelRow {
    std::string Index, Step, Name, Kind;
};

TChannelRow RowOf(const TInfoCanaux& info, const std::string& name) {
    const int row = info.IndexOfName(name);
    // A channel name missing from the channel table is refused, which stops generation.
    if (row < 0) throw EPexaro("Le canal \"" + name + "\" est absent de la table des canaux.");
    const auto r = static_cast<size_t>(row);
    return {info.Index[r], info.Divisor[r], info.Name[r], info.InternalKind[r]};
}

// For each analog input x, the generated code reads TAB_DATA only when index equals Acquisition_x,
// then advances Acquisition_x by the divisor and sets Nouveau_x to 1 for that step; with divisor
// 4, reads happen at steps 1, 5, 9. Outputs write into TAB_DATA in the same way.
void EmitChannels(TPascalLists& l, TXMLROOTType root, const TInfoCanaux& info) {
    for (TXMLEANType c : root.EAN()) {
        const std::string x = c.NOM();
        const TChannelRow r = RowOf(info, x);
        l.Declare("     " + x + " : DOUBLE;");
        l.Declare("     Acquisition_" + x + " : INTEGER;");
        l.Declare("     Nouveau_" + x + " : INTEGER;");
        l.Assignments.push_back("Acquisition_" + x + " := 1;");
        for (const std::string& line :
             {"Nouveau_" + x + " := 0;", "IF (index = Acquisition_" + x + ") THEN BEGIN",
              "   " + x + " := TAB_DATA[" + r.Index + "];",
              "   acquisition_" + x + " := acquisition_" + x + "+" + r.Step + ";", "   Nouveau_" + x + " := 1;",
              std::string("END;"), std::string()})
            l.Acquisition.push_back(line);
    }
    for (TXMLSANType c : root.SAN()) {
        const std::string x = c.NOM();
        const TChannelRow r = RowOf(info, x);
        l.Declare("     " + x + " : DOUBLE;");
        l.Declare("     Generation_" + x + " : INTEGER;");
        l.Assignments.push_back("Generation_" + x + " := 1;");
        for (const std::string& line :
             {"IF (index = Generation_" + x + ") THEN BEGIN", "   TAB_DATA[" + r.Index + "] := " + x + ";",
              "   generation_" + x + " := generation_" + x + "+" + r.Step + ";", std::string("END;"), std::string()})
            l.Generation.push_back(line);
    }
    // All digital inputs share one counter, advanced by the first digital input's divisor.
    if (!root.ENUM().Empty()) {
        l.Declare("     Acquisition_ENUM : INTEGER;");
        l.Assignments.push_back("Acquisition_ENUM := 1;");
        l.Acquisition.push_back("IF (index=acquisition_ENUM) THEN BEGIN");
        std::string firstStep;
        for (TXMLENUMType c : root.ENUM()) {
            const TChannelRow r = RowOf(info, c.NOM());
            if (firstStep.empty()) firstStep = r.Step;
            l.Declare("     " + c.NOM() + " : INTEGER;");
            l.Acquisition.push_back("   " + c.NOM() + " := Round(TAB_DATA[" + r.Index + "]);");
        }
        l.Acquisition.push_back("   acquisition_ENUM := acquisition_ENUM +" + firstStep + ";");
        l.Acquisition.push_back("END;");
        l.Acquisition.push_back("");
    }
    if (!root.SNUM().Empty()) {
        l.Declare("     generation_SNUM : INTEGER;");
        l.Assignments.push_back("generation_SNUM := 1;");
        l.Generation.push_back("IF (index=generation_SNUM) THEN BEGIN");
        std::string firstStep;
        for (TXMLSNUMType c : root.SNUM()) {
            const TChannelRow r = RowOf(info, c.NOM());
            if (firstStep.empty()) firstStep = r.Step;
            l.Declare("     " + c.NOM() + " : INTEGER;");
            l.Generation.push_back("   TAB_DATA[" + r.Index + "] := " + c.NOM() + ";");
        }
        l.Generation.push_back("   generation_SNUM := generation_SNUM+" + firstStep + ";");
        l.Generation.push_back("END;");
        l.Generation.push_back("");
    }
    for (TXMLCANINTType c : root.CANINT()) {
        const std::string n = c.NOM();
        const int size = c.TAILLE();
        // An array channel is looked up by its first element's name, "n[1]".
        const TChannelRow r = RowOf(info, size == 1 ? n : n + "[1]");
        const std::string type = c.FORMAT() == "Entier" ? "INTEGER" : "DOUBLE";
        // A channel whose table kind is PARAM becomes a DOUBLE loaded once from TAB_PARAM at its
        // index, and gets no acquisition or generation code.
        if (r.Kind == "PARAM") {
            l.Declare("     " + r.Name + " : DOUBLE;");
            l.Assignments.push_back(r.Name + " := TAB_PARAM[" + r.Index + "];");
            continue;
        }
        l.Declare(size == 1 ? "     " + n + " : " + type + ";"
                            : "     " + n + " : array[1.." + IntToStr(size) + "] OF " + type + ";");
        l.Declare("     Nouveau_" + n + " : INTEGER;");
        l.Declare("     Acquisition_" + n + " : INTEGER;");
        l.Assignments.push_back("Acquisition_" + n + " := 1;");
        for (const std::string& line :
             {"Nouveau_" + n + " := 0;", "IF (index = acquisition_" + n + ") THEN BEGIN",
              "   acquisition_" + n + " := acquisition_" + n + "+" + r.Step + ";", "   Nouveau_" + n + " := 1;",
              std::string("END;"), std::string()})
            l.Acquisition.push_back(line);
        // The write into TAB_DATA happens only on steps where acquisition set Nouveau_n, so the
        // joined source relies on the acquisition list preceding the generation list.
        l.Generation.push_back("IF (nouveau_" + n + " = 1) THEN BEGIN");
        if (size == 1) {
            l.Generation.push_back("   TAB_DATA[" + r.Index + "] := " + r.Name + ";");
        } else {
            const int first = StrToInt(r.Index);
            // Array elements take consecutive TAB_DATA indices from the first element's: first 10
            // and size 3 give 10, 11, 12.
            for (int k = 1; k <= size; ++k)
                l.Generation.push_back("   TAB_DATA[" + IntToStr(first + k - 1) + "] := " + n + "[" + IntToStr(k) +
                                       "];");
        }
        l.Generation.push_back("END;");
        l.Generation.push_back("");
    }
}

// Any other system gives an empty FICHIER.
std::string DeviceCode(const std::string& system) {
    if (system == "Polhemus") return "polhemus";
    if (system == "Bird") return "fob";
    if (system == "SummaGrid IV") return "SummaGridIV";
    return std::string();
}

// A serial port's code comes from the templates of its device, expanded for a
// temporary Action instance at the head of the second top-level block, which is
// removed again: the document keeps no trace of it.
void EmitSerialPorts(TPascalLists& l, TXMLROOTType root, TXMLSTType st, const TInfoCanaux& info,
                     const TExpansionContext& context) {
    // Nothing is emitted without serial ports, or when the trial type has fewer than two top-level
    // blocks, since the instance goes into Items(1).
    if (root.PSERIE().Empty() || st.BLOC().Count() < 2) return;
    TXMLBLOCType block = st.BLOC().Items(1);
    const int feg = root.EXPERIENCE().FEG();
    int p = 0;
    for (TXMLPSERIEType port : root.PSERIE()) {
        ++p;
        pugi::xml_node head = block.Node().child("FONCTION");
        // Inserted before the block's first FONCTION, so the temporary instance is the block's
        // head.
        pugi::xml_node node = head ? block.Node().insert_child_before("FONCTION", head) : block.Node().append_child("FONCTION");
        TXMLFONCTIONType f(node, st.Document());
        f.SetDUREE(0);
        f.SetFICHIER(DeviceCode(port.SYSTEME()));
        f.SetGENRE("A");
        f.SetTITRE("Sans titre");
        // The PARAM order is: port number, rate divisor, one TAB_DATA index per serial channel of
        // the port, then the port number again.
        const auto param = [&](const std::string& value) { node.append_child("PARAM").append_attribute("NOM") = value.c_str(); };
        param(IntToStr(p));
        // The rate divisor is feg over the port's frequency, rounded half to even, or 0 when the
        // port's frequency is not positive.
        param(IntToStr(port.FREQUENCE() > 0 ? RoundHalfEven(feg / port.FREQUENCE()) : 0));
        for (int r = 0; r < info.Count(); ++r) {
            const auto row = static_cast<size_t>(r);
            // A channel belongs to a port when it is a serial row whose name contains the port's
            // name.
            if (info.IsSerial[row] != "1" || info.Name[row].find(port.NOM()) == std::string::npos) continue;
            node.append_child("SORTIE").append_attribute("NOM") = info.Name[row].c_str();
            param(info.Index[row]);
        }
        param(IntToStr(p));
        node.append_child("ADBASIC");
        node.append_child("PASCAL");
        try {
            Expand(f, FunctionNumber(f), info, context);
        } catch (...) {
            block.Node().remove_child(node);
            throw;
        }
        TXMLCodeType code = f.PASCAL();
        Append(l.Includes, SectionLines(code, kSecInclude));
        Append(l.Imports, SectionLines(code, kSecImport));
        for (const std::string& v : SectionLines(code, kSecVar)) l.DeclareOnce(v);
        // Low-init lines go to Assignments, which reach the source only through the DEBUT block's
        // init.
        Append(l.Assignments, SectionLines(code, kSecLowInit));
        Append(l.Acquisition, SectionLines(code, kSecCode));
        Append(l.Finish, SectionLines(code, kSecFinish));
        Append(l.Subroutines, SectionLines(code, kSecFctSsp));
        Append(l.Library, SectionLines(code, kSecLibrary));
        block.Node().remove_child(node);
    }
}

// Records the document's modified flag at construction; on destruction it restores the flag unless
// Changed was set.
struct TKeepUnmodified {
    explicit TKeepUnmodified(TXMLDocument* document)
        : Document(document), Was(document != nullptr && document->Modified()) {}
    ~TKeepUnmodified() {
        if (Document != nullptr && !Changed) Document->SetModified(Was);
    }
    TKeepUnmodified(const TKeepUnmodified&) = delete;
    TKeepUnmodified& operator=(const TKeepUnmodified&) = delete;
    TXMLDocument* Document;
    bool Was;
    bool Changed = false;
};

std::string NodeText(const pugi::xml_node& node) {
    std::ostringstream text;
    // Raw printing gives a text form of the instance for comparing it before and after expansion.
    node.print(text, "", pugi::format_raw);
    return text.str();
}

struct TWalk {
    TPascalLists& Lists;
    TXMLBLOCType Debut, Fin;
};

// Returns whether any instance's stored code changed.
bool ExpandBlocks(TXMLBLOCTypeList blocks, const TInfoCanaux& info, const TExpansionContext& context) {
    bool changed = false;
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION()) {
            const std::string before = NodeText(f.Node());
            // Expands the instance in place, in the document.
            Expand(f, FunctionNumber(f), info, context);
            changed = changed || NodeText(f.Node()) != before;
        }
        // The recursive call comes first so that it always runs; written after ||, it would be
        // skipped once changed is true.
        changed = ExpandBlocks(block.BLOC(), info, context) || changed;
    }
    return changed;
}

// DEBUT code goes to Init and FIN code to Finish; any other block wraps its instances' code in
// Acquisition between DELPHICODE1 and DELPHICODE2, indented 3 spaces per depth.
void Walk(TXMLBLOCType block, int depth, TWalk& w) {
    TPascalLists& l = w.Lists;
    const std::string indent(3 * static_cast<size_t>(depth), ' ');
    const std::string genre = block.GENRE();
    const bool debut = genre == "DEBUT", fin = genre == "FIN";
    if (debut) {
        l.Init.push_back(block.DELPHICODE1());
        w.Debut = block;
    } else if (fin) {
        // FIN's opening line goes to the front of Finish, ahead of the finish lines collected from
        // blocks walked earlier.
        l.Finish.insert(l.Finish.begin(), block.DELPHICODE1());
        w.Fin = block;
    } else {
        l.Acquisition.push_back(indent + block.DELPHICODE1());
    }
    // Instances in a block whose GENRE is not NORMAL are indented one level deeper than the
    // block's own lines.
    const std::string codeIndent = genre == "NORMAL" ? indent : indent + "   ";
    for (TXMLFONCTIONType f : block.FONCTION()) {
        TXMLCodeType code = f.PASCAL();
        Append(l.Includes, SectionLines(code, kSecInclude));
        Append(l.Imports, SectionLines(code, kSecImport));
        for (const std::string& v : SectionLines(code, kSecVar)) l.DeclareOnce(v);
        Append(l.Init, SectionLines(code, kSecLowInit));
        const std::vector<std::string> lines = SectionLines(code, kSecCode);
        if (debut)
            Append(l.Init, lines);
        else if (fin)
            Append(l.Finish, lines);
        else
            Append(l.Acquisition, lines, codeIndent);
        Append(l.Finish, SectionLines(code, kSecFinish));
        Append(l.Subroutines, SectionLines(code, kSecFctSsp));
        Append(l.Library, SectionLines(code, kSecLibrary));
    }
    // Nested blocks are walked before the closing line, so their code sits inside the enclosing
    // block's code.
    for (TXMLBLOCType nested : block.BLOC()) Walk(nested, depth + 1, w);
    if (!debut && !fin) l.Acquisition.push_back(indent + block.DELPHICODE2());
}

}  // namespace

std::vector<std::string> SimulationSourceLines(TXMLROOTType root, int trialType, const TGenerationSettings& settings) {
    TXMLSTType st = root.ST().Items(trialType);
    const TInfoCanaux info = root.BuildChannelInfo(settings.NbProcess, settings.NumProcess);
    const TExpansionContext context{settings.TemplateDir, settings.SystemType};
    // Without a template directory, the stored code is used as it is.
    const bool expand = !settings.TemplateDir.empty();
    TPascalLists l;

    // Every instance's code is brought up to date first: the stimuli are told by
    // their expanded code.
    // Code written again as it was, and the serial ports' passing instances, are
    // no change: the document is not to be saved (nor asked about on closing) for
    // a simulation built from it.
    TKeepUnmodified keep(st.Document());
    if (expand) keep.Changed = ExpandBlocks(st.BLOC(), info, context);
    TWalk walk{l, TXMLBLOCType(), TXMLBLOCType()};
    // Computed after the expansion, so that the stimuli are judged by their current code.
    const std::string stimulusFinish = StimulusFinishLines(st);
    const bool stimuli = !stimulusFinish.empty();

    // n matches the ST<n> of the file paths and names the Pascal library.
    const std::string n = IntToStr(trialType + 1);
    const std::string uses =
        stimuli ? "USES MATH, SysUtils, pexaLib, StimuliClass in " +
                      PascalQuoted((settings.AppDir + "StimuliClass.pas").c_str()) + ";"
                : std::string("USES MATH, SysUtils, pexaLib;");
    l.Header = {"Library ST" + n + ";",
                " ",
                uses,
                " ",
                "CONST NMAX = 1024;",
                "      RLS_STOPPED = -1;",
                "      RLS_INIT  =  0;",
                "      RLS_EVENT   =  1;",
                "      RLS_FINISH  =  2;",
                " ",
                "TYPE TTAB_DATA_PARAM  = array[1..NMAX] of DOUBLE;",
                " "};
    l.Declare("VAR  FEG : DOUBLE;");
    // The FEG assignment puts the document's sampling rate into the generated code.
    l.Assignments = {" ", "FEG := " + IntToStr(root.EXPERIENCE().FEG()) + ";"};
    // Temps is 0 at index 1; at FEG 1000, index 1001 gives 1 s.
    l.Acquisition = {" ", "Temps := (INDEX-1)/FEG;", " "};

    EmitChannels(l, root, info);
    EmitSerialPorts(l, root, st, info, context);
    // Added after every channel and serial port assignment, so the state is set last in the init.
    l.Assignments.push_back("REALTIME_LOOP_STATE := RLS_EVENT;");
    l.Assignments.push_back(" ");

    // Blocks are walked after the channel and port code, so Acquisition holds the reads first,
    // then the blocks' code.
    for (TXMLBLOCType block : st.BLOC()) Walk(block, 0, walk);

    if (!walk.Debut.IsNull()) {
        // Assignments go right after Init's first line; without a DEBUT block they are not emitted
        // at all.
        l.Init.insert(l.Init.begin() + 1, l.Assignments.begin(), l.Assignments.end());
        l.Init.push_back(walk.Debut.DELPHICODE2());
    }
    if (!walk.Fin.IsNull()) {
        for (const char* line : {" ", "REALTIME_LOOP_STATE := RLS_STOPPED;", " "}) l.Finish.push_back(line);
        std::string end = walk.Fin.DELPHICODE2();
        if (stimuli) {
            // The first "END." is removed and added back after the DLLProc assignment, so the hook
            // is set before the library's final END.
            const size_t at = end.find("END.");
            if (at != std::string::npos) end.erase(at, 4);
            end += "  DLLProc := @LibraryProc;\nEND.";
        }
        l.Finish.push_back(end);
    }
    l.Declare("     TEMPS : DOUBLE;");
    l.Declare(" ");
    if (stimuli) {
        // LibraryProc emits the stimulus finish code twice: once as it is, and once with every
        // "FreeValues" replaced by "Free".
        const std::string freed = ReplaceAll(stimulusFinish, "FreeValues", "Free");
        for (const std::string& line : {std::string(" "), std::string("PROCEDURE LibraryProc(Reason : integer);"),
                                        std::string("BEGIN"), std::string("  IF Reason = 0 THEN"),
                                        std::string("  BEGIN"), "    " + stimulusFinish, "    " + freed,
                                        std::string("  END;"), std::string("END;"), std::string(" ")})
            l.Subroutines.push_back(line);
    }

    std::vector<std::string> lines;
    // Join order: header, includes, imports, declarations, subroutines, library, init,
    // acquisition, generation, finish.
    for (const std::vector<std::string>* list : {&l.Header, &l.Includes, &l.Imports, &l.Declarations, &l.Subroutines,
                                                 &l.Library, &l.Init, &l.Acquisition, &l.Generation, &l.Finish})
        lines.insert(lines.end(), list->begin(), list->end());
    return lines;
}

std::string GenerateSimulationSource(TXMLROOTType root, int trialType, const TGenerationSettings& settings) {
    const std::vector<std::string> lines = SimulationSourceLines(root, trialType, settings);
    ForceDirectories(settings.BinSources());
    const std::string path = SimulationSourcePath(settings, trialType + 1);
    // Written in Windows-1252 with CRLF line ends, unlike Compile.sh, which is written in UTF-8
    // with LF.
    WriteTextLines(path, lines, TCodePage::Windows1252, TLineEnd::CrLf);
    return path;
}

}  // namespace pexaro
