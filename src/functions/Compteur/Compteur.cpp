#include "function_description.h"

using namespace pexaro::plugin;

// Describes Compteur for PEXARO_FUNCTION_PLUGIN: a rising-edge counter whose single input accepts
// four channel kinds, whose count goes to an internal channel, and which has one real detection
// threshold.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Compteur";
    d.Caption = "Compteur - nombre de fronts montants";
    d.Summary =
        "Compte les passages de l'entrée au-dessus du seuil de détection (appuis sur un bouton, "
        "impulsions d'un capteur) depuis le début de l'essai. Une entrée déjà active au début "
        "de l'essai n'est pas comptée.";
    d.Inputs = {{"Entrée", {kENUM, kCANINT, kEAN, kPSERIE}, false, true}};
    d.Outputs = {{"Nombre de fronts", {kCANINT}, false, true}};
    TParameter level;
    level.Label = "Seuil de détection (unité de l'entrée)";
    level.Type = TParameterType::Real;
    // 0.5 lies between 0 and 1, so a digital input is counted on each change from 0 to 1.
    level.Default = "0.5";
    d.Parameters = {level};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
