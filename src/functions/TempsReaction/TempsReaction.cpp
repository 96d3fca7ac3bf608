/*
 * Describes the TempsReaction function: two required scalar inputs, a stimulus and a response, and
 * one scalar output. Each input has its own real detection threshold with no bounds and a default
 * of 0.5. The exported entry point passes this description to RunFunctionPlugin.
 */
#include "function_description.h"

using namespace pexaro::plugin;

static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "TempsReaction";
    d.Caption = "TempsReaction - temps de réaction";
    d.Summary =
        "Mesure, en secondes, le temps entre le premier front montant du stimulus et le premier "
        "front montant de la réponse qui le suit. La sortie vaut -1 tant que rien n'est mesuré.";
    // The ports are bound to ENTREE elements by position, so the stimulus is the first ENTREE
    // written and the response the second.
    d.Inputs = {{"Stimulus", {kENUM, kCANINT, kEAN, kPSERIE}, false, true},
                {"Réponse", {kENUM, kCANINT, kEAN, kPSERIE}, false, true}};
    d.Outputs = {{"Temps de réaction (s)", {kCANINT}, false, true}};
    // Separate thresholds: a digital stimulus is often timed against an analog response
    // (force, position) whose onset level has nothing to do with 0.5.
    TParameter stimulusLevel;
    stimulusLevel.Label = "Seuil de détection du stimulus (unité du stimulus)";
    stimulusLevel.Type = TParameterType::Real;
    stimulusLevel.Default = "0.5";
    TParameter responseLevel;
    responseLevel.Label = "Seuil de détection de la réponse (unité de la réponse)";
    responseLevel.Type = TParameterType::Real;
    responseLevel.Default = "0.5";
    d.Parameters = {stimulusLevel, responseLevel};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
