// A protocol document from outside, through what "pexaro-cli check" and "info"
// do with it: load, check every value, build the channel table, write the
// report, and write the document back in its own encoding.

#include "cli/info_report.h"
#include "core/base/error.h"
#include "core/model/document_check.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/settings/settings.h"
#include "fuzz_support.h"
#include "input_hash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pexaro;
    TSettings settings;
    fuzz::ProcessSlot(fuzz::InputHash(data, size), settings.NbProcess, settings.NumProcess);
    TXMLDocument document;
    try {
        document.LoadFromBytes(fuzz::Bytes(data, size), "fuzz.dcm");
    } catch (const EPexaro&) {
        return 0;
    }
    try {
        for (const TCheckProblem& p : CheckDocument(document, settings.NbProcess, settings.NumProcess))
            FormatProblem(p);
    } catch (const EPexaro&) {
    }
    try {
        cli::InfoReport(document, settings);
    } catch (const EPexaro&) {
    }
    try {
        document.SaveToBytes();
    } catch (const EPexaro&) {
    }
    return 0;
}
