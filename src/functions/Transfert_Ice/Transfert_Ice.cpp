/*
 * Describes the Transfert_Ice function: a free list of channels, each ticked one written as a
 * SORTIE, plus a Choice parameter that stores the port as its shown text, "1" or "2".
 */
#include "function_description.h"

using namespace pexaro::plugin;

static TFunctionDescription Describe() {
    TFunctionDescription d;
    d.Name = "Transfert_Ice";
    d.Caption = "Transfert_Ice - envoi de canaux par la liaison série ICE";
    d.Summary =
        "Envoie les canaux choisis vers un PC par la liaison série ICE, à la fréquence déclarée "
        "pour ce port. Le port doit être configuré avec le système « ICE ».";
    TParameter port;
    port.Label = "Port série de la liaison ICE";
    port.Type = TParameterType::Choice;
    port.Choices = {"1", "2"};
    port.Default = "1";
    d.Parameters = {port};
    d.OutputList = true;
    d.OutputListKinds = {kEAN, kSAN, kENUM, kSNUM, kCANINT, kPSERIE};
    return d;
}

PEXARO_FUNCTION_PLUGIN(Describe)
