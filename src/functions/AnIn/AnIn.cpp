/*
 * Describes AnIn for PEXARO_FUNCTION_PLUGIN: one analog input read where the function is placed,
 * and one output that may be an internal channel or an analog output. It has no parameters.
 */
#include "function_description.h"

using namespace pexaro::plugin;

static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "AnIn";
    d.Caption = "AnIn - lecture immédiate d'une entrée analogique";
    d.Summary =
        "Relit l'entrée analogique à l'endroit où la fonction est placée, sans attendre sa "
        "prochaine acquisition ; la valeur lue peut être recopiée dans une sortie.";
    d.Inputs = {{"Entrée analogique", {kEAN}, false, true}};
    d.Outputs = {{"Copie de la valeur", {kCANINT, kSAN}, true, true}};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
