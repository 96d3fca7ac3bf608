/*
 * Generates the code for special function instances: stimuli read from the PC, outputs transferred
 * to the PC, periodic sending over an ICE serial port, and analog input calls. Code is added at
 * level 0 (the lines of the real-time program) or level 1 (Pascal lines, such as the TStimuli
 * object), into the VAR, LOWINIT, CODE and FINISH sections. Each output is looked up in a
 * TInfoCanaux row, which gives its data index, the period in events, the buffer size and its type.
 * ReduceTransferOptions trims a trial type's recorded and displayed channels and graph curves to
 * the outputs that can still reach the PC. TAnalogInputs builds each analog channel's Call_AnIn
 * text once and reuses it.
 */
#include "core/codegen/special_code.h"

#include <algorithm>
#include <cstring>

#include "core/base/convert.h"
#include "core/base/strings.h"
#include "core/model/channel_info.h"
#include "core/system/system_traits.h"

namespace pexaro {

namespace {

// Gives `emit` each output of the instance that has a row in the table, with the
// row's index: a name with no row cannot reach the PC, it is skipped rather than
// written without an index.
template <class TEmit>
void ForEachOutputRow(const TXMLFONCTIONType& instance, const TInfoCanaux& info, TEmit&& emit) {
    std::string x;
    for (pugi::xml_node output = instance.Node().child("SORTIE"); output; output = output.next_sibling("SORTIE")) {
        x = AttributeText(output, "NOM");
        // IndexOfName gives a negative row for a name the table does not hold.
        const int row = info.IndexOfName(x);
        if (row >= 0) emit(x, static_cast<size_t>(row));
    }
}

// The head of the check made every `step` events on the FIFO of data index `d`:
// when `test` (FIFO_FULL, FIFO_EMPTY) finds it at fault, the loss is counted in
// PAR_d and the FIFO cleared.
void AddFifoCheck(TExpandedCode& code, const std::string& counter, const std::string& step, const std::string& d,
                  const char* test) {
    // Opens two IFs that the caller must close with its own ELSE or ENDIF lines. With the counter
    // starting at the period, the first event already transfers; the counter is then set to 0 and
    // the caller's INC brings it back to the period after that many events.
    code.Add(0, kSecCode, "IF (", counter, " = ", step, ") THEN");
    code.Add(0, kSecCode, "   ", counter, " = 0");
    code.Add(0, kSecCode, "   IF (", test, "(", d, ") = 0) THEN");
    code.Add(0, kSecCode, "      PAR_", d, " = PAR_", d, " + 1");
    code.Add(0, kSecCode, "      FIFO_CLEAR(", d, ")");
}

// Removes only the first '[' and the first ']': "M[2]" becomes "M2", which can be used inside
// other variable names.
std::string WithoutFirstBrackets(std::string name) {
    const size_t open = name.find('[');
    if (open != std::string::npos) name.erase(open, 1);
    const size_t close = name.find(']');
    if (close != std::string::npos) name.erase(close, 1);
    return name;
}

// Transfer and stimulus outputs of a trial type (all blocks): what reaches the PC.
void CollectTransferable(TXMLBLOCTypeList blocks, std::vector<std::string>& names) {
    // Recurses into nested blocks; names are upper-cased so the later comparison ignores ASCII
    // case.
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION())
            if (f.FICHIER() == "Transfert" || f.GENRE() == "S")
                for (TXMLBindingType o : f.SORTIE()) names.push_back(UpperCaseAscii(o.NOM()));
        CollectTransferable(block.BLOC(), names);
    }
}

}  // namespace

