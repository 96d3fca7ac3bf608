// Cost of generating ADbasic programs against writing the same bytes to disk the
// way the generator does (atomically, flushed): the write is the yardstick, and it
// grows with the bytes. Two families, each at four scales:
// - one large trial type: 64 s channels of each kind and 500 s instances;
// - a whole document: 25 s trial types of 60 instances over 64 channels of each
//   kind (scale 8 is the 200 trial types of a large experiment).
// The instances are shipped functions expanded from their templates, so a
// generation pays what the page pays: bringing the stored code up to date, the
// block walk, the channel code, the file.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/codegen/expansion.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"

namespace pexaro {
namespace {

const int kScales[] = {1, 2, 4, 8};

std::string N(const char* prefix, int n) { return prefix + IntToStr(n); }

// Shipped functions in turn: an analog reading (rewritten from its channel), a
// transfer to the PC, a threshold, a moving average. Their code is expanded once
// the document is loaded, for another process slot than the generation's, so
// that the first generation finds the transfers out of date, as after a change of
// settings.
std::string Instance(int n, int channels) {
    const std::string in = N("EA", n % channels + 1);
    const std::string out = N("CI", 2 * (n % (channels / 2)) + 2);  // the scalar internal channels
    std::string bindings;
    const char* fichier;
    if (n % 10 == 0) {
        fichier = "AnIn";
        bindings = "<ENTREE NOM=\"" + in + "\"/><SORTIE NOM=\"" + out + "\"/>";
    } else if (n % 10 == 5) {
        fichier = "Transfert";
        bindings = "<SORTIE NOM=\"" + in + "\"/><SORTIE NOM=\"" + out + "\"/>";
    } else if (n % 3 == 0) {
        fichier = "Seuil";
        bindings = "<ENTREE NOM=\"" + in + "\"/><SORTIE NOM=\"" + out + "\"/><PARAM NOM=\"2\"/><PARAM NOM=\"0.5\"/>";
    } else {
        fichier = "MoyenneGlissante";
        bindings = "<ENTREE NOM=\"" + in + "\"/><SORTIE NOM=\"" + out + "\"/><PARAM NOM=\"10\"/>";
    }
    return "<FONCTION DUREE=\"0\" FICHIER=\"" + std::string(fichier) + "\" GENRE=\"T\" TITRE=\"Fonction " +
           IntToStr(n) + "\">" + bindings + "<ADBASIC/><PASCAL/></FONCTION>";
}

std::string Block(const char* genre, const std::string& code1, const std::string& code2, const std::string& inner) {
    return "<BLOC NOM=\"B\" ADBASICCODE1=\"" + code1 + "\" ADBASICCODE2=\"" + code2 +
           "\" DELPHICODE1=\"\" DELPHICODE2=\"\" GENRE=\"" + genre + "\" PARAM1=\"\" PARAM2=\"\" PARAM3=\"\">" + inner +
           "</BLOC>";
}

std::string Channels(int channels) {
    std::string xml;
    for (int i = 1; i <= channels; ++i)
        xml += "<EAN TAILLETAMPON=\"1000\" NOM=\"" + N("EA", i) + "\" FE=\"1000\" UNITE=\"V\" GAIN=\"1\" NUMERO=\"" +
               IntToStr(i) + "\" AMIN=\"-10\" AMAX=\"10\" UMIN=\"-50.5\" UMAX=\"50.5\"/>";
    for (int i = 1; i <= channels; ++i)
        xml += "<SAN TAILLETAMPON=\"1000\" NOM=\"" + N("SA", i) + "\" FE=\"500\" NUMERO=\"" + IntToStr(i) + "\"/>";
    for (int i = 1; i <= channels; ++i)
        xml += "<ENUM TAILLETAMPON=\"1000\" NOM=\"" + N("EN", i) + "\" NUMERO=\"" + IntToStr((i - 1) % 32 + 1) + "\"/>";
    for (int i = 1; i <= channels; ++i)
        xml += "<SNUM TAILLETAMPON=\"1000\" NOM=\"" + N("SN", i) + "\" NUMERO=\"" + IntToStr((i - 1) % 32 + 1) + "\"/>";
    for (int i = 1; i <= channels; ++i) {
        // Parameters are numbered within the process's table: beyond its size,
        // the channels are internal channels of their own.
        const bool pure = i % 2 == 1 || i > kMaxParameterNumber;
        xml += "<CANINT TAILLETAMPON=\"1000\" NOM=\"" + N("CI", i) + "\" GENRE=\"" + (pure ? "PUR" : "PARAMETRE") +
               "\" FENUMPAR=\"" + (pure ? std::string("100") : IntToStr(i)) + "\" TAILLE=\"" +
               (i % 4 == 1 ? "4" : "1") + "\" FORMAT=\"Flottant\" VALEUR=\"0\" PROPAG=\"0\"/>";
    }
    return xml;
}

// A trial type of 10 g + 10 instances, in groups of a FOR block holding three
// instances and an IF block, which holds three more and a DO block of three; the
// tenth of each group is in NORMAL.
std::string TrialType(const std::string& name, int groups, int channels, int& n) {
    std::string debut, fin, normal, loops;
    for (int k = 0; k < 5; ++k) debut += Instance(++n, channels);
    for (int g = 0; g < groups; ++g) {
        std::string doBlock, ifBlock, forBlock;
        for (int k = 0; k < 3; ++k) forBlock += Instance(++n, channels);
        for (int k = 0; k < 3; ++k) ifBlock += Instance(++n, channels);
        for (int k = 0; k < 3; ++k) doBlock += Instance(++n, channels);
        ifBlock += Block("DO", "DO", "UNTIL (i&gt;=3)", doBlock);
        forBlock += Block("IF", "IF (i&gt;1) THEN", "ENDIF", ifBlock);
        loops += Block("FOR", "FOR i = 1 TO 3", "NEXT i", forBlock);
        normal += Instance(++n, channels);
    }
    for (int k = 0; k < 5; ++k) fin += Instance(++n, channels);
    return "<ST NOM=\"" + name + "\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + Block("DEBUT", "", "", debut) + loops +
           Block("NORMAL", "", "", normal) + Block("FIN", "", "", fin) + "</ST>";
}

std::string Document(int channels, const std::string& trialTypes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><EXPERIENCE FEG=\"10000\" NBSESSIONS=\"0\" "
           "NOM=\"Bench\"><DUMMYNODEEXPE/></EXPERIENCE><CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"DIFF\"/>"
           "<CTRLSAN AMPLITUDE=\"-10-10V\"/><CTRLESNUM FE=\"1000\"/><FORMATNOMFICHIERSSAVE UseNOMCANAL=\"1\" "
           "UseNOMST=\"1\" UseNOMSESSION=\"1\" UseNUMSESSION=\"1\" UseNUMESSAI=\"1\"/>" +
           Channels(channels) + trialTypes + "</ROOT>\n";
}

std::string LargeTrialType(int scale) {
    int n = 0;
    return Document(64 * scale, TrialType("Grand", 50 * scale, 64 * scale, n));
}

std::string ManyTrialTypes(int scale) {
    std::string trialTypes;
    for (int t = 1; t <= 25 * scale; ++t) {
        int n = 0;
        trialTypes += TrialType(N("ST", t), 5, 64, n);
    }
    return Document(64, trialTypes);
}

struct TCase {
    std::unique_ptr<TXMLDocument> Document;
    TGenerationSettings Settings;
    std::vector<int> TrialTypes;
    std::vector<std::pair<std::string, std::string>> Files;  // what one generation writes
    size_t Bytes = 0;
};

// The documents are built and generated once before the first measurement, so
// that every measured generation finds its code as the page would after the
// first one.
std::map<std::pair<int, int>, TCase> g_cases;  // (family, scale)
std::string g_dir;

const TCase* CaseOrSkip(benchmark::State& state, int family) {
    auto it = g_cases.find({family, static_cast<int>(state.range(0))});
    if (it != g_cases.end()) return &it->second;
    state.SkipWithError("document non engendré");
    return nullptr;
}

void SetCounters(benchmark::State& state, const TCase& c) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.Bytes));
    state.counters["file_bytes"] = static_cast<double>(c.Bytes);
    state.counters["files"] = static_cast<double>(c.Files.size());
}

