#include "function_description.h"

using namespace pexaro::plugin;

// Describes Constante for PEXARO_FUNCTION_PLUGIN: no input, and one output that may be an analog
// output, a digital output or an internal channel.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Constante";
    d.Caption = "Constante - valeur constante sur une sortie";
    d.Summary =
        "Ecrit la valeur choisie dans la sortie à chaque événement où la fonction s'exécute "
        "(par exemple dans un bloc IF, pour imposer un niveau tant qu'une condition est vraie).";
    d.Outputs = {{"Sortie", {kSAN, kSNUM, kCANINT}, false, true}};
    // The only source of the written value; it is rewritten each time the function runs.
    TParameter value;
    value.Label = "Valeur";
    value.Type = TParameterType::Real;
    value.Default = "0";
    d.Parameters = {value};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
