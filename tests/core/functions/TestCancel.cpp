// A plug-in whose user cancels: it changes the file anyway, which the host must ignore.
#include <cstdio>

#include "pexaro_plugin.h"

extern "C" __attribute__((visibility("default"))) int LancerIHM(const PexaroHost* host) {
    if (FILE* f = std::fopen(host->exchangeFile, "w")) {
        std::fputs("<ROOT><FONCTION DUREE=\"99\" FICHIER=\"X\" GENRE=\"A\"/></ROOT>", f);
        std::fclose(f);
    }
    return PEXARO_PLUGIN_CANCELLED;
}
