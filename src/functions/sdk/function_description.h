#pragma once

// What a function plug-in is made of: a description of its inputs, outputs,
// parameters and duration. The support library builds the dialog from it, reads
// and rewrites the exchange file, and returns to the host; a plug-in is then only
// its description:
//
//     #include "function_description.h"
//     static pexaro::plugin::TFunctionDescription Describe() { ... }
//     PEXARO_FUNCTION_PLUGIN(Describe)

#include <string>
#include <vector>

#include "pexaro_plugin.h"

namespace pexaro::plugin {

// Channel kinds as the exchange file names them (CANAL SORTE); "CANINT" also
// admits the array forms "CANINT/ArraySize[n]" and "CANINT/ArrayElement[k]"
// unless the port asks for scalars only. "temps" is the trial time in seconds,
// offered as a pseudo-channel for inputs that accept it.
extern const char* const kEAN;
extern const char* const kSAN;
extern const char* const kENUM;
extern const char* const kSNUM;
extern const char* const kCANINT;
extern const char* const kPSERIE;
extern const char* const kTemps;

// One input or output: a label and the kinds of channel it accepts.
struct TPort {
    std::string Label;
    std::vector<std::string> Kinds;
    bool Optional = false;        // may stay unbound (written with an empty name)
    bool ScalarsOnly = false;     // CANINT without array elements or whole arrays
};

enum class TParameterType { Integer, Real, Text, Choice };

struct TParameter {
    std::string Label;
    TParameterType Type = TParameterType::Real;
    std::vector<std::string> Choices;  // for Choice: the values offered (stored as shown)
    std::string Default;               // text of the default value
    std::string Unit;                  // shown after the field, e.g. "s", "Hz"
    bool HasMin = false, HasMax = false;
    double Min = 0, Max = 0;
};

struct TFunctionDescription {
    std::string Name;         // the function's name: its FICHIER and its file names
    std::string Caption;      // the dialog's title
    std::string Summary;      // one or two sentences at the top of the dialog (French)
    std::vector<TPort> Inputs;
    std::vector<TPort> Outputs;
    std::vector<TParameter> Parameters;
    // A list of outputs chosen freely among the channels (as for the transfer of
    // channels to the PC) instead of fixed Outputs: each chosen channel is one SORTIE.
    bool OutputList = false;
    std::vector<std::string> OutputListKinds;  // kinds offered in that list
    // Whether the function has a duration (DUREE, in milliseconds) the user sets.
    bool HasDuration = false;
};

// Whether a channel of exchange kind `kind` fits a port that accepts `accepted`:
// the same kind, a kind with its bracketed argument ("CANINT/ArraySize" accepts
// "CANINT/ArraySize[4]"), or an array form of "CANINT" unless scalarsOnly.
// kTemps is not a channel kind; the dialog offers it on its own.
bool AcceptsKind(const std::vector<std::string>& accepted, const std::string& kind, bool scalarsOnly = false);

// Runs the whole exchange for a plug-in: reads the exchange file named by the host,
// shows the dialog modally over the host's window, rewrites the file on OK.
// Never throws; a malformed exchange file is reported in French and left unchanged.
int RunFunctionPlugin(const PexaroHost* host, const TFunctionDescription& description);

}  // namespace pexaro::plugin

#define PEXARO_FUNCTION_PLUGIN(DESCRIBE)                                                  \
    extern "C" __attribute__((visibility("default"))) int LancerIHM(const PexaroHost* host) { \
        return pexaro::plugin::RunFunctionPlugin(host, DESCRIBE());                     \
    }
