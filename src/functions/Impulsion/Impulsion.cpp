#include "function_description.h"

using namespace pexaro::plugin;

// Describes Impulsion for PEXARO_FUNCTION_PLUGIN: no input, one output of three possible kinds,
// and the start, duration and level parameters, in that order.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Impulsion";
    d.Caption = "Impulsion - impulsion à un instant donné";
    d.Summary =
        "Met la sortie au niveau choisi à l'instant de début, puis la remet à 0 une fois la durée "
        "écoulée (temps de l'essai, en secondes). La sortie est mise à 0 au début de l'essai.";
    d.Outputs = {{"Sortie", {kSNUM, kCANINT, kSAN}, false, true}};
    TParameter start;
    start.Label = "Début";
    start.Type = TParameterType::Real;
    start.Default = "0";
    start.Unit = "s";
    start.HasMin = true;
    start.Min = 0;
    TParameter duration;
    duration.Label = "Durée";
    duration.Type = TParameterType::Real;
    // With start 0, the default pulse holds the level from 0 s to 0.01 s of the trial, then the
    // output returns to 0.
    duration.Default = "0.01";
    duration.Unit = "s";
    duration.HasMin = true;
    duration.Min = 0;
    TParameter level;
    level.Label = "Niveau pendant l'impulsion (1 pour une sortie numérique)";
    level.Type = TParameterType::Real;
    // 1 is the high state of a digital output, as the label asks.
    level.Default = "1";
    d.Parameters = {start, duration, level};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
