#include "function_description.h"

using namespace pexaro::plugin;

// Describes GainOffset for PEXARO_FUNCTION_PLUGIN: one input, one output, and the gain and offset
// parameters, in that order.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "GainOffset";
    d.Caption = "GainOffset - gain et décalage";
    d.Summary =
        "Calcule sortie = entrée × gain + décalage à chaque nouvel échantillon de l'entrée "
        "(changement d'unité, calibration, inversion de signe).";
    d.Inputs = {{"Entrée", {kEAN, kCANINT, kPSERIE}, false, true}};
    d.Outputs = {{"Sortie", {kCANINT, kSAN}, false, true}};
    TParameter gain;
    gain.Label = "Gain";
    gain.Type = TParameterType::Real;
    // With the defaults 1 and 0, a new instance copies its input. Gain 2 with offset -1 turns an
    // input of 3 into 5.
    gain.Default = "1";
    TParameter offset;
    offset.Label = "Décalage (unité de la sortie)";
    offset.Type = TParameterType::Real;
    offset.Default = "0";
    d.Parameters = {gain, offset};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
