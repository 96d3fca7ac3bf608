#include "function_description.h"

#include <string>

using namespace pexaro::plugin;

// Describes InitCanal for PEXARO_FUNCTION_PLUGIN: eight outputs, "Canal 1" to "Canal 8", each
// matched by position with a real value parameter.
static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "InitCanal";
    d.Caption = "InitCanal - valeurs initiales de canaux";
    d.Summary =
        "Donne à chaque sortie reliée la valeur choisie, à l'endroit où la fonction est placée "
        "(en général dans le bloc DEBUT). Reliez les sorties dans l'ordre, sans trou.";
    // Output k and its value are pushed in the same pass, so both sit at index k-1: the value of
    // "Canal 3" is Parameters[2].
    for (int k = 1; k <= 8; ++k) {
        const std::string n = std::to_string(k);
        d.Outputs.push_back({"Canal " + n, {kSAN, kSNUM, kCANINT}, true, true});
        TParameter value;
        value.Label = "Valeur du canal " + n;
        value.Type = TParameterType::Real;
        value.Default = "0";
        d.Parameters.push_back(value);
    }
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