// Sorting once lets each name be checked by binary search; entries are gathered before removal so
// the lists are not changed while they are being iterated.
void ReduceTransferOptions(TXMLSTType st) {
    std::vector<std::string> transferable;
    CollectTransferable(st.BLOC(), transferable);
    std::sort(transferable.begin(), transferable.end());
    auto ok = [&transferable](const std::string& name) {
        return std::binary_search(transferable.begin(), transferable.end(), UpperCaseAscii(name));
    };
    for (auto list : {st.LISTECANAUXENREG(), st.LISTECANAUXVISU()}) {
        std::vector<TXMLListeCanauxEnregVisuType> gone;
        for (TXMLListeCanauxEnregVisuType e : list)
            if (!ok(e.NOMCANAL())) gone.push_back(e);
        for (const auto& e : gone) list.Remove(e);
    }
    std::vector<TXMLListeGraphesType> emptyGraphs;
    for (TXMLListeGraphesType graph : st.GRAPHES()) {
        // An XY graph also needs its abscissa channel; other graphs are checked on the ordinate
        // only.
        const bool xy = graph.GENRE() == "Y=f(X)";
        std::vector<TXMLListeCourbesType> gone;
        for (TXMLListeCourbesType curve : graph.COURBES())
            if (!ok(curve.NOMCANALORDO()) || (xy && !ok(curve.NOMCANALABSC()))) gone.push_back(curve);
        for (const auto& c : gone) graph.COURBES().Remove(c);
        // Only a graph this reduction emptied goes: one the user has just made, and
        // not yet given a curve, stays through the next expansion.
        if (!gone.empty() && graph.COURBES().Empty()) emptyGraphs.push_back(graph);
    }
    for (const auto& g : emptyGraphs) st.GRAPHES().Remove(g);
}

// Walks up from the instance to the nearest ancestor element named ST; with none, returns a
// default-constructed TXMLSTType.
TXMLSTType TrialTypeOf(const TXMLFONCTIONType& instance) {
    for (pugi::xml_node n = instance.Node().parent(); n; n = n.parent())
        if (std::strcmp(n.name(), "ST") == 0) return TXMLSTType(n, instance.Document());
    return TXMLSTType();
}

// A Pascal string literal: a file name such as "Essai d'été.dat" must not end
// the string at its apostrophe.
std::string PascalQuoted(const char* text) {
    // Doubles each apostrophe: d'été becomes 'd''été', so the literal stays whole.
    std::string quoted = "'";
    for (const char* c = text; *c; ++c) {
        if (*c == '\'') quoted += '\'';
        quoted += *c;
    }
    return quoted + "'";
}

// The Pascal side creates a TStimuli from the instance's FICHIER file at LOWINIT and frees its
// values at FINISH. For each output that has a row, both sides count events up to the row's
// period: the Pascal side then assigns the output from GetValue, and the real-time side takes the
// next value from the FIFO aliased to DATA_d, or counts a loss in PAR_d and clears that FIFO.
void AddStimulusCode(TExpandedCode& code, const TXMLFONCTIONType& instance, int functionNumber,
                     const TInfoCanaux& info) {
    const std::string k = IntToStr(functionNumber);
    code.Add(1, kSecVar, "     Stim_", k, ": TStimuli;");
    code.Add(1, kSecLowInit, "Stim_", k, " := TStimuli.Create(", PascalQuoted(AttributeText(instance.Node(), "FICHIER")),
             ");");
    code.Add(1, kSecFinish, "IF Stim_", k, " <> nil THEN Stim_", k, ".FreeValues;");
    code.Add(0, kSecCode, "REM ******** Début recupération données du PC (Stimuli)");
    ForEachOutputRow(instance, info, [&](const std::string& x, size_t r) {
        const std::string &d = info.Index[r], &s = info.Divisor[r];
        code.Add(0, kSecVar, "REM ******** Variables pour génération de : ", x);
        code.Add(0, kSecVar, "#DEFINE ", x, "_tab DATA_", d);
        code.Add(0, kSecVar, "DIM ", x, "_tab[", info.BufferSize[r], "] AS FLOAT AS FIFO");
        code.Add(0, kSecVar, "DIM Transfert_", x, " AS LONG");
        // Both counters start at the period, so the first event already takes a value.
        code.Add(0, kSecLowInit, "Transfert_", x, " = ", s);
        AddFifoCheck(code, "Transfert_" + x, s, d, "FIFO_FULL");
        code.Add(0, kSecCode, "   ELSE");
        code.Add(0, kSecCode, "      ", x, " = ", x, "_tab");
        code.Add(0, kSecCode, "   ENDIF");
        code.Add(0, kSecCode, "ENDIF");
        code.Add(0, kSecCode, "INC(Transfert_", x, ")");
        code.Add(1, kSecVar, "     Transfert_", x, ": INTEGER;");
        code.Add(1, kSecLowInit, "Transfert_", x, " := ", s, ";");
        code.Add(1, kSecCode, "IF (Transfert_", x, " = ", s, ") THEN");
        code.Add(1, kSecCode, "BEGIN");
        code.Add(1, kSecCode, "  Transfert_", x, " := 0;");
        // For an "int" row the prefix makes the call trunc(...); otherwise it is only
        // parenthesized, as in "(Stim_3.GetValue('F'))".
        code.Add(1, kSecCode, "  ", x, " := ", info.ValueType[r] == "int" ? "trunc" : "", "(Stim_", k, ".GetValue('", x,
                 "'));");
        code.Add(1, kSecCode, "END;");
        code.Add(1, kSecCode, "Inc(Transfert_", x, ");");
    });
    code.Add(0, kSecCode, "REM ******** Fin recupération données du PC (Stimuli)");
    code.Add(0, kSecCode, "");
}

