// Cost of the typed document model against bare pugixml on the same large
// protocol: open and read everything, then save. The raw figures are the
// yardstick; the typed ones should stay within twice them and grow linearly.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "large_document.h"

namespace pexaro {
namespace {

const int kScales[] = {1, 2};

// Both files are generated before the first measurement and live until the
// process ends: every benchmark then runs after the same allocations, which
// matters since the allocator's state changes what a large load costs.
std::map<int, std::unique_ptr<TLargeDocumentFile>> g_files;

std::string OutputPath(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("pexaro_bench_" + IntToStr(getpid()) + "_" + what + ".dcm"))
        .string();
}

// The options TXMLDocument parses with, so that both sides build the same tree.
const unsigned kParseOptions = (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;

struct TSum {
    size_t total = 0;
    void Add(const std::string& s) { total += s.size(); }
    void Add(int v) { total += static_cast<size_t>(v); }
    void Add(double v) { total += static_cast<size_t>(v != 0); }
};

// Every attribute of an element through its getter, from the element's own field list.
#define BENCH_READ(KIND, NAME) sum.Add(x.NAME());
#define BENCH_FIELDS(TYPE, LIST) \
    void Fields(TYPE x, TSum& sum) { LIST(BENCH_READ) }
BENCH_FIELDS(TXMLEXPERIENCEType, PEXARO_EXPERIENCE_FIELDS)
BENCH_FIELDS(TXMLCTRLEANType, PEXARO_CTRLEAN_FIELDS)
BENCH_FIELDS(TXMLCTRLSANType, PEXARO_CTRLSAN_FIELDS)
BENCH_FIELDS(TXMLCTRLESNUMType, PEXARO_CTRLESNUM_FIELDS)
BENCH_FIELDS(TXMLFORMATNOMFICHIERSSAVEType, PEXARO_FORMATNOM_FIELDS)
BENCH_FIELDS(TXMLEANType, PEXARO_EAN_FIELDS)
BENCH_FIELDS(TXMLSANType, PEXARO_SAN_FIELDS)
BENCH_FIELDS(TXMLENUMType, PEXARO_DIGITAL_FIELDS)
BENCH_FIELDS(TXMLSNUMType, PEXARO_DIGITAL_FIELDS)
BENCH_FIELDS(TXMLCANINTType, PEXARO_CANINT_FIELDS)
BENCH_FIELDS(TXMLPSERIEType, PEXARO_PSERIE_FIELDS)
BENCH_FIELDS(TXMLLineType, PEXARO_LINE_FIELDS)
BENCH_FIELDS(TXMLBindingType, PEXARO_BINDING_FIELDS)
BENCH_FIELDS(TXMLFONCTIONType, PEXARO_FONCTION_FIELDS)
BENCH_FIELDS(TXMLBLOCType, PEXARO_BLOC_FIELDS)
BENCH_FIELDS(TXMLListeCanauxEnregVisuType, PEXARO_CANAL_FIELDS)
BENCH_FIELDS(TXMLListeCourbesType, PEXARO_COURBES_FIELDS)
BENCH_FIELDS(TXMLListeGraphesType, PEXARO_GRAPHES_FIELDS)
BENCH_FIELDS(TXMLSTType, PEXARO_ST_FIELDS)
BENCH_FIELDS(TXMLESSAIType, PEXARO_ESSAI_FIELDS)
BENCH_FIELDS(TXMLSESSIONType, PEXARO_SESSION_FIELDS)
BENCH_FIELDS(TXMLATTRIBUTType, PEXARO_ATTRIBUT_FIELDS)
BENCH_FIELDS(TXMLSUJETType, PEXARO_SUJET_FIELDS)

template <class TList>
void FieldsOfAll(const TList& list, TSum& sum) {
    for (auto item : list) Fields(item, sum);
}

void ReadCode(TXMLCodeType code, TSum& sum) {
    FieldsOfAll(code.INCLUDE(), sum);
    FieldsOfAll(code.IMPORT(), sum);
    FieldsOfAll(code.VAR(), sum);
    FieldsOfAll(code.LOWINIT(), sum);
    FieldsOfAll(code.CODE(), sum);
    FieldsOfAll(code.FINISH(), sum);
    FieldsOfAll(code.FCTSSP(), sum);
    FieldsOfAll(code.LIBRARY(), sum);
}

void ReadBlock(TXMLBLOCType block, TSum& sum) {
    Fields(block, sum);
    for (TXMLFONCTIONType f : block.FONCTION()) {
        Fields(f, sum);
        FieldsOfAll(f.ENTREE(), sum);
        FieldsOfAll(f.SORTIE(), sum);
        FieldsOfAll(f.PARAM(), sum);
        ReadCode(f.ADBASIC(), sum);
        ReadCode(f.PASCAL(), sum);
    }
    for (TXMLBLOCType nested : block.BLOC()) ReadBlock(nested, sum);
}

void ReadTrialType(TXMLSTType st, TSum& sum) {
    Fields(st, sum);
    for (TXMLBLOCType block : st.BLOC()) ReadBlock(block, sum);
    FieldsOfAll(st.LISTECANAUXENREG(), sum);
    FieldsOfAll(st.LISTECANAUXVISU(), sum);
    for (TXMLListeGraphesType graph : st.GRAPHES()) {
        Fields(graph, sum);
        FieldsOfAll(graph.COURBES(), sum);
    }
}

void ReadSessions(TXMLSESSIONSTypeList sessions, TSum& sum) {
    for (TXMLSESSIONType session : sessions) {
        Fields(session, sum);
        FieldsOfAll(session.ESSAI(), sum);
    }
}

size_t TypedTraverse(TXMLDocument& document) {
    TSum sum;
    TXMLROOTType root = document.Root();
    Fields(root.EXPERIENCE(), sum);
    FieldsOfAll(root.EXPERIENCE().DESCRIPTIF(), sum);
    Fields(root.CTRLEAN(), sum);
    Fields(root.CTRLSAN(), sum);
    Fields(root.CTRLESNUM(), sum);
    Fields(root.FORMATNOMFICHIERSSAVE(), sum);
    FieldsOfAll(root.EAN(), sum);
    FieldsOfAll(root.SAN(), sum);
    FieldsOfAll(root.ENUM(), sum);
    FieldsOfAll(root.SNUM(), sum);
    FieldsOfAll(root.CANINT(), sum);
    FieldsOfAll(root.PSERIE(), sum);
    for (TXMLSTType st : root.ST()) ReadTrialType(st, sum);
    ReadSessions(root.SESSION(), sum);
    for (TXMLSUJETType subject : root.SUJET()) {
        Fields(subject, sum);
        FieldsOfAll(subject.ATTRIBUT(), sum);
        ReadSessions(subject.SESSION(), sum);
    }
    return sum.total;
}

size_t RawTraverse(pugi::xml_node node) {
    size_t total = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) total += std::strlen(a.value());
        total += RawTraverse(c);
    }
    return total;
}

