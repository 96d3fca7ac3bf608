// Cost of generating the ADbasic program of one large trial type, against writing
// the same bytes to disk the way the generator does (atomically, flushed). The
// write is the yardstick: generation should stay within five times it and grow
// linearly with the size of the trial type.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/codegen/adbasic_generator.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"

namespace pexaro {
namespace {

const int kScales[] = {1, 2};

std::string N(const char* prefix, int n) { return prefix + IntToStr(n); }

std::string Line(const char* tag, const std::string& text) {
    return "<" + std::string(tag) + " TEXT=\"" + text + "\"/>";
}

// An instance as the function library leaves it once expanded: a few stored lines
// per section. One in ten is "AnIn", whose line the generator rewrites; VAR lines
// shared by all instances exercise the look-up of existing declarations.
std::string Instance(int n, int channels) {
    const std::string id = IntToStr(n);
    const std::string in = N("EA", n % channels + 1);
    const char* fichier = n % 10 == 0 ? "AnIn" : n % 3 == 0 ? "Seuil" : "Moyenne";
    std::string code = "<ADBASIC>";
    if (n % 10 == 5) code += Line("INCLUDE", "#INCLUDE Math" + IntToStr(n % 7) + ".inc");
    code += Line("VAR", "DIM Somme_" + id + " AS FLOAT") + Line("VAR", "DIM Commun AS LONG");
    code += Line("LOWINIT", "Somme_" + id + " = 0");
    code += Line("CODE", in + " = Call_AnIn(1,1,-10,10,-10,10)");
    code += Line("CODE", "IF (Nouveau_" + in + " = 1) THEN");
    code += Line("CODE", "   Somme_" + id + " = Somme_" + id + " + " + in);
    code += Line("CODE", "ENDIF");
    if (n % 5 == 0) code += Line("FINISH", "PAR_" + IntToStr(n % 80 + 1) + " = Somme_" + id);
    code += "</ADBASIC><PASCAL/>";
    return "<FONCTION DUREE=\"0\" FICHIER=\"" + std::string(fichier) + "\" GENRE=\"T\" TITRE=\"Fonction " + id +
           "\"><ENTREE NOM=\"" + in + "\"/><SORTIE NOM=\"" + N("CI", n % channels + 1) + "\"/><PARAM NOM=\"2\"/>" +
           code + "</FONCTION>";
}

std::string Block(const char* genre, const std::string& code1, const std::string& code2, const std::string& inner) {
    return "<BLOC NOM=\"B\" ADBASICCODE1=\"" + code1 + "\" ADBASICCODE2=\"" + code2 +
           "\" DELPHICODE1=\"\" DELPHICODE2=\"\" GENRE=\"" + genre + "\" PARAM1=\"\" PARAM2=\"\" PARAM3=\"\">" + inner +
           "</BLOC>";
}

// Scale k: 64 k channels of each kind and 500 k instances (plus ten in the bound
// blocks), in groups of a FOR block holding three instances and an IF block, which
// holds three more and a DO block of three; the tenth of each group is in NORMAL.
std::string LargeDocument(int scale) {
    const int channels = 64 * scale;
    const int groups = 50 * scale;
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><EXPERIENCE FEG=\"10000\" NBSESSIONS=\"0\" NOM=\"Bench\">"
        "<DUMMYNODEEXPE/></EXPERIENCE><CTRLEAN AMPLITUDE=\"-10-10V\" SEDIFF=\"DIFF\"/><CTRLSAN AMPLITUDE=\"-10-10V\"/>"
        "<CTRLESNUM FE=\"1000\"/><FORMATNOMFICHIERSSAVE UseNOMCANAL=\"1\" UseNOMST=\"1\" UseNOMSESSION=\"1\" "
        "UseNUMSESSION=\"1\" UseNUMESSAI=\"1\"/>";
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
        const bool pure = i % 2 == 1;
        xml += "<CANINT TAILLETAMPON=\"1000\" NOM=\"" + N("CI", i) + "\" GENRE=\"" + (pure ? "PUR" : "PARAMETRE") +
               "\" FENUMPAR=\"" + (pure ? std::string("100") : IntToStr(i)) + "\" TAILLE=\"" +
               (i % 4 == 1 ? "4" : "1") + "\" FORMAT=\"Flottant\" VALEUR=\"0\" PROPAG=\"0\"/>";
    }
    int n = 0;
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
    xml += "<ST NOM=\"Grand\" FULLSCREEN=\"0\" STATUSBAR=\"1\">" + Block("DEBUT", "", "", debut) + loops +
           Block("NORMAL", "", "", normal) + Block("FIN", "", "", fin) + "</ST></ROOT>\n";
    return xml;
}

struct TCase {
    std::unique_ptr<TXMLDocument> Document;
    TGenerationSettings Settings;
    std::string Bytes;  // what one generation writes
    size_t Lines = 0;
};

// The documents are built and generated once before the first measurement, so
// that both sides of a scale run after the same allocations.
std::map<int, TCase> g_cases;
std::string g_dir;

const TCase* CaseOrSkip(benchmark::State& state) {
    auto it = g_cases.find(static_cast<int>(state.range(0)));
    if (it != g_cases.end()) return &it->second;
    state.SkipWithError("document non engendré");
    return nullptr;
}

void SetCounters(benchmark::State& state, const TCase& c) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.Bytes.size()));
    state.counters["lines"] = static_cast<double>(c.Lines);
    state.counters["file_bytes"] = static_cast<double>(c.Bytes.size());
}