// For each output that has a row: a FIFO aliased to DATA_d is declared and cleared at LOWINIT, and
// every period the output is written into it, or the loss is counted in PAR_d.
void AddTransferCode(TExpandedCode& code, const TXMLFONCTIONType& instance, const TInfoCanaux& info) {
    code.Add(0, kSecCode, "REM ******** Début transfert données vers PC");
    std::string y;
    ForEachOutputRow(instance, info, [&](const std::string& x, size_t r) {
        const std::string &d = info.Index[r], &s = info.Divisor[r];
        const bool isArray = info.IsArray[r] == "1";
        // Three cases: a scalar; an element written as "A[2]", whose FIFO names use "A2"; and a
        // whole array, whose elements are all written each period through an index loop.
        const bool element = isArray && x.find('[') != std::string::npos;
        const bool wholeArray = isArray && !element;
        y = element ? WithoutFirstBrackets(x) : x;
        code.Add(0, kSecVar, "REM ******** Variables pour transfert de : ", x);
        code.Add(0, kSecVar, "#DEFINE ", y, "_TAB DATA_", d);
        if (wholeArray) code.Add(0, kSecVar, "DIM ", x, "_INDEX AS LONG");
        code.Add(0, kSecVar, "DIM ", y, "_TAB[", info.BufferSize[r], "] AS FLOAT AS FIFO");
        code.Add(0, kSecVar, "DIM TRANSFERT_", y, " AS LONG");
        code.Add(0, kSecLowInit, "TRANSFERT_", y, " = ", s);
        code.Add(0, kSecLowInit, "FIFO_CLEAR(", d, ")");
        AddFifoCheck(code, "TRANSFERT_" + y, s, d, "FIFO_EMPTY");
        code.Add(0, kSecCode, "   ENDIF");
        if (wholeArray) {
            // ArrayInfo gives the number of elements written, counted from 1.
            code.Add(0, kSecCode, "   FOR ", x, "_INDEX = 1 TO ", info.ArrayInfo[r]);
            code.Add(0, kSecCode, "       ", x, "_TAB =", x, "[", x, "_INDEX]");
            code.Add(0, kSecCode, "   NEXT ", x, "_INDEX");
        } else {
            code.Add(0, kSecCode, "   ", y, "_TAB =", x);
        }
        code.Add(0, kSecCode, "ENDIF");
        code.Add(0, kSecCode, "INC(TRANSFERT_", y, ")");
    });
    code.Add(0, kSecCode, "REM ******** Fin transfert données vers PC");
    code.Add(0, kSecCode, "");
}

// The instance's first PARAM is an ICE port number; the port with that number and the ICE system
// sets the period, round(FEG/frequency), so 1000 over 100 Hz gives 10. Each period every output is
// sent through Call_ConvIEEE754SendICE, followed by bytes 10 and 13. Nothing is emitted without a
// PARAM, with a non-integer one, with no matching ICE port, or with a frequency that is not
// positive.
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
    code.Add(0, kSecVar, "REM ******** Variables pour cadence transfert vers PC Ice : ");
    code.Add(0, kSecVar, "DIM Envoie_PC_Ice_", p, " AS SHORT");
    code.Add(0, kSecLowInit, "Envoie_PC_Ice_", p, " = ", c);
    code.Add(0, kSecCode, "REM ******** Début transfert données vers PC Ice");
    code.Add(0, kSecCode, "IF(Envoie_PC_Ice_", p, " = ", c, ") THEN");
    code.Add(0, kSecCode, "   Envoie_PC_Ice_", p, " = 0");
    ForEachOutputRow(instance, info, [&](const std::string& x, size_t r) {
        code.Add(0, kSecCode, "   Call_ConvIEEE754SendICE(", p, ",", info.Index[r], ",", x, ")");
    });
    const TSystemTraits* system = FindSystem(context.SystemType);
    const bool gold = system && system->Family == TSystemFamily::Gold;
    // As in the serial code, the Gold family omits the module number that the Pro family's
    // write_fifo takes first.
    if (gold) {
        code.Add(0, kSecCode, "   IF(write_fifo(", qs, ",10)=0) THEN");
        code.Add(0, kSecCode, "   IF(write_fifo(", qs, ",13)=0) THEN");
    } else {
        code.Add(0, kSecCode, "   IF(write_fifo(1,", qs, ",10)=0) THEN");
        code.Add(0, kSecCode, "      IF(write_fifo(1,", qs, ",13)=0) THEN");
    }
    // Closes the two write tests and the period test.
    for (const char* line : {"      ENDIF", "   ENDIF", "ENDIF"}) code.Add(0, kSecCode, line);
    code.Add(0, kSecCode, "INC(Envoie_PC_Ice_", p, ")");
    code.Add(0, kSecCode, "REM ******** Fin transfert données vers PC Ice");
    code.Add(0, kSecCode, "");
}

