/*
 * Describes the Transfert function: no fixed ports or parameters, only a free list in which each
 * ticked channel becomes one SORTIE.
 */
#include "function_description.h"

using namespace pexaro::plugin;

static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Transfert";
    d.Caption = "Transfert - transfert de canaux vers le PC";
    d.Summary =
        "Envoie vers le PC, à leur cadence, les canaux choisis : seuls les canaux transférés "
        "peuvent être enregistrés et visualisés pendant l'exécution.";
    d.OutputList = true;
    d.OutputListKinds = {kEAN, kSAN, kENUM, kSNUM, kCANINT, kPSERIE};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