// The page's generation of one trial type: channel table, lines, file.
void BM_Generate(benchmark::State& state) {
    const TCase* c = CaseOrSkip(state);
    if (!c) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateTrialTypeProgram(c->Document->Root(), 0, c->Settings, nullptr));
    SetCounters(state, *c);
}

// The lines alone, without the file: where the generator's own time goes.
void BM_GenerateLines(benchmark::State& state) {
    const TCase* c = CaseOrSkip(state);
    if (!c) return;
    for (auto _ : state) benchmark::DoNotOptimize(GenerateProgramLines(c->Document->Root(), 0, c->Settings, nullptr));
    SetCounters(state, *c);
}

// The yardstick: the same bytes written the same way.
void BM_Write(benchmark::State& state) {
    const TCase* c = CaseOrSkip(state);
    if (!c) return;
    const std::string path = c->Settings.BinSources() + "Ecriture.BAS";
    for (auto _ : state) WriteFileAtomic(path, c->Bytes);
    SetCounters(state, *c);
}

#define BENCH_SCALES(NAME)                                                                                    \
    BENCHMARK(NAME)->Arg(kScales[0])->Arg(kScales[1])->Unit(benchmark::kMillisecond)->UseRealTime()          \
        ->Repetitions(5)->ReportAggregatesOnly(true)
BENCH_SCALES(BM_Generate);
BENCH_SCALES(BM_GenerateLines);
BENCH_SCALES(BM_Write);

}  // namespace
}  // namespace pexaro

int main(int argc, char** argv) {
    using namespace pexaro;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_dir = (std::filesystem::temp_directory_path() / ("pexaro_codegen_bench_" + IntToStr(getpid()))).string() + "/";
    try {
        for (int scale : kScales) {
            TCase& c = g_cases[scale];
            c.Document = std::make_unique<TXMLDocument>();
            c.Document->LoadFromBytes(LargeDocument(scale), "bench.dcm");
            c.Settings.SystemType = "ADWINPRO II";
            c.Settings.AppDir = "/opt/pexaro/";
            c.Settings.ExperimentDir = g_dir + IntToStr(scale) + "/";
            c.Lines = GenerateProgramLines(c.Document->Root(), 0, c.Settings, nullptr).size();
            c.Bytes = ReadFileBytes(GenerateTrialTypeProgram(c.Document->Root(), 0, c.Settings, nullptr));
        }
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
