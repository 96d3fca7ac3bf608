#include "core/codegen/special_code.h"

#include <algorithm>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/strings.h"
#include "core/model/channel_info.h"

namespace pexaro {

namespace {

void Add(TExpandedCode& code, int language, const char* section, const std::string& line) {
    code.Lines(language, section).push_back(line);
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

void AddStimulusCode(TExpandedCode& code, const TXMLFONCTIONType& instance, int functionNumber,
                     const TInfoCanaux& info) {
    const std::string k = IntToStr(functionNumber);
    Add(code, 1, "VAR", "     Stim_" + k + ": TStimuli;");
    Add(code, 1, "LOWINIT", "Stim_" + k + " := TStimuli.Create('" + instance.FICHIER() + "');");
    Add(code, 1, "FINISH", "IF Stim_" + k + " <> nil THEN Stim_" + k + ".FreeValues;");
    Add(code, 0, "CODE", "REM ******** Début recupération données du PC (Stimuli)");
    for (TXMLBindingType output : instance.SORTIE()) {
        const std::string x = output.NOM();
        TRow r;
        if (!FindRow(info, x, r)) continue;
        Add(code, 0, "VAR", "REM ******** Variables pour génération de : " + x);
        Add(code, 0, "VAR", "#DEFINE " + x + "_tab DATA_" + r.d);
        Add(code, 0, "VAR", "DIM " + x + "_tab[" + r.b + "] AS FLOAT AS FIFO");
        Add(code, 0, "VAR", "DIM Transfert_" + x + " AS LONG");
        Add(code, 0, "LOWINIT", "Transfert_" + x + " = " + r.s);
        for (const std::string& line :
             {"IF (Transfert_" + x + " = " + r.s + ") THEN", "   Transfert_" + x + " = 0",
              "   IF (FIFO_FULL(" + r.d + ") = 0) THEN", "      PAR_" + r.d + " = PAR_" + r.d + " + 1",
              "      FIFO_CLEAR(" + r.d + ")", std::string("   ELSE"), "      " + x + " = " + x + "_tab",
              std::string("   ENDIF"), std::string("ENDIF"), "INC(Transfert_" + x + ")"})
            Add(code, 0, "CODE", line);
        Add(code, 1, "VAR", "     Transfert_" + x + ": INTEGER;");
        Add(code, 1, "LOWINIT", "Transfert_" + x + " := " + r.s + ";");
        const std::string value = r.valueType == "int" ? "trunc(Stim_" + k + ".GetValue('" + x + "'))"
                                                        : "(Stim_" + k + ".GetValue('" + x + "'))";
        for (const std::string& line :
             {"IF (Transfert_" + x + " = " + r.s + ") THEN", std::string("BEGIN"), "  Transfert_" + x + " := 0;",
              "  " + x + " := " + value + ";", std::string("END;"), "Inc(Transfert_" + x + ");"})
            Add(code, 1, "CODE", line);
    }
    Add(code, 0, "CODE", "REM ******** Fin recupération données du PC (Stimuli)");
    Add(code, 0, "CODE", "");
}

void AddTransferCode(TExpandedCode& code, const TXMLFONCTIONType& instance, const TInfoCanaux& info) {
    Add(code, 0, "CODE", "REM ******** Début transfert données vers PC");
    for (TXMLBindingType output : instance.SORTIE()) {
        const std::string x = output.NOM();
        TRow r;
        if (!FindRow(info, x, r)) continue;
        const bool element = r.isArray && x.find('[') != std::string::npos;
        const bool wholeArray = r.isArray && !element;
        const std::string y = element ? WithoutFirstBrackets(x) : x;
        Add(code, 0, "VAR", "REM ******** Variables pour transfert de : " + x);
        Add(code, 0, "VAR", "#DEFINE " + y + "_TAB " + "DATA_" + r.d);
        if (wholeArray) Add(code, 0, "VAR", "DIM " + x + "_INDEX AS LONG");
        Add(code, 0, "VAR", "DIM " + y + "_TAB[" + r.b + "] AS FLOAT AS FIFO");
        Add(code, 0, "VAR", "DIM TRANSFERT_" + y + " AS LONG");
        Add(code, 0, "LOWINIT", "TRANSFERT_" + y + " = " + r.s);
        Add(code, 0, "LOWINIT", "FIFO_CLEAR(" + r.d + ")");
        for (const std::string& line :
             {"IF (TRANSFERT_" + y + " = " + r.s + ") THEN", "   TRANSFERT_" + y + " = 0",
              "   IF (FIFO_EMPTY(" + r.d + ") = 0) THEN", "      PAR_" + r.d + " = PAR_" + r.d + " + 1",
              "      FIFO_CLEAR(" + r.d + ")", std::string("   ENDIF")})
            Add(code, 0, "CODE", line);
        if (wholeArray) {
            Add(code, 0, "CODE", "   FOR " + x + "_INDEX = 1 TO " + r.arrayInfo);
            Add(code, 0, "CODE", "       " + x + "_TAB =" + x + "[" + x + "_INDEX]");
            Add(code, 0, "CODE", "   NEXT " + x + "_INDEX");
        } else {
            Add(code, 0, "CODE", "   " + y + "_TAB =" + x);
        }
        Add(code, 0, "CODE", "ENDIF");
        Add(code, 0, "CODE", "INC(TRANSFERT_" + y + ")");
    }
    Add(code, 0, "CODE", "REM ******** Fin transfert données vers PC");
    Add(code, 0, "CODE", "");
}

void ReduceTransferOptions(TXMLFONCTIONType instance) {
    for (pugi::xml_node n = instance.Node().parent(); n; n = n.parent())
        if (std::strcmp(n.name(), "ST") == 0) {
            ReduceExecutionOptions(TXMLSTType(n, instance.Document()));
            break;
        }
}

void AddIceTransferCode(TExpandedCode& code, const TXMLFONCTIONType& instance, const TInfoCanaux& info,
                        const TExpansionContext& context) {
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
    Add(code, 0, "VAR", "REM ******** Variables pour cadence transfert vers PC Ice : ");
    Add(code, 0, "VAR", "DIM Envoie_PC_Ice_" + p + " AS SHORT");
    Add(code, 0, "LOWINIT", "Envoie_PC_Ice_" + p + " = " + c);
    Add(code, 0, "CODE", "REM ******** Début transfert données vers PC Ice");
    Add(code, 0, "CODE", "IF(Envoie_PC_Ice_" + p + " = " + c + ") THEN");
    Add(code, 0, "CODE", "   Envoie_PC_Ice_" + p + " = 0");
    for (TXMLBindingType output : instance.SORTIE()) {
        TRow r;
        if (!FindRow(info, output.NOM(), r)) continue;
        Add(code, 0, "CODE", "   Call_ConvIEEE754SendICE(" + p + "," + r.d + "," + output.NOM() + ")");
    }
    const bool gold = context.SystemType == "ADWINGOLD" || context.SystemType == "ADWINGOLD II";
    if (gold) {
        Add(code, 0, "CODE", "   IF(write_fifo(" + qs + ",10)=0) THEN");
        Add(code, 0, "CODE", "   IF(write_fifo(" + qs + ",13)=0) THEN");
    } else {
        Add(code, 0, "CODE", "   IF(write_fifo(1," + qs + ",10)=0) THEN");
        Add(code, 0, "CODE", "      IF(write_fifo(1," + qs + ",13)=0) THEN");
    }
    for (const char* line : {"      ENDIF", "   ENDIF", "ENDIF"}) Add(code, 0, "CODE", line);
    Add(code, 0, "CODE", "INC(Envoie_PC_Ice_" + p + ")");
    Add(code, 0, "CODE", "REM ******** Fin transfert données vers PC Ice");
    Add(code, 0, "CODE", "");
}

}  // namespace pexaro

namespace pexaro {

TAnalogInputs::TAnalogInputs(TXMLROOTType root) {
    for (TXMLEANType c : root.EAN()) inputs_.emplace(c.NOM(), c);
}

const TXMLEANType* TAnalogInputs::Find(const std::string& name) const {
    const auto it = inputs_.find(name);
    return it == inputs_.end() ? nullptr : &it->second;
}

bool AnalogInputLine(const TXMLFONCTIONType& instance, const TAnalogInputs& inputs, size_t& line,
                     std::string& text) {
    const std::string name = instance.FICHIER();
    const bool anIn = name == "AnIn";
    if ((!anIn && name != "AnalogWait") || instance.ENTREE().Empty()) return false;
    const std::string input = instance.ENTREE().Items(0).NOM();
    const TXMLEANType* c = inputs.Find(input);
    if (c == nullptr) return false;
    const std::string call = "Call_AnIn(" + IntToStr(c->NUMERO()) + "," + IntToStr(c->GAIN()) + "," +
                             FloatToStr(c->AMIN()) + "," + FloatToStr(c->AMAX()) + "," + FloatToStr(c->UMIN()) + "," +
                             FloatToStr(c->UMAX()) + ")";
    if (anIn) {
        line = 0;
        text = input + " = " + call;
        return true;
    }
    TXMLBindingTypeList params = instance.PARAM();
    if (params.Count() < 2) return false;
    line = 2;
    text = "UNTIL (" + call + params.Items(0).NOM() + params.Items(1).NOM() + ")";
    return true;
}

}  // namespace pexaro
