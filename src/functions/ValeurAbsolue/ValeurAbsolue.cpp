/*
 * Describes the ValeurAbsolue function: one required scalar input and one scalar output, with no
 * parameters.
 */
#include "function_description.h"

using namespace pexaro::plugin;

static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "ValeurAbsolue";
    d.Caption = "ValeurAbsolue - redressement d'un signal";
    d.Summary =
        "Valeur absolue de l'entrée à chaque nouvel échantillon. Suivie d'un PasseBas ou d'une "
        "MoyenneGlissante, elle donne l'enveloppe d'un EMG.";
    d.Inputs = {{"Entrée", {kEAN, kCANINT, kPSERIE}, false, true}};
    d.Outputs = {{"Valeur absolue", {kCANINT, kSAN}, false, true}};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