// Indexes the channels by NOM; emplace keeps the first channel when two share a name.
TAnalogInputs::TAnalogInputs(TXMLROOTType root) {
    for (TXMLEANType c : root.EAN()) {
        byName_.emplace(c.NOM(), inputs_.size());
        inputs_.push_back(TInput{c, std::string()});
    }
}

// Keeps one cache entry per range field: when the attribute text equals the last text seen for
// that field, the earlier reformatted value is returned without parsing again. The returned
// reference is only valid until the next call for the same field, so CallAt appends it at once.
const std::string& TAnalogInputs::Real(const TXMLEANType& channel, const char* name, size_t field) const {
    const char* text = AttributeText(channel.Node(), name);
    std::pair<std::string, std::string>& last = reals_[field];
    if (last.first != text) {
        last.second = FloatToStr(StrToFloat(text));
        last.first = text;
    }
    return last.second;
}

// Built on first use and kept in the input's Call, giving something like
// "Call_AnIn(3,1,AMIN,AMAX,UMIN,UMAX)" with the four ranges reformatted as numbers.
const std::string& TAnalogInputs::CallAt(size_t i) const {
    const TInput& input = inputs_[i];
    if (input.Call.empty()) {
        const TXMLEANType& c = input.Channel;
        const std::string number = IntToStr(c.NUMERO()), gain = IntToStr(c.GAIN());
        std::string call = "Call_AnIn(" + number + "," + gain;
        const char* const ranges[] = {"AMIN", "AMAX", "UMIN", "UMAX"};
        for (size_t field = 0; field < 4; ++field) {
            call += ',';
            call += Real(c, ranges[field], field);
        }
        input.Call = call + ")";
    }
    return input.Call;
}

// Returns nullptr for an unknown name; the pointer stays valid because inputs_ does not change
// after construction.
const std::string* TAnalogInputs::Call(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &CallAt(it->second);
}

bool ReadsAnAnalogInput(const char* function) {
    return std::strcmp(function, "AnIn") == 0 || std::strcmp(function, "AnalogWait") == 0;
}

// For AnIn, sets line to 0 and text to "input = call". For AnalogWait, sets line to 2 and text to
// "UNTIL (" + call + first PARAM name + second PARAM name + ")"; with names ">" and "2.5" that
// gives "UNTIL (Call_AnIn(...)>2.5)". Returns false, leaving line and text untouched, for other
// functions, for a missing ENTREE, for an unknown input, or when an AnalogWait has fewer than two
// PARAMs.
bool AnalogInputLine(const TXMLFONCTIONType& instance, const TAnalogInputs& inputs, size_t& line,
                     std::string& text) {
    const pugi::xml_node f = instance.Node();
    const char* function = AttributeText(f, "FICHIER");
    if (!ReadsAnAnalogInput(function)) return false;
    const pugi::xml_node entree = f.child("ENTREE");
    if (!entree) return false;
    const std::string input = AttributeText(entree, "NOM");
    const std::string* call = inputs.Call(input);
    if (call == nullptr) return false;
    if (std::strcmp(function, "AnIn") == 0) {
        line = 0;
        text.assign(input).append(" = ").append(*call);
        return true;
    }
    const pugi::xml_node first = f.child("PARAM");
    const pugi::xml_node second = first ? first.next_sibling("PARAM") : pugi::xml_node();
    if (!second) return false;
    line = 2;
    text.assign("UNTIL (").append(*call).append(AttributeText(first, "NOM")).append(AttributeText(second, "NOM"));
    text += ')';
    return true;
}

}  // namespace pexaro
