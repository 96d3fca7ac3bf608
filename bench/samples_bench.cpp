// The recorded samples store against the plain yardstick, for information: appending
// 10 million samples (one at a time, as an acquisition or simulation thread does, and
// by blocks, as a file is read) against std::vector<TSample>::push_back, and an
// envelope of 2000 buckets (one per pixel column of a wide plot) from the store's
// summaries against a brute-force min/max over the vector. The envelope is also
// measured on a zoomed range not aligned on anything (1 million samples).

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/samples/sample_store.h"

namespace pexaro {
namespace {

// Ten million samples; with kBuckets at 2000 the full-range envelope puts i × 10'000'000 / 2000 =
// 5000 samples in each bucket.
constexpr size_t kSamples = 10'000'000;
constexpr size_t kBuckets = 2000;
// The zoomed range is samples 3'333'333 to 4'333'332; split into 2000 buckets of 500, bucket i
// starts at 3'333'333 + 500 × i.
constexpr size_t kZoomFirst = 3'333'333;
constexpr size_t kZoomCount = 1'000'000;
// 10'000'000 / 4096 gives 2441 full blocks (9'998'336 samples) and a last block of 1664.
constexpr size_t kFileBlock = 4096;

const std::vector<TSample>& Values() {
    // Built once, on the first call, from a fixed seed, so every benchmark and every run sees the
    // same values; each caller fetches them before reading the fault count, which keeps this
    // generation out of page_faults.
    static const std::vector<TSample> values = [] {
        std::mt19937_64 random(1);
        std::normal_distribution<double> normal(0.0, 1000.0);
        std::vector<TSample> v(kSamples);
        for (TSample& x : v) x = static_cast<TSample>(normal(random));
        return v;
    }();
    return values;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// With no iterations nothing is written, which also avoids dividing by zero; page_faults is the
// average per iteration, while mem_bytes is the single value the caller passes in.
void SetCounters(benchmark::State& state, size_t items, long faultsBefore, size_t bytes) {
    if (state.iterations() == 0) return;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items));
    state.counters["page_faults"] =
        static_cast<double>(MinorFaults() - faultsBefore) / static_cast<double>(state.iterations());
    state.counters["mem_bytes"] = static_cast<double>(bytes);
}

// --- Appending ---

void BM_StoreAppendOne(benchmark::State& state) {
    const std::vector<TSample>& values = Values();
    size_t bytes = 0;
    const long faults = MinorFaults();
    for (auto _ : state) {
        // A new store each iteration, so each measured pass includes all growth from empty.
        TSampleStore store;
        for (TSample v : values) store.Append(v);
        benchmark::DoNotOptimize(store.Count());
        // Only the last iteration's footprint survives into mem_bytes.
        bytes = store.AllocatedBytes();
    }
    SetCounters(state, kSamples, faults, bytes);
}

void BM_StoreAppendBlock(benchmark::State& state) {
    const std::vector<TSample>& values = Values();
    size_t bytes = 0;
    const long faults = MinorFaults();
    for (auto _ : state) {
        TSampleStore store;
        // The min trims the final block to the 1664 samples left.
        for (size_t i = 0; i < kSamples; i += kFileBlock)
            store.Append(values.data() + i, std::min(kFileBlock, kSamples - i));
        benchmark::DoNotOptimize(store.Count());
        bytes = store.AllocatedBytes();
    }
    SetCounters(state, kSamples, faults, bytes);
}

void BM_VectorPushBack(benchmark::State& state) {
    const std::vector<TSample>& values = Values();
    size_t bytes = 0;
    const long faults = MinorFaults();
    for (auto _ : state) {
        std::vector<TSample> v;
        for (TSample x : values) v.push_back(x);
        benchmark::DoNotOptimize(v.data());
        // Capacity rather than size, so growth slack counts, as it does in the store's figure.
        bytes = v.capacity() * sizeof(TSample);
    }
    SetCounters(state, kSamples, faults, bytes);
}

// --- Envelope ---

const TSampleStore& Store() {
    // Filled on first use, which happens before StoreEnvelope reads the fault count, so the ten
    // million appends stay outside both the timing and page_faults.
    static const TSampleStore* store = [] {
        auto* s = new TSampleStore;
        for (TSample v : Values()) s->Append(v);
        return s;
    }();
    return *store;
}

// The same buckets as the store's: bucket i starts at first + floor(i × count / buckets).
void BruteEnvelope(const std::vector<TSample>& v, size_t first, size_t count, size_t buckets,
                   std::vector<TEnvelopeBucket>& out) {
    out.resize(buckets);
    for (size_t i = 0; i < buckets; ++i) {
        // The index is multiplied before dividing, so bucket edges fall at the same places as the
        // store's and the last bucket ends exactly at first + count.
        const size_t start = first + i * count / buckets;
        const size_t end = first + (i + 1) * count / buckets;
        // A bucket with no samples, possible when count is below buckets, keeps these starting
        // values.
        TSample mn = std::numeric_limits<TSample>::infinity(), mx = -mn;
        for (size_t k = start; k < end; ++k) {
            mn = v[k] < mn ? v[k] : mn;
            mx = v[k] > mx ? v[k] : mx;
        }
        out[i] = TEnvelopeBucket{start, end - start, mn, mx};
    }
}

void StoreEnvelope(benchmark::State& state, size_t first, size_t count) {
    const TSampleStore& store = Store();
    // Sized up front because Envelope is given only a raw pointer to write kBuckets results into.
    std::vector<TEnvelopeBucket> out(kBuckets);
    const long faults = MinorFaults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.Envelope(first, count, kBuckets, out.data()));
        // Forces the writes into out to count as observable, so the work cannot be dropped.
        benchmark::ClobberMemory();
    }
    SetCounters(state, count, faults, store.AllocatedBytes());
}

void VectorEnvelope(benchmark::State& state, size_t first, size_t count) {
    const std::vector<TSample>& values = Values();
    std::vector<TEnvelopeBucket> out;
    const long faults = MinorFaults();
    for (auto _ : state) {
        BruteEnvelope(values, first, count, kBuckets, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, count, faults, values.capacity() * sizeof(TSample));
}

void BM_StoreEnvelopeAll(benchmark::State& state) { StoreEnvelope(state, 0, kSamples); }
void BM_VectorEnvelopeAll(benchmark::State& state) { VectorEnvelope(state, 0, kSamples); }
void BM_StoreEnvelopeZoom(benchmark::State& state) { StoreEnvelope(state, kZoomFirst, kZoomCount); }
void BM_VectorEnvelopeZoom(benchmark::State& state) { VectorEnvelope(state, kZoomFirst, kZoomCount); }

#define BENCH(NAME) \
    BENCHMARK(NAME)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true)
BENCH(BM_StoreAppendOne);
BENCH(BM_StoreAppendBlock);
BENCH(BM_VectorPushBack);
BENCH(BM_StoreEnvelopeAll);
BENCH(BM_VectorEnvelopeAll);
BENCH(BM_StoreEnvelopeZoom);
BENCH(BM_VectorEnvelopeZoom);

}  // namespace
}  // namespace pexaro

// Supplies main, which parses the benchmark flags and runs every registered benchmark.
BENCHMARK_MAIN();
