#include "core/codegen/special_code.h"

#include <algorithm>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/strings.h"
#include "core/model/channel_info.h"

namespace pexaro {

namespace {

void Add(TXMLCodeType code, const char* section, const std::string& line) {
    TXMLLineTypeList(code.Node(), section, code.Document()).Add().SetTEXT(line);
}

// The data index, step and FIFO size of a channel; false when it has no row (such
// a name cannot reach the PC: it is skipped rather than written without an index).
struct TRow {
    std::string d, s, b, valueType, arrayInfo;
    bool isArray = false;
};

bool FindRow(const TInfoCanaux& info, const std::string& name, TRow& row) {
    const int i = info.IndexOfName(name);
    if (i < 0) return false;
    const auto r = static_cast<size_t>(i);
    row = TRow{info.Index[r], info.Divisor[r], info.BufferSize[r], info.ValueType[r], info.ArrayInfo[r],
               info.IsArray[r] == "1"};
    return true;
}

std::string WithoutFirstBrackets(std::string name) {
    const size_t open = name.find('[');
    if (open != std::string::npos) name.erase(open, 1);
    const size_t close = name.find(']');
    if (close != std::string::npos) name.erase(close, 1);
    return name;
}

// Transfer and stimulus outputs of a trial type (all blocks): what reaches the PC.
void CollectTransferable(TXMLBLOCTypeList blocks, std::vector<std::string>& names) {
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION())
            if (f.FICHIER() == "Transfert" || f.GENRE() == "S")
                for (TXMLBindingType o : f.SORTIE()) names.push_back(UpperCaseAscii(o.NOM()));
        CollectTransferable(block.BLOC(), names);
    }
}

void ReduceExecutionOptions(TXMLSTType st) {
    std::vector<std::string> transferable;
    CollectTransferable(st.BLOC(), transferable);
    auto ok = [&transferable](const std::string& name) {
        return std::find(transferable.begin(), transferable.end(), UpperCaseAscii(name)) != transferable.end();
    };
    for (auto list : {st.LISTECANAUXENREG(), st.LISTECANAUXVISU()}) {
        std::vector<TXMLListeCanauxEnregVisuType> gone;
        for (TXMLListeCanauxEnregVisuType e : list)
            if (!ok(e.NOMCANAL())) gone.push_back(e);
        for (const auto& e : gone) list.Remove(e);
    }
    std::vector<TXMLListeGraphesType> emptyGraphs;
    for (TXMLListeGraphesType graph : st.GRAPHES()) {
        const bool xy = graph.GENRE() == "Y=f(X)";
        std::vector<TXMLListeCourbesType> gone;
        for (TXMLListeCourbesType curve : graph.COURBES())
            if (!ok(curve.NOMCANALORDO()) || (xy && !ok(curve.NOMCANALABSC()))) gone.push_back(curve);
        for (const auto& c : gone) graph.COURBES().Remove(c);
        if (graph.COURBES().Empty()) emptyGraphs.push_back(graph);
    }
    for (const auto& g : emptyGraphs) st.GRAPHES().Remove(g);
}

}  // namespace

void AddStimulusCode(TXMLFONCTIONType instance, int functionNumber, const TInfoCanaux& info) {
    TXMLCodeType adbasic = instance.ADBASIC();
    TXMLCodeType pascal = instance.PASCAL();
    const std::string k = IntToStr(functionNumber);
    Add(pascal, "VAR", "     Stim_" + k + ": TStimuli;");
    Add(pascal, "LOWINIT", "Stim_" + k + " := TStimuli.Create('" + instance.FICHIER() + "');");
    Add(pascal, "FINISH", "IF Stim_" + k + " <> nil THEN Stim_" + k + ".FreeValues;");
    Add(adbasic, "CODE", "REM ******** Début recupération données du PC (Stimuli)");
    for (TXMLBindingType output : instance.SORTIE()) {
        const std::string x = output.NOM();
        TRow r;
        if (!FindRow(info, x, r)) continue;
        Add(adbasic, "VAR", "REM ******** Variables pour génération de : " + x);
        Add(adbasic, "VAR", "#DEFINE " + x + "_tab DATA_" + r.d);
        Add(adbasic, "VAR", "DIM " + x + "_tab[" + r.b + "] AS FLOAT AS FIFO");
        Add(adbasic, "VAR", "DIM Transfert_" + x + " AS LONG");
        Add(adbasic, "LOWINIT", "Transfert_" + x + " = " + r.s);
        for (const std::string& line :
             {"IF (Transfert_" + x + " = " + r.s + ") THEN", "   Transfert_" + x + " = 0",
              "   IF (FIFO_FULL(" + r.d + ") = 0) THEN", "      PAR_" + r.d + " = PAR_" + r.d + " + 1",
              "      FIFO_CLEAR(" + r.d + ")", std::string("   ELSE"), "      " + x + " = " + x + "_tab",
              std::string("   ENDIF"), std::string("ENDIF"), "INC(Transfert_" + x + ")"})
            Add(adbasic, "CODE", line);
        Add(pascal, "VAR", "     Transfert_" + x + ": INTEGER;");
        Add(pascal, "LOWINIT", "Transfert_" + x + " := " + r.s + ";");
        const std::string value = r.valueType == "int" ? "trunc(Stim_" + k + ".GetValue('" + x + "'))"
                                                        : "(Stim_" + k + ".GetValue('" + x + "'))";
        for (const std::string& line :
             {"IF (Transfert_" + x + " = " + r.s + ") THEN", std::string("BEGIN"), "  Transfert_" + x + " := 0;",
              "  " + x + " := " + value + ";", std::string("END;"), "Inc(Transfert_" + x + ");"})
            Add(pascal, "CODE", line);
    }
    Add(adbasic, "CODE", "REM ******** Fin recupération données du PC (Stimuli)");
    Add(adbasic, "CODE", "");
}

