// A file from outside read as the organisation page reads one: as an organisation
// file imported into the plan, and as a subject's parameter file. An import that
// is accepted must survive an export and a second import unchanged; one that is
// refused must leave the plan as it was.

#include <cstdlib>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/root.h"
#include "core/organisation/organisation_file.h"
#include "core/organisation/parameter_file.h"
#include "fuzz_support.h"
#include "sample_document.h"

namespace {

std::string PlanText(pexaro::TXMLDocument& document) {
    std::string text;
    for (pugi::xml_node s = document.Dom().child("ROOT").child("SESSION"); s; s = s.next_sibling("SESSION")) {
        text += std::string(s.attribute("NOM").value()) + "\n";
        for (pugi::xml_node t = s.child("ESSAI"); t; t = t.next_sibling("ESSAI"))
            text += std::string(t.attribute("NOMST").value()) + ";" + t.attribute("MODEDEM").value() + ";" +
                    t.attribute("ETAT").value() + "\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro;
    const std::string path = fuzz::WriteScratchFile("plan.ini", data, size);
    fuzz::TSample sample;
    TXMLDocument& document = sample.Document;
    const std::string before = PlanText(document);
    bool imported = false;
    try {
        ImportOrganisation(document.Root(), path);
        imported = true;
    } catch (const EPexaro&) {
        if (PlanText(document) != before) std::abort();  // a refusal changed the plan
    }
    if (imported) {
        const std::string plan = PlanText(document);
        const std::string copy = fuzz::ScratchDir() + "copie.ini";
        DeleteFileIfExists(copy);
        try {
            ExportOrganisation(document.Root(), copy);
            ImportOrganisation(document.Root(), copy);
        } catch (const EPexaro&) {
            std::abort();  // what was read must be writable and read back
        }
        if (PlanText(document) != plan) std::abort();
    }

    std::vector<std::string> problems;
    try {
        const TParameterTable table = ParseParameterText(fuzz::Bytes(data, size), "S.prm", problems);
        CheckParameterTable(document.Root(), table);
    } catch (const EPexaro&) {
    }
    return 0;
}
