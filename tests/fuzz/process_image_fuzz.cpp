// A process file as the virtual ADwin reads it; one that reads must be written
// again and read back the same.

#include <cstdio>
#include <cstdlib>

#include "core/base/error.h"
#include "fuzz_support.h"
#include "core/adwin/process_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro::adbasic;
    TProcessImage image;
    try {
        image = ReadProcessImage(pexaro::fuzz::Bytes(data, size));
    } catch (const pexaro::EPexaro&) {
        return 0;
    }
    const std::string text = WriteProcessImage(image);
    try {
        if (!(ReadProcessImage(text) == image)) {
            std::fprintf(stderr, "Fichier de process relu différent de l'original\n");
            std::abort();
        }
    } catch (const pexaro::EPexaro& e) {
        std::fprintf(stderr, "Fichier de process écrit puis refusé : %s\n", e.what());
        std::abort();
    }
    return 0;
}
