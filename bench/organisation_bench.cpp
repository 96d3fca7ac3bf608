// Cost of the organisation operations on a large cohort against bare pugixml on
// the same file: 500 subjects x 20 sessions x 200 trials (two million trials) and a
// plan of 20 sessions x 200 trials. What a user waits for when the organisation
// page opens such an experiment: opening it, distributing trial types over one
// session, and walking the whole plan for every subject's done percentage. The
// raw side does the same reads and writes with pugixml alone; the typed side
// should stay within three times it, which only holds when every whole-document
// operation is linear.

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "core/model/root.h"
#include "core/model/xml_document.h"
#include "core/organisation/distribution.h"
#include "core/organisation/plan.h"
#include "core/organisation/subjects.h"
#include "large_document.h"

namespace pexaro {
namespace {

std::unique_ptr<TLargeDocumentFile> g_file;

TLargeDocumentShape Cohort() {
    TLargeDocumentShape shape;
    shape.TrialTypes = 20;
    shape.ChannelsPerKind = 8;
    shape.Subjects = 500;
    shape.SessionsPerSubject = 20;
    shape.TrialsPerSession = 200;
    return shape;
}

// The options TXMLDocument parses with, so that both sides build the same tree.
const unsigned kParseOptions = (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;

const std::vector<std::string> kTypes = {"ST_1", "ST_2", "ST_3", "ST_4"};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void SetCounters(benchmark::State& state, long faultsBefore) {
    if (state.iterations() == 0 || !g_file) return;
    state.counters["file_bytes"] = static_cast<double>(g_file->Bytes());
    state.counters["page_faults"] =
        static_cast<double>(MinorFaults() - faultsBefore) / static_cast<double>(state.iterations());
}

// --- typed: the organisation core -------------------------------------------

int TypedDistribute(TXMLDocument& document, std::uint32_t seed) {
    TXMLROOTType root = document.Root();
    TRandom random(seed);
    TDistributionRequest request{kTypes, TDistributionMode::ListRandom, "1-200", 1};
    return Distribute(root, root.SESSION().Items(0), request, random);
}

long long TypedWalk(TXMLDocument& document) {
    TXMLROOTType root = document.Root();
    long long done = SessionsProgress(root.SESSION()).Done;
    for (const TSubjectProgress& s : SubjectsProgress(root)) done += s.Progress.Done + s.Progress.Percent();
    return done;
}

// --- raw: pugixml alone -------------------------------------------------------

int RawDistribute(pugi::xml_document& document, std::uint32_t seed) {
    // The same choices as the typed side, drawn the same way, written directly.
    TRandom random(seed);
    pugi::xml_node session = document.document_element().child("SESSION");
    std::vector<pugi::xml_node> trials;
    for (pugi::xml_node t = session.child("ESSAI"); t; t = t.next_sibling("ESSAI")) trials.push_back(t);
    const long long m = static_cast<long long>(trials.size()), k = static_cast<long long>(kTypes.size());
    std::vector<int> counts(kTypes.size(), 0);
    for (pugi::xml_node t : trials) {
        int r;
        do r = random.Below(static_cast<int>(k));
        while (counts[static_cast<size_t>(r)] * k >= m);
        ++counts[static_cast<size_t>(r)];
        t.attribute("NOMST").set_value(kTypes[static_cast<size_t>(r)].c_str());
    }
    return static_cast<int>(trials.size());
}

long long RawWalk(pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    auto count = [](pugi::xml_node owner, long long& trials, long long& done) {
        for (pugi::xml_node s = owner.child("SESSION"); s; s = s.next_sibling("SESSION"))
            for (pugi::xml_node t = s.child("ESSAI"); t; t = t.next_sibling("ESSAI")) {
                ++trials;
                if (std::strcmp(t.attribute("ETAT").value(), "EFFECTUE") == 0) ++done;
            }
    };
    long long trials = 0, done = 0;
    count(root, trials, done);
    long long sum = done;
    for (pugi::xml_node subject = root.child("SUJET"); subject; subject = subject.next_sibling("SUJET")) {
        long long t = 0, d = 0;
        count(subject, t, d);
        sum += d + (t == 0 ? 0 : d * 100 / t) + static_cast<long long>(std::strlen(subject.attribute("NOM").value()));
    }
    return sum;
}

// --- the page's open, distribution and walk, end to end ------------------------

void BM_TypedOpenDistributeWalk(benchmark::State& state) {
    const long faults = MinorFaults();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        TXMLDocument document;
        document.LoadFromFile(g_file->Path());
        benchmark::DoNotOptimize(TypedDistribute(document, seed++));
        benchmark::DoNotOptimize(TypedWalk(document));
    }
    SetCounters(state, faults);
}

void BM_RawOpenDistributeWalk(benchmark::State& state) {
    const long faults = MinorFaults();
    std::uint32_t seed = 1;
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(g_file->Path().c_str(), kParseOptions)) {
            state.SkipWithError("load_file");
            break;
        }
        benchmark::DoNotOptimize(RawDistribute(document, seed++));
        benchmark::DoNotOptimize(RawWalk(document));
    }
    SetCounters(state, faults);
}