void AddTransferCode(TXMLFONCTIONType instance, const TInfoCanaux& info) {
    TXMLCodeType adbasic = instance.ADBASIC();
    Add(adbasic, "CODE", "REM ******** Début transfert données vers PC");
    for (TXMLBindingType output : instance.SORTIE()) {
        const std::string x = output.NOM();
        TRow r;
        if (!FindRow(info, x, r)) continue;
        const bool element = r.isArray && x.find('[') != std::string::npos;
        const bool wholeArray = r.isArray && !element;
        const std::string y = element ? WithoutFirstBrackets(x) : x;
        Add(adbasic, "VAR", "REM ******** Variables pour transfert de : " + x);
        Add(adbasic, "VAR", "#DEFINE " + y + "_TAB " + "DATA_" + r.d);
        if (wholeArray) Add(adbasic, "VAR", "DIM " + x + "_INDEX AS LONG");
        Add(adbasic, "VAR", "DIM " + y + "_TAB[" + r.b + "] AS FLOAT AS FIFO");
        Add(adbasic, "VAR", "DIM TRANSFERT_" + y + " AS LONG");
        Add(adbasic, "LOWINIT", "TRANSFERT_" + y + " = " + r.s);
        Add(adbasic, "LOWINIT", "FIFO_CLEAR(" + r.d + ")");
        for (const std::string& line :
             {"IF (TRANSFERT_" + y + " = " + r.s + ") THEN", "   TRANSFERT_" + y + " = 0",
              "   IF (FIFO_EMPTY(" + r.d + ") = 0) THEN", "      PAR_" + r.d + " = PAR_" + r.d + " + 1",
              "      FIFO_CLEAR(" + r.d + ")", std::string("   ENDIF")})
            Add(adbasic, "CODE", line);
        if (wholeArray) {
            Add(adbasic, "CODE", "   FOR " + x + "_INDEX = 1 TO " + r.arrayInfo);
            Add(adbasic, "CODE", "       " + x + "_TAB =" + x + "[" + x + "_INDEX]");
            Add(adbasic, "CODE", "   NEXT " + x + "_INDEX");
        } else {
            Add(adbasic, "CODE", "   " + y + "_TAB =" + x);
        }
        Add(adbasic, "CODE", "ENDIF");
        Add(adbasic, "CODE", "INC(TRANSFERT_" + y + ")");
    }
    Add(adbasic, "CODE", "REM ******** Fin transfert données vers PC");
    Add(adbasic, "CODE", "");

    for (pugi::xml_node n = instance.Node().parent(); n; n = n.parent())
        if (std::strcmp(n.name(), "ST") == 0) {
            ReduceExecutionOptions(TXMLSTType(n, instance.Document()));
            break;
        }
}

void AddIceTransferCode(TXMLFONCTIONType instance, const TInfoCanaux& info, const TExpansionContext& context) {
    if (instance.PARAM().Empty()) return;
    const std::string p = instance.PARAM().Items(0).NOM();
    int q = 0;
    if (!TryStrToInt(p, q)) return;
    // The ICE port with that number; the root is found from the instance's document.
    pugi::xml_node root = instance.Node().root().child("ROOT");
    TXMLROOTType doc(root, instance.Document());
    double frequency = 0;
    bool found = false;
    for (TXMLPSERIEType port : doc.PSERIE())
        if (port.NUMERO() == q && port.SYSTEME() == "ICE") {
            frequency = port.FREQUENCE();
            found = true;
            break;
        }
    if (!found || !(frequency > 0)) return;
    const std::string c = IntToStr(RoundHalfEven(doc.EXPERIENCE().FEG() / frequency));
    const std::string qs = IntToStr(q);
    TXMLCodeType adbasic = instance.ADBASIC();
    Add(adbasic, "VAR", "REM ******** Variables pour cadence transfert vers PC Ice : ");
    Add(adbasic, "VAR", "DIM Envoie_PC_Ice_" + p + " AS SHORT");
    Add(adbasic, "LOWINIT", "Envoie_PC_Ice_" + p + " = " + c);
    Add(adbasic, "CODE", "REM ******** Début transfert données vers PC Ice");
    Add(adbasic, "CODE", "IF(Envoie_PC_Ice_" + p + " = " + c + ") THEN");
    Add(adbasic, "CODE", "   Envoie_PC_Ice_" + p + " = 0");
    for (TXMLBindingType output : instance.SORTIE()) {
        TRow r;
        if (!FindRow(info, output.NOM(), r)) continue;
        Add(adbasic, "CODE", "   Call_ConvIEEE754SendICE(" + p + "," + r.d + "," + output.NOM() + ")");
    }
    const bool gold = context.SystemType == "ADWINGOLD" || context.SystemType == "ADWINGOLD II";
    if (gold) {
        Add(adbasic, "CODE", "   IF(write_fifo(" + qs + ",10)=0) THEN");
        Add(adbasic, "CODE", "   IF(write_fifo(" + qs + ",13)=0) THEN");
    } else {
        Add(adbasic, "CODE", "   IF(write_fifo(1," + qs + ",10)=0) THEN");
        Add(adbasic, "CODE", "      IF(write_fifo(1," + qs + ",13)=0) THEN");
    }
    for (const char* line : {"      ENDIF", "   ENDIF", "ENDIF"}) Add(adbasic, "CODE", line);
    Add(adbasic, "CODE", "INC(Envoie_PC_Ice_" + p + ")");
    Add(adbasic, "CODE", "REM ******** Fin transfert données vers PC Ice");
    Add(adbasic, "CODE", "");
}

}  // namespace pexaro
