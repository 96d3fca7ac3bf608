#include "function_description.h"

using namespace pexaro::plugin;

// Describes AnalogWait for PEXARO_FUNCTION_PLUGIN: one analog input, no outputs, and two
// parameters, a comparison followed by a real threshold in the input's unit.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "AnalogWait";
    d.Caption = "AnalogWait - attente d'une condition sur une entrée analogique";
    d.Summary =
        "Bloque l'événement en relisant l'entrée analogique jusqu'à ce que la condition soit "
        "vraie. Pendant l'attente, plus rien n'est acquis, généré ni transféré.";
    d.Inputs = {{"Entrée analogique", {kEAN}, false, true}};
    TParameter comparison;
    comparison.Label = "Attendre que l'entrée soit";
    comparison.Type = TParameterType::Choice;
    comparison.Choices = {">", "<", "=", ">=", "<="};
    // The default is the first choice. Together with the threshold "0", a new instance waits until
    // the input is above 0.
    comparison.Default = ">";
    TParameter threshold;
    threshold.Label = "Seuil (unité de l'entrée)";
    threshold.Type = TParameterType::Real;
    threshold.Default = "0";
    d.Parameters = {comparison, threshold};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