// The page's generation: the stored code brought up to date, the channel table,
// the lines, the files (and, for the whole document, the deletion script).
void BM_Generate(benchmark::State& state) {
    const TCase* c = CaseOrSkip(state, 0);
    if (!c) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateTrialTypeProgram(c->Document->Root(), 0, c->Settings, nullptr));
    SetCounters(state, *c);
}

void BM_GenerateAll(benchmark::State& state) {
    const TCase* c = CaseOrSkip(state, 1);
    if (!c) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateTrialTypes(c->Document->Root(), c->TrialTypes, c->Settings, nullptr));
    SetCounters(state, *c);
}

// The yardstick: the same bytes written the same way.
void WriteAll(benchmark::State& state, int family) {
    const TCase* c = CaseOrSkip(state, family);
    if (!c) return;
    for (auto _ : state)
        for (const auto& [path, bytes] : c->Files) WriteFileAtomic(path, bytes);
    SetCounters(state, *c);
}
void BM_Write(benchmark::State& state) { WriteAll(state, 0); }
void BM_WriteAll(benchmark::State& state) { WriteAll(state, 1); }

// Judged on CPU time: the flush waits for the disk, which says nothing of the
// generator. Repetitions are interleaved by the run script.
#define BENCH_SCALES(NAME)                                                                          \
    BENCHMARK(NAME)->Arg(kScales[0])->Arg(kScales[1])->Arg(kScales[2])->Arg(kScales[3])            \
        ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
