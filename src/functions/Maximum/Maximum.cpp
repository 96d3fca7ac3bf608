#include "function_description.h"

using namespace pexaro::plugin;

// Describes Maximum for PEXARO_FUNCTION_PLUGIN: one input, one output, no parameters. Inputs 1, 4,
// 2 give outputs 1, 4, 4.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Maximum";
    d.Caption = "Maximum - valeur maximale depuis le début de l'essai";
    d.Summary =
        "Garde la plus grande valeur prise par l'entrée depuis le début de l'essai, mise à jour "
        "à chaque nouvel échantillon (pic de force, amplitude maximale d'un mouvement).";
    d.Inputs = {{"Entrée", {kEAN, kCANINT, kPSERIE}, false, true}};
    d.Outputs = {{"Maximum", {kCANINT, kSAN}, false, true}};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