const TLargeDocumentFile* FileOrSkip(benchmark::State& state) {
    auto it = g_files.find(static_cast<int>(state.range(0)));
    if (it != g_files.end()) return it->second.get();
    state.SkipWithError("document non engendré");
    return nullptr;
}

// Pages the kernel hands over during the loop. When the allocator gives a large
// document's memory back on every close, each load pays for fresh pages again,
// and that cost, not the model's work, is what stops growing linearly.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void SetCounters(benchmark::State& state, size_t elements, size_t bytes, long faultsBefore) {
    if (state.iterations() == 0) return;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * elements));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["page_faults"] =
        static_cast<double>(MinorFaults() - faultsBefore) / static_cast<double>(state.iterations());
}

void BM_TypedOpenTraverse(benchmark::State& state) {
    const TLargeDocumentFile* file = FileOrSkip(state);
    if (!file) return;
    const long faults = MinorFaults();
    for (auto _ : state) {
        TXMLDocument document;
        document.LoadFromFile(file->Path());
        benchmark::DoNotOptimize(TypedTraverse(document));
    }
    SetCounters(state, file->Elements(), file->Bytes(), faults);
}

void BM_RawOpenTraverse(benchmark::State& state) {
    const TLargeDocumentFile* file = FileOrSkip(state);
    if (!file) return;
    const long faults = MinorFaults();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file->Path().c_str(), kParseOptions)) {
            state.SkipWithError("load_file");
            break;
        }
        benchmark::DoNotOptimize(RawTraverse(document));
    }
    SetCounters(state, file->Elements(), file->Bytes(), faults);
}

// The document's own Save: written piece by piece to a temporary file, flushed to
// disk, renamed over the target.
void BM_TypedSave(benchmark::State& state) {
    const TLargeDocumentFile* file = FileOrSkip(state);
    if (!file) return;
    TXMLDocument document;
    document.LoadFromFile(file->Path());
    const std::string out = OutputPath("typed");
    document.SaveAs(out);
    const long faults = MinorFaults();
    for (auto _ : state) document.Save();
    std::error_code error;
    const size_t written = std::filesystem::file_size(out, error);
    DeleteFileIfExists(out);
    SetCounters(state, file->Elements(), written, faults);
}

// The yardstick: pugixml's own save, followed by the same flush to disk, so that
// both sides pay for a file that survives a crash.
void BM_RawSave(benchmark::State& state) {
    const TLargeDocumentFile* file = FileOrSkip(state);
    if (!file) return;
    pugi::xml_document document;
    document.load_file(file->Path().c_str(), kParseOptions);
    const std::string out = OutputPath("raw");
    const long faults = MinorFaults();
    for (auto _ : state) {
        if (!document.save_file(out.c_str(), "", pugi::format_raw, pugi::encoding_utf8)) {
            state.SkipWithError("save_file");
            break;
        }
        const int fd = ::open(out.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    std::error_code error;
    const size_t written = std::filesystem::file_size(out, error);
    DeleteFileIfExists(out);
    SetCounters(state, file->Elements(), written, faults);
}

// Scale 1: 100 trial types, 200 subjects x 10 sessions x 100 trials; scale 2 doubles
// the trial types, channels and subjects. Real time, since saving waits on the kernel.
#define BENCH_SCALES(NAME)                                                                 \
    BENCHMARK(NAME)->Arg(kScales[0])->Arg(kScales[1])->Unit(benchmark::kMillisecond)->UseRealTime() \
        ->Repetitions(5)->ReportAggregatesOnly(true)
BENCH_SCALES(BM_TypedOpenTraverse);
BENCH_SCALES(BM_RawOpenTraverse);
BENCH_SCALES(BM_TypedSave);
BENCH_SCALES(BM_RawSave);

}  // namespace
}  // namespace pexaro

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        for (int scale : pexaro::kScales) pexaro::g_files[scale] = std::make_unique<pexaro::TLargeDocumentFile>(scale);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pexaro::g_files.clear();
    return 0;
}
