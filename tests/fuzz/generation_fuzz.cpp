// A mutated document generated: the ADbasic program of every trial type, with
// the shipped code templates, for a system, ADbasic version and process slot
// drawn from the input. A refusal (EPexaro) is the normal answer to a document
// that cannot be generated.

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/codegen/adbasic_generator.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"
#include "core/system/system_traits.h"
#include "fuzz_support.h"
#include "input_hash.h"

namespace {

// The shipped templates gathered in one directory, as the installation has them.
const std::string& TemplateDir() {
    static const std::string dir = [] {
        const std::string target = pexaro::fuzz::ScratchDir() + "Inf/";
        std::filesystem::create_directories(target);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(PEXARO_SOURCE_DIR "/src/functions")) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".inf" || extension == ".pnf")
                std::filesystem::copy_file(entry.path(), target + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        return target;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro;
    const uint32_t h = fuzz::InputHash(data, size);
    TGenerationSettings settings;
    const TSystemTraits& system = AllSystems()[h % AllSystems().size()];
    settings.SystemType = system.Name;
    settings.ProcessorChar = system.ProcessorChar;
    settings.AdbasicVersion = 4 + static_cast<int>((h / 8) % 3);
    fuzz::ProcessSlot(h / 32, settings.NbProcess, settings.NumProcess);
    settings.AppDir = "/opt/pexaro/";
    settings.ExperimentDir = fuzz::ScratchDir();
    settings.AdbasicDir = "/opt/pexaro/ADbasic/";
    settings.TemplateDir = TemplateDir();

    TXMLDocument document;
    try {
        document.LoadFromBytes(fuzz::Bytes(data, size), "fuzz.dcm");
        TXMLROOTType root = document.Root();
        const int count = root.ST().Count();
        for (int i = 0; i < count; ++i) {
            try {
                std::vector<TLineOrigin> origins;
                GenerateProgramLines(root, i, settings, nullptr, &origins);
            } catch (const EPexaro&) {
            }
        }
    } catch (const EPexaro&) {
    }
    return 0;
}
