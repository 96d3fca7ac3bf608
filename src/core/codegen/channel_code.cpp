/*
 * Emits the channel part of an ADbasic program into the program's lists: declarations, LOWINIT
 * initialisation, EVENT acquisition and output-section generation code for analog inputs and
 * outputs, digital inputs and outputs, internal channels and parameters. EmitChannelCode picks the
 * sections from which channel lists are non-empty, always in the same order. Each channel kind
 * follows one pattern: a counter initialised to 0 in LOWINIT is compared with INDEX at each event
 * and advanced by the channel's step from the channel table, so the channel is read or written
 * every step-th event. A known system adds its library include and hardware set-up lines; an
 * unknown one gets neither.
 */
#include "core/codegen/channel_code.h"

#include "core/base/convert.h"
#include "core/codegen/special_code.h"
#include "core/system/system_traits.h"

namespace pexaro {

namespace {

// The kind's system include (when it has one) and channel library file.
void AddLibrary(TProgramLists& lists, const TChannelFiles& files, const TChannelCodeContext& context) {
    // The include goes through AddInclude while the library line joins the Library list, so the
    // two end up in different lists.
    if (!files.Include.empty()) lists.AddInclude(files.Include);
    lists.Library.Add("#INCLUDE ", context.LibraryDir, files.Library);
    lists.Library.push_back("");
}

// The step (divisor) of a channel; 1 for a name with no row.
const std::string& Step(const TInfoCanaux& info, const std::string& name) {
    // Static so the returned reference stays valid after the call; a name missing from the table
    // is handled at every event.
    static const std::string one = "1";
    const int i = info.IndexOfName(name);
    return i < 0 ? one : info.Divisor[static_cast<size_t>(i)];
}

void AnalogInputs(TProgramLists& l, TXMLROOTType root, const TInfoCanaux& info, const TAnalogInputs& inputs,
                  const TSystemTraits* system, const TChannelCodeContext& context) {
    if (system) AddLibrary(l, system->AnalogIn, context);
    l.Declare("REM ******** Dynamique Entrees analogiques");
    const std::string amplitude = root.CTRLEAN().AMPLITUDE();
    // Any other amplitude declares neither bound.
    if (amplitude == "-10-10V") {
        l.Declare("#DEFINE Analog_In_Max 10.0");
        l.Declare("#DEFINE Analog_In_Min -10.0");
    } else if (amplitude == "-5-5V") {
        l.Declare("#DEFINE Analog_In_Max 5.0");
        l.Declare("#DEFINE Analog_In_Min -5.0");
    } else if (amplitude == "0-10V") {
        l.Declare("#DEFINE Analog_In_Max 10.0");
        l.Declare("#DEFINE Analog_In_Min 0.0");
    }
    l.Declare("");
    // Only systems with that setting get an SE_DIFF line; any value other than "SE" selects the
    // second form.
    if (system && system->SingleEndedSetting)
        l.LowInit.push_back(root.CTRLEAN().SEDIFF() == "SE" ? "SE_DIFF(1,0) '******** Mode entrées analogiques"
                                                           : "SE_DIFF(1,1)'******** Mode entrées analogiques");
    for (size_t i = 0; i < inputs.Count(); ++i) {
        const std::string x = inputs.Channel(i).NOM();
        const std::string& s = Step(info, x);
        l.Declare("REM ******** Entree analogique : ", x);
        l.Declare("DIM ", x, " AS FLOAT");
        l.Declare("DIM Acquisition_", x, " AS LONG");
        l.Declare("DIM Nouveau_", x, " AS LONG");
        l.Declare("");
        l.LowInit.Add("Acquisition_", x, " = 0 '******** init acquisition ", x);
        l.Event.Add("");
        l.Event.Add("Nouveau_", x, " = 0");
        l.Event.Add("IF (INDEX = Acquisition_", x, ") THEN");
        // With a step of 4 the input is read at INDEX 0, 4, 8 and so on, and Nouveau_ is 1 only on
        // those events.
        l.Event.Add("   ", x, " = ", inputs.CallAt(i));
        l.Event.Add("   Acquisition_", x, " = Acquisition_", x, " + ", s);
        l.Event.Add("   Nouveau_", x, " = 1");
        l.Event.Add("ENDIF");
    }
    l.Event.push_back("");
    l.LowInit.push_back("");
}

void AnalogOutputs(TProgramLists& l, TXMLROOTType root, const TInfoCanaux& info, const TSystemTraits* system,
                   const TChannelCodeContext& context) {
    if (system) AddLibrary(l, system->AnalogOut, context);
    l.Declare("'******** Dynamique Sorties analogiques");
    l.Declare("#DEFINE Analog_Out_Max 10.0");
    l.Declare("#DEFINE Analog_Out_Min -10.0");
    l.Declare("");
    for (TXMLSANType c : root.SAN()) {
        const std::string x = c.NOM();
        const std::string& s = Step(info, x);
        l.Declare("REM ******** Sortie analogique : ", x);
        l.Declare("DIM ", x, " AS FLOAT");
        l.Declare("DIM Generation_", x, " AS LONG");
        l.Declare("");
        l.LowInit.Add("Generation_", x, " = 0 '******** init generation ", x);
        l.Output.Add("IF (INDEX = Generation_", x, ") THEN");
        l.Output.Add("    Call_AnOut(", IntToStr(c.NUMERO()), ",", x, ")");
        l.Output.Add("    Generation_", x, " = Generation_", x, " + ", s);
        l.Output.Add("ENDIF");
        l.Output.Add("");
    }
    l.LowInit.push_back("");
}

void DigitalConfiguration(TProgramLists& l, TXMLROOTType root, const TSystemTraits* system) {
    // m1 and m2 hold one bit per channel 1-16 and 17-32; channels 3 and 18 give m1 = 4 and m2 = 2,
    // and m = 1 | 4 = 5, one bit per bank of eight that holds a channel.
    long long m1 = 0, m2 = 0, m = 0;
    for (TXMLSNUMType c : root.SNUM()) {
        const int n = c.NUMERO();
        if (n < 1 || n > 32) continue;  // no such bit: the compiler reports the channel's own line
        if (n <= 16)
            m1 |= 1LL << (n - 1);
        else
            m2 |= 1LL << (n - 17);
        m |= n <= 8 ? 1 : n <= 16 ? 2 : n <= 24 ? 4 : 8;
    }
    l.LowInit.push_back("REM ******** Configuration Entrees/Sorties numeriques");
    if (system) {
        // The system's kind of digital set-up decides which line is written; an unknown system
        // gets only the REM line.
        switch (system->DigitalSetup) {
            case TDigitalSetup::TwoBanksOf16:
                l.LowInit.Add("DIGPROG1(1,", IntToStr(m1), ")");
                l.LowInit.Add("DIGPROG2(1,", IntToStr(m2), ")");
                break;
            case TDigitalSetup::Fixed: l.LowInit.push_back("CONF_DIO(1100b)"); break;
            case TDigitalSetup::BanksOf8: l.LowInit.Add("P2_DIGPROG(1,", IntToStr(m), ")"); break;
        }
    }
    l.LowInit.push_back("");
}

void DigitalInputs(TProgramLists& l, TXMLROOTType root, const TInfoCanaux& info, const TSystemTraits* system,
                   const TChannelCodeContext& context) {
    if (system) AddLibrary(l, system->DigitalIn, context);
    l.LowInit.push_back("Acquisition_ENUM = 0 '******** init acquisition ENUM");
    l.Declare("REM ******** Entrees numeriques");
    l.Declare("DIM Acquisition_ENUM AS LONG");
    l.Event.push_back("IF (INDEX = Acquisition_ENUM) THEN");
    std::string s = "1";
    for (TXMLENUMType c : root.ENUM()) {
        const std::string x = c.NOM();
        // All inputs are read together under one counter, which advances by the step of the last
        // channel listed.
        s = Step(info, x);
        l.Declare("DIM ", x, " AS LONG");
        l.Event.Add("   ", x, " = Call_DigIn(", IntToStr(c.NUMERO()), ")");
    }
    l.Declare("");
    l.Event.Add("   Acquisition_ENUM = Acquisition_ENUM + ", s);
    l.Event.push_back("ENDIF");
    l.Event.push_back("");
    l.LowInit.push_back("");
}

void DigitalOutputs(TProgramLists& l, TXMLROOTType root, const TInfoCanaux& info, const TSystemTraits* system,
                    const TChannelCodeContext& context) {
    if (system) AddLibrary(l, system->DigitalOut, context);
    l.LowInit.push_back("Generation_SNUM = 0 '******** init generation SNUM");
    l.Declare("REM ******** Sorties numeriques");
    l.Declare("DIM Generation_SNUM AS LONG");
    l.Output.push_back("IF (INDEX = Generation_SNUM) THEN");
    std::string s = "1";
    for (TXMLSNUMType c : root.SNUM()) {
        const std::string x = c.NOM();
        // As for the inputs, every output is written under one counter advanced by the last listed
        // channel's step.
        s = Step(info, x);
        l.Declare("DIM ", x, " AS LONG");
        l.Output.Add("   Call_DigOut(", IntToStr(c.NUMERO()), ",", x, ")");
    }
    l.Declare("");
    l.Output.Add("   Generation_SNUM = Generation_SNUM + ", s);
    l.Output.push_back("ENDIF");
    l.Output.push_back("");
    l.LowInit.push_back("");
}

void InternalChannels(TProgramLists& l, TXMLROOTType root, const TInfoCanaux& info) {
    for (TXMLCANINTType c : root.CANINT()) {
        const std::string x = c.NOM();
        const int i = info.IndexOfName(x);
        // r falls back to row 0 only to keep the index valid; its row is read only when i is not
        // negative.
        const auto r = static_cast<size_t>(i < 0 ? 0 : i);
        // Only an internal channel whose row is marked PUR becomes an acquired variable; any
        // other, including a name missing from the table, is handled as a parameter.
        const bool pure = i >= 0 && info.InternalKind[r] == "PUR";
        if (pure) {
            const int t = c.TAILLE();
            const char* type = c.FORMAT() == "Flottant" ? "FLOAT" : "LONG";
            // A size of 1 gives a scalar, any other size an array of that many elements.
            if (t == 1) {
                l.Declare("REM ******** Canal interne (scalaire) : ", x);
                l.Declare("DIM ", x, " AS ", type);
            } else {
                l.Declare("REM ******** Canal interne (tableau) : ", x);
                l.Declare("DIM ", x, "[", IntToStr(t), "] AS ", type);
            }
            l.Declare("DIM Acquisition_", x, " AS LONG");
            l.Declare("DIM Nouveau_", x, " AS LONG");
            l.LowInit.Add("Acquisition_", x, " = 0 '******** init acquisition ", x);
            l.Event.Add("");
            l.Event.Add("Nouveau_", x, " = 0");
            l.Event.Add("IF (INDEX = Acquisition_", x, ") THEN");
            l.Event.Add("   Acquisition_", x, " = Acquisition_", x, " + ", info.Divisor[r]);
            l.Event.Add("   Nouveau_", x, " = 1");
            l.Event.Add("ENDIF");
        } else {
            // A parameter is loaded from TAB_PARAM at its number in LOWINIT and written back to
            // the same slot in Finish.
            const std::string p = FloatToStr(c.FENUMPAR());
            l.Declare("REM ******** Paramètre : ", x);
            // FLOAT only when the table gives the row's value type as float; otherwise, and for a
            // missing row, LONG.
            l.Declare("DIM ", x, i >= 0 && info.ValueType[r] == "float" ? " AS FLOAT" : " AS LONG");
            l.LowInit.Add(x, " = TAB_PARAM[", p, "] '******** init param ", x);
            l.Finish.Add("TAB_PARAM[", p, "] = ", x, "'******** maj param ", x);
        }
    }
    l.Declare("");
    l.Event.push_back("");
    l.LowInit.push_back("");
}

}  // namespace

void EmitChannelCode(TProgramLists& lists, TXMLROOTType root, const TInfoCanaux& info, const TAnalogInputs& inputs,
                     const TChannelCodeContext& context) {
    // An unknown system gets neither library files nor system-dependent set-up lines.
    const TSystemTraits* system = FindSystem(context.SystemType);
    // Sections follow a fixed order: analog in, analog out, digital configuration, digital in,
    // digital out, internal channels; the configuration is emitted when either digital list is
    // non-empty.
    if (!root.EAN().Empty()) AnalogInputs(lists, root, info, inputs, system, context);
    if (!root.SAN().Empty()) AnalogOutputs(lists, root, info, system, context);
    if (!root.ENUM().Empty() || !root.SNUM().Empty()) DigitalConfiguration(lists, root, system);
    if (!root.ENUM().Empty()) DigitalInputs(lists, root, info, system, context);
    if (!root.SNUM().Empty()) DigitalOutputs(lists, root, info, system, context);
    if (!root.CANINT().Empty()) InternalChannels(lists, root, info);
}

}  // namespace pexaro
