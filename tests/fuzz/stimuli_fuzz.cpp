// A stimulus file (.dat) as the stimuli editor and pexaro-cli read it: a file
// that reads is written again (with its own FEG) and reads back the same.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/error.h"
#include "core/stimuli/stimuli.h"
#include "fuzz_support.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro;
    const std::string path = fuzz::WriteScratchFile("input.dat", data, size);
    TStimuli set;
    try {
        set.LoadFromFile(path);
    } catch (const EPexaro&) {
        if (set.Count() != 0) {
            std::fprintf(stderr, "Fichier refusé mais stimuli chargés\n");
            std::abort();
        }
        return 0;
    }
    try {
        const std::string again = fuzz::WriteScratchFile("again.dat", nullptr, 0);
        set.SaveToFile(again, set.FileFeg);
        TStimuli back;
        back.LoadFromFile(again);
        bool same = back.Count() == set.Count() && SameBits(back.Duration, set.Duration);
        for (size_t k = 0; same && k < set.Count(); ++k) {
            const TStimulus &a = set.Item(k), &b = back.Item(k);
            same = a.Count() == b.Count() && SameBits(a.Frequency, b.Frequency);
            for (size_t j = 0; same && j < a.Count(); ++j) same = SameBits(a.Values[j], b.Values[j]);
        }
        if (!same) {
            std::fprintf(stderr, "Fichier stimuli relu différent de l'original\n");
            std::abort();
        }
    } catch (const EPexaro& e) {
        // A name that the 8-bit code page cannot hold again is refused, not garbled.
        if (std::strstr(e.what(), "retour à la ligne") == nullptr) {
            std::fprintf(stderr, "Fichier stimuli écrit puis refusé : %s\n", e.what());
            std::abort();
        }
    }
    return 0;
}
