#include "function_description.h"

using namespace pexaro::plugin;

// Describes MoyenneGlissante for PEXARO_FUNCTION_PLUGIN: one input, one output and one integer
// window size N.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "MoyenneGlissante";
    d.Caption = "MoyenneGlissante - moyenne glissante";
    d.Summary =
        "Moyenne des N derniers échantillons de l'entrée, recalculée à chaque nouvel "
        "échantillon. Tant que N échantillons n'ont pas été reçus, moyenne de ceux reçus.";
    d.Inputs = {{"Entrée", {kEAN, kCANINT, kPSERIE}, false, true}};
    d.Outputs = {{"Moyenne", {kCANINT, kSAN}, false, true}};
    TParameter count;
    count.Label = "Nombre d'échantillons N";
    count.Type = TParameterType::Integer;
    count.Default = "10";
    count.Unit = "échantillons";
    count.HasMin = true;
    // N is limited to 1..1000. With N 10 and only samples 2 and 4 received so far, the output is
    // 3.
    count.Min = 1;
    count.HasMax = true;
    count.Max = 1000;
    d.Parameters = {count};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
