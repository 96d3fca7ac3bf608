// A plug-in without a dialog: binds two inputs, one output and three parameters
// from the channels it is offered, as a user would in a function's dialog.
#include <pugixml.hpp>

#include "pexaro_plugin.h"

extern "C" __attribute__((visibility("default"))) int LancerIHM(const PexaroHost* host) {
    pugi::xml_document doc;
    if (!doc.load_file(host->exchangeFile)) return PEXARO_PLUGIN_FAILED;
    pugi::xml_node root = doc.child("ROOT");
    pugi::xml_node fonction = root.child("FONCTION");
    pugi::xml_node canal = root.child("CANAL");
    const char* channels[3] = {"", "", ""};
    for (int i = 0; i < 3 && canal; ++i, canal = canal.next_sibling("CANAL")) channels[i] = canal.attribute("NOM").value();
    for (const char* tag : {"ENTREE", "SORTIE", "PARAM"})
        while (fonction.child(tag)) fonction.remove_child(fonction.child(tag));
    fonction.append_child("ENTREE").append_attribute("NOM") = channels[0];
    fonction.append_child("ENTREE").append_attribute("NOM") = channels[1];
    fonction.append_child("SORTIE").append_attribute("NOM") = channels[2];
    for (const char* value : {"10", "0.5", ">"}) fonction.append_child("PARAM").append_attribute("NOM") = value;
    fonction.attribute("DUREE").set_value("12.5");
    fonction.attribute("FICHIER").set_value("TestEdit");
    return doc.save_file(host->exchangeFile, "\t") ? PEXARO_PLUGIN_CONFIRMED : PEXARO_PLUGIN_FAILED;
}