// --- the steps alone, on a document already open --------------------------------

void BM_TypedWalk(benchmark::State& state) {
    TXMLDocument document;
    document.LoadFromFile(g_file->Path());
    for (auto _ : state) benchmark::DoNotOptimize(TypedWalk(document));
}

void BM_RawWalk(benchmark::State& state) {
    pugi::xml_document document;
    document.load_file(g_file->Path().c_str(), kParseOptions);
    for (auto _ : state) benchmark::DoNotOptimize(RawWalk(document));
}

void BM_TypedDistribute(benchmark::State& state) {
    TXMLDocument document;
    document.LoadFromFile(g_file->Path());
    std::uint32_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(TypedDistribute(document, seed++));
}

void BM_RawDistribute(benchmark::State& state) {
    pugi::xml_document document;
    document.load_file(g_file->Path().c_str(), kParseOptions);
    std::uint32_t seed = 1;
    for (auto _ : state) benchmark::DoNotOptimize(RawDistribute(document, seed++));
}

// Giving the plan to every subject: two million trials copied.
void BM_TypedApplyPlanToAll(benchmark::State& state) {
    TXMLDocument document;
    document.LoadFromFile(g_file->Path());
    std::vector<int> all(static_cast<size_t>(Cohort().Subjects));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    for (auto _ : state) ApplyPlanToSubjects(document.Root(), all);
}

void BM_RawApplyPlanToAll(benchmark::State& state) {
    pugi::xml_document document;
    document.load_file(g_file->Path().c_str(), kParseOptions);
    const pugi::xml_node root = document.document_element();
    for (auto _ : state) {
        for (pugi::xml_node subject = root.child("SUJET"); subject; subject = subject.next_sibling("SUJET")) {
            for (pugi::xml_node s = subject.child("SESSION"), next; s; s = next) {
                next = s.next_sibling("SESSION");
                subject.remove_child(s);
            }
            const pugi::xml_node before = subject.child("ATTRIBUT");
            for (pugi::xml_node s = root.child("SESSION"); s; s = s.next_sibling("SESSION")) subject.insert_copy_before(s, before);
        }
    }
}

#define BENCH_PAIR(NAME) \
    BENCHMARK(NAME)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true)
BENCH_PAIR(BM_TypedOpenDistributeWalk);
BENCH_PAIR(BM_RawOpenDistributeWalk);
BENCH_PAIR(BM_TypedWalk);
BENCH_PAIR(BM_RawWalk);
BENCH_PAIR(BM_TypedDistribute);
BENCH_PAIR(BM_RawDistribute);
BENCH_PAIR(BM_TypedApplyPlanToAll);
BENCH_PAIR(BM_RawApplyPlanToAll);

}  // namespace
}  // namespace pexaro

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
        std::fprintf(stderr, "Construction du document : 500 sujets x 20 sessions x 200 essais…\n");
        pexaro::g_file = std::make_unique<pexaro::TLargeDocumentFile>(pexaro::Cohort(), "cohorte");
        std::fprintf(stderr, "%s : %.0f Mo, %zu éléments\n", pexaro::g_file->Path().c_str(),
                     static_cast<double>(pexaro::g_file->Bytes()) / 1e6, pexaro::g_file->Elements());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pexaro::g_file.reset();
    return 0;
}
