#include "function_description.h"

using namespace pexaro::plugin;

// Describes PasseBas for PEXARO_FUNCTION_PLUGIN: one input, one output and one real coefficient a.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "PasseBas";
    d.Caption = "PasseBas - filtre passe-bas du premier ordre";
    d.Summary =
        "Lisse l'entrée à chaque nouvel échantillon : y = y + a × (x − y). Plus a est petit, "
        "plus le lissage est fort ; a = 1 recopie l'entrée.";
    d.Inputs = {{"Entrée", {kEAN, kCANINT, kPSERIE}, false, true}};
    d.Outputs = {{"Signal filtré", {kCANINT, kSAN}, false, true}};
    TParameter coefficient;
    coefficient.Label = "Coefficient a (0 < a ≤ 1)";
    coefficient.Type = TParameterType::Real;
    coefficient.Default = "0.1";
    coefficient.HasMin = true;
    // The minimum is a small positive value instead of 0, which keeps a > 0. With a 0.1, y 0 and x
    // 10, one step gives y 1.
    coefficient.Min = 0.000001;
    coefficient.HasMax = true;
    coefficient.Max = 1;
    d.Parameters = {coefficient};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