BENCH_SCALES(BM_Generate);
BENCH_SCALES(BM_Write);
BENCH_SCALES(BM_GenerateAll);
BENCH_SCALES(BM_WriteAll);

void Prepare(int family, int scale, const std::string& templates) {
    TCase& c = g_cases[{family, scale}];
    c.Document = std::make_unique<TXMLDocument>();
    c.Document->LoadFromBytes(family == 0 ? LargeTrialType(scale) : ManyTrialTypes(scale), "bench.dcm");
    c.Settings.SystemType = "ADWINPRO II";
    c.Settings.AdbasicVersion = 5;
    c.Settings.AppDir = "/opt/pexaro/";
    c.Settings.TemplateDir = templates;
    c.Settings.ExperimentDir = g_dir + IntToStr(family) + "-" + IntToStr(scale) + "/";
    for (int i = 0; i < c.Document->Root().ST().Count(); ++i) c.TrialTypes.push_back(i);
    ExpandAll(c.Document->Root(), c.Document->Root().BuildChannelInfo(2, 2),
              TExpansionContext{templates, c.Settings.SystemType});
    const std::vector<int> first = family == 0 ? std::vector<int>{0} : c.TrialTypes;
    std::string errors;
    const TMessageSink sink = [&errors](const TMessage& m) {
        if (m.Style == TMessageStyle::Error) errors += m.Text + "\n";
    };
    for (const std::string& path : GenerateTrialTypes(c.Document->Root(), first, c.Settings, sink)) {
        c.Files.emplace_back(path, ReadFileBytes(path));
        c.Bytes += c.Files.back().second.size();
    }
    // A document that does not generate would measure nothing.
    if (c.Files.size() != first.size()) throw EPexaro(errors);
}

// The templates of the shipped functions, gathered as an installation has them.
std::string GatherTemplates() {
    const std::string dir = g_dir + "Inf/";
    ForceDirectories(dir);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PEXARO_FUNCTIONS_DIR)) {
        const std::string ext = entry.path().extension();
        if (ext == ".inf" || ext == ".pnf")
            std::filesystem::copy_file(entry.path(), dir + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    return dir;
}

}  // namespace
}  // namespace pexaro

int main(int argc, char** argv) {
    using namespace pexaro;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_dir = (std::filesystem::temp_directory_path() / ("pexaro_codegen_bench_" + IntToStr(getpid()))).string() + "/";
    try {
        const std::string templates = GatherTemplates();
        for (int family = 0; family < 2; ++family)
            for (int scale : kScales) Prepare(family, scale, templates);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_cases.clear();
    DeleteTree(g_dir);
    return 0;
}
