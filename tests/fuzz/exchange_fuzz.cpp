// An exchange file as a plug-in may leave it, read back into the one instance
// of a document. A file that the reader takes must also survive the way back:
// written for the changed instance and read again, as the next configuration
// of that instance would.

#include <cstdio>
#include <cstdlib>

#include "core/base/error.h"
#include "core/functions/exchange.h"
#include "fuzz_support.h"
#include "sample_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro;
    const std::string path = fuzz::WriteScratchFile("Echange.xml", data, size);
    fuzz::TSample sample;
    try {
        ReadBackExchangeFile(path, sample.Instance);
    } catch (const EPexaro&) {
        return 0;
    }
    const TInfoCanaux info = sample.Document.Root().BuildChannelInfo(1, 1);
    const std::string again = fuzz::ScratchDir() + "Echange2.xml";
    WriteExchangeFile(again, sample.Instance, info);
    try {
        ReadBackExchangeFile(again, sample.Instance);
    } catch (const EPexaro& e) {
        std::fprintf(stderr, "Fichier d'échange écrit puis refusé : %s\n", e.what());
        std::abort();
    }
    return 0;
}
