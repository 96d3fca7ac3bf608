#include "function_description.h"

using namespace pexaro::plugin;

// Describes FinEssai for PEXARO_FUNCTION_PLUGIN: no channels, only a duration in seconds after
// which the trial ends.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "FinEssai";
    d.Caption = "FinEssai - fin de l'essai après une durée";
    d.Summary =
        "Termine l'essai dès que le temps de l'essai atteint la durée choisie. Placée dans un "
        "bloc IF, elle termine l'essai à la première durée atteinte où la condition est vraie.";
    TParameter duration;
    duration.Label = "Durée de l'essai";
    duration.Type = TParameterType::Real;
    duration.Default = "5";
    duration.Unit = "s";
    duration.HasMin = true;
    // Only a lower bound is set; a new instance starts at 5 s.
    duration.Min = 0;
    d.Parameters = {duration};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
