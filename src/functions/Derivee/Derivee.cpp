#include "function_description.h"

using namespace pexaro::plugin;

static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Derivee";
    d.Caption = "Derivee - dérivée par rapport au temps";
    d.Summary =
        "A chaque nouvel échantillon, différence avec l'échantillon précédent divisée par le "
        "temps écoulé entre les deux (unité de l'entrée par seconde). Vaut 0 au premier échantillon.";
    d.Inputs = {{"Entrée", {kEAN, kCANINT, kPSERIE}, false, true}};
    d.Outputs = {{"Dérivée", {kCANINT, kSAN}, false, true}};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
