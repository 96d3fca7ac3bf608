/*
 * Describes the Seuil function: one signal input and one state output, both required and limited
 * to scalars, plus a real threshold and a real hysteresis that the dialog keeps at zero or above.
 * The exported entry point passes this description to RunFunctionPlugin.
 */
#include "function_description.h"

using namespace pexaro::plugin;

static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Seuil";
    d.Caption = "Seuil - franchissement d'un seuil";
    d.Summary =
        "La sortie vaut 1 quand l'entrée atteint le seuil plus l'hystérésis, et revient à 0 "
        "quand elle passe sous le seuil moins l'hystérésis. Calculée à chaque nouvel échantillon.";
    d.Inputs = {{"Signal", {kEAN, kCANINT, kPSERIE}, false, true}};
    d.Outputs = {{"Etat (0 ou 1)", {kCANINT, kSNUM}, false, true}};
    TParameter threshold;
    threshold.Label = "Seuil (unité de l'entrée)";
    threshold.Type = TParameterType::Real;
    threshold.Default = "0";
    TParameter hysteresis;
    hysteresis.Label = "Hystérésis (unité de l'entrée)";
    hysteresis.Type = TParameterType::Real;
    hysteresis.Default = "0";
    hysteresis.HasMin = true;
    hysteresis.Min = 0;
    // The dialog matches PARAM elements to parameters by position, so the threshold is always
    // written first and the hysteresis second.
    d.Parameters = {threshold, hysteresis};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
