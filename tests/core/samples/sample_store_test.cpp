/*
 * Tests TSampleStore, an append-only float store kept in fixed-size chunks that also keeps
 * per-block and per-group minimum and maximum summaries, against brute-force results. A
 * parameterised test feeds counts around the block, group and chunk sizes through six ways of
 * appending, then reads the data back by index, through a view, by copy and by spans. The envelope
 * tests compare bucketed minimum and maximum with BruteMinMax through CheckEnvelope. A threaded
 * test runs one writer against two readers, and the last tests cover an empty store, clamped
 * ranges, views fixed at their count, Clear, Reserve and memory use.
 */
#include "core/samples/sample_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "core/base/error.h"

namespace pexaro {
namespace {

// Sizes come from the store itself, so the boundary cases follow any change of chunk, block or
// group size.
constexpr size_t kChunk = TSampleStore::kChunkSize;
constexpr size_t kBlock = TSampleStore::kBlockSize;
constexpr size_t kGroup = TSampleStore::kGroupSize;
const TSample kNaN = std::numeric_limits<TSample>::quiet_NaN();
const TSample kInf = std::numeric_limits<TSample>::infinity();

// A value that differs from its neighbours and tells its index back exactly: a float
// holds every half below 2^23, far beyond the ten million samples of these tests.
TSample ValueAt(size_t i) { return static_cast<TSample>(static_cast<double>(i) * 0.5 - 1000.0); }

// Brute-force minimum and maximum, NaN skipped; NaN, NaN when nothing else.
TMinMax BruteMinMax(const std::vector<TSample>& v, size_t first, size_t end) {
    // Starting at +inf and -inf lets the first non-NaN value set both bounds; the any flag
    // separates a NaN-only range from one that really holds infinities.
    TSample mn = kInf, mx = -kInf;
    bool any = false;
    for (size_t i = first; i < end; ++i) {
        if (std::isnan(v[i])) continue;
        any = true;
        mn = std::min(mn, v[i]);
        mx = std::max(mx, v[i]);
    }
    if (!any) return {kNaN, kNaN};
    return {mn, mx};
}

// Same value, NaN equal to NaN.
bool Same(TSample a, TSample b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The envelope against the brute force: buckets as even as integers allow, contiguous,
// covering the clamped range, each with the exact minimum and maximum.
void CheckEnvelope(const TSampleStore& store, const std::vector<TSample>& values, size_t first, size_t count,
                   size_t buckets) {
    SCOPED_TRACE("first " + std::to_string(first) + " count " + std::to_string(count) + " buckets " +
                 std::to_string(buckets));
    const size_t n = values.size();
    // A range starting at or past the end covers nothing. Otherwise it is cut to the samples left,
    // and n - first cannot underflow because first < n.
    const size_t clamped = first >= n ? 0 : std::min(count, n - first);
    const std::vector<TEnvelopeBucket> env = store.Envelope(first, count, buckets);
    // There are never more buckets than samples, so every bucket holds at least one sample.
    const size_t expected = std::min(buckets, clamped);
    ASSERT_EQ(env.size(), expected);
    for (size_t i = 0; i < env.size(); ++i) {
        // Integer split of clamped samples into expected buckets. For example, clamped 10 and
        // expected 3 give q 3 and r 1. The starts are 0, 3 and 6 and the ends 3, 6 and 10, so the
        // bucket sizes are 3, 3 and 4.
        const size_t start = first + i * (clamped / expected) + i * (clamped % expected) / expected;
        const size_t end = first + (i + 1) * (clamped / expected) + (i + 1) * (clamped % expected) / expected;
        ASSERT_EQ(env[i].First, start) << "bucket " << i;
        ASSERT_EQ(env[i].Count, end - start) << "bucket " << i;
        ASSERT_GE(env[i].Count, 1u);
        const TMinMax m = BruteMinMax(values, start, end);
        ASSERT_TRUE(Same(env[i].Min, m.Min)) << "bucket " << i << ": " << env[i].Min << " vs " << m.Min;
        ASSERT_TRUE(Same(env[i].Max, m.Max)) << "bucket " << i << ": " << env[i].Max << " vs " << m.Max;
    }
    if (!env.empty()) {
        // The last bucket must end exactly at the end of the clamped range, so no sample is left
        // out.
        EXPECT_EQ(env.back().First + env.back().Count, first + clamped);
    }
}

// --- Append and read across chunk boundaries ---

// Counts around the block, group and chunk sizes.
const size_t kSizes[] = {1,
                         2,
                         kBlock - 1,
                         kBlock,
                         kBlock + 1,
                         kGroup - 1,
                         kGroup,
                         kGroup + 1,
                         kChunk - 1,
                         kChunk,
                         kChunk + 1,
                         2 * kChunk - 1,
                         2 * kChunk,
                         2 * kChunk + 1,
                         3 * kChunk + 17};

// How the samples are handed to the store.
enum class EFeed { Single, Block7, Block1000, BlockChunkPlus3, Whole, Mixed };

void Feed(TSampleStore& store, const std::vector<TSample>& values, EFeed feed) {
    // Fixed-size blocks, the last one cut to what remains.
    auto blocks = [&](size_t size) {
        for (size_t i = 0; i < values.size(); i += size)
            store.Append(values.data() + i, std::min(size, values.size() - i));
    };
    switch (feed) {
    case EFeed::Single:
        for (TSample v : values) store.Append(v);
        break;
    case EFeed::Block7: blocks(7); break;
    case EFeed::Block1000: blocks(1000); break;
    case EFeed::BlockChunkPlus3: blocks(kChunk + 3); break;
    case EFeed::Whole: store.Append(values.data(), values.size()); break;
    case EFeed::Mixed: {
        // Single samples and blocks of growing sizes, alternately.
        size_t i = 0, size = 1;
        bool single = true;
        while (i < values.size()) {
            const size_t n = std::min(size, values.size() - i);
            if (single)
                for (size_t k = 0; k < n; ++k) store.Append(values[i + k]);
            else
                store.Append(values.data() + i, n);
            i += n;
            size = size * 3 + 1;
            single = !single;
        }
        break;
    }
    }
}

class SampleStoreSizes : public testing::TestWithParam<std::tuple<size_t, EFeed>> {};

// ValueAt grows with the index, so the minimum of the whole store is its first value and the
// maximum its last.
TEST_P(SampleStoreSizes, AppendsAndReadsAcrossChunks) {
    const size_t n = std::get<0>(GetParam());
    std::vector<TSample> values(n);
    for (size_t i = 0; i < n; ++i) values[i] = ValueAt(i);
    TSampleStore store;
    Feed(store, values, std::get<1>(GetParam()));

    ASSERT_EQ(store.Count(), n);
    const TSampleView view = store.View();
    ASSERT_EQ(view.Count(), n);
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(view[i], values[i]) << i;
        ASSERT_EQ(store.At(i), values[i]) << i;
    }

    // Whole copy, and ranges across each chunk boundary.
    std::vector<TSample> out(n + 10, 42.0f);
    ASSERT_EQ(store.Read(0, n, out.data()), n);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), out.begin()));
    EXPECT_EQ(out[n], 42.0f);
    // Each read starts 5 samples before a chunk boundary and takes 11, or fewer at the end of the
    // data, so it spans both chunks.
    for (size_t boundary = kChunk; boundary < n; boundary += kChunk) {
        const size_t first = boundary - 5;
        const size_t count = std::min<size_t>(11, n - first);
        std::vector<TSample> part(count);
        ASSERT_EQ(store.Read(first, count, part.data()), count);
        for (size_t k = 0; k < count; ++k) ASSERT_EQ(part[k], values[first + k]);
    }

    // Spans: in order, contiguous, never across a chunk, nothing copied.
    size_t next = 0;
    size_t calls = 0;
    const size_t visited = store.ForEachSpan(0, n, [&](const TSampleSpan& span) {
        ASSERT_EQ(span.First, next);
        ASSERT_GT(span.Size, 0u);
        // The first and last index of a span fall in the same chunk.
        ASSERT_EQ(span.First / kChunk, (span.First + span.Size - 1) / kChunk);
        for (size_t k = 0; k < span.Size; ++k) ASSERT_EQ(span.Data[k], values[span.First + k]);
        next += span.Size;
        ++calls;
    });
    EXPECT_EQ(visited, n);
    EXPECT_EQ(next, n);
    // Starting at 0, one span per chunk: kChunk + 1 samples give 2 calls.
    EXPECT_EQ(calls, (n + kChunk - 1) / kChunk);

    const TMinMax all = store.MinMax(0, n);
    EXPECT_EQ(all.Min, values.front());
    EXPECT_EQ(all.Max, values.back());
}

std::string FeedName(EFeed feed) {
    switch (feed) {
    case EFeed::Single: return "Single";
    case EFeed::Block7: return "Block7";
    case EFeed::Block1000: return "Block1000";
    case EFeed::BlockChunkPlus3: return "BlockChunkPlus3";
    case EFeed::Whole: return "Whole";
    case EFeed::Mixed: return "Mixed";
    }
    return "";
}

// Every size is paired with every feed. Each test name is the size, an underscore and the feed
// name, because gtest names take only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, SampleStoreSizes,
                         testing::Combine(testing::ValuesIn(kSizes),
                                          testing::Values(EFeed::Single, EFeed::Block7, EFeed::Block1000,
                                                          EFeed::BlockChunkPlus3, EFeed::Whole, EFeed::Mixed)),
                         [](const testing::TestParamInfo<std::tuple<size_t, EFeed>>& param) {
                             return std::to_string(std::get<0>(param.param)) + "_" +
                                    FeedName(std::get<1>(param.param));
                         });

TEST(SampleStore, SpansPointIntoTheStoreWithoutCopy) {
    TSampleStore store;
    for (size_t i = 0; i < kChunk + 10; ++i) store.Append(ValueAt(i));
    const TSample* first = nullptr;
    // The same sample, kChunk - 2, is reached once as the start of a span and once as the second
    // sample of a span starting at kChunk - 3. Equal addresses show that spans point into the
    // stored data.
    store.ForEachSpan(kChunk - 2, 1, [&](const TSampleSpan& span) { first = span.Data; });
    const TSample* again = nullptr;
    store.ForEachSpan(kChunk - 3, 2, [&](const TSampleSpan& span) { again = span.Data + 1; });
    EXPECT_EQ(first, again);
    // Later appends do not move what was published.
    for (size_t i = 0; i < 5 * kChunk; ++i) store.Append(0.0f);
    const TSample* later = nullptr;
    store.ForEachSpan(kChunk - 2, 1, [&](const TSampleSpan& span) { later = span.Data; });
    EXPECT_EQ(first, later);
    EXPECT_EQ(*later, ValueAt(kChunk - 2));
}

// Bit patterns are compared through memcpy because == calls NaN unequal to itself and 0.0 equal to
// -0.0.
uint32_t Bits(TSample v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

TSample FromBits(uint32_t bits) {
    TSample v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(SampleStore, FloatsAreKeptBitForBit) {
    // What a .sau file holds comes back bit for bit through every way of reading:
    // signed zeros, subnormals, the extremes, infinities and NaN with their payloads.
    std::vector<TSample> floats = {0.0f, -0.0f, 1.0f / 3.0f, 1e-38f, 3.4028235e38f, -7.25f,
                                   std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                                   FromBits(0x7FC12345u), FromBits(0xFFC00001u)};
    // A chunk of ordinary values follows, so the special values and the data cross a chunk
    // boundary.
    for (size_t i = 0; i < kChunk; ++i) floats.push_back(static_cast<float>(i) * 0.1f);
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "one at a time" : "as a block");
        TSampleStore store;
        if (single)
            for (TSample v : floats) store.Append(v);
        else
            store.Append(floats.data(), floats.size());
        ASSERT_EQ(store.Count(), floats.size());
        const TSampleView view = store.View();
        std::vector<TSample> copy(floats.size());
        ASSERT_EQ(view.Read(0, copy.size(), copy.data()), floats.size());
        std::vector<TSample> spans;
        view.ForEachSpan(0, floats.size(),
                         [&](const TSampleSpan& span) { spans.insert(spans.end(), span.Data, span.Data + span.Size); });
        ASSERT_EQ(spans.size(), floats.size());
        for (size_t i = 0; i < floats.size(); ++i) {
            ASSERT_EQ(Bits(store.At(i)), Bits(floats[i])) << i;
            ASSERT_EQ(Bits(view[i]), Bits(floats[i])) << i;
            ASSERT_EQ(Bits(copy[i]), Bits(floats[i])) << i;
            ASSERT_EQ(Bits(spans[i]), Bits(floats[i])) << i;
        }
    }
}

// --- Envelopes against the brute force ---

std::vector<TSample> RandomValues(size_t n, unsigned seed) {
    // A fixed seed gives the same data on every run, so a failure can be replayed.
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, 1000.0);
    std::vector<TSample> values(n);
    for (TSample& v : values) v = static_cast<TSample>(normal(random));
    return values;
}

class SampleStoreEnvelope : public testing::Test {
protected:
    // The store is built once and shared by every test of the suite, so it is reached through
    // static pointers and freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        values_ = new std::vector<TSample>(RandomValues(3 * kChunk + 12345, 7));
        store_ = new TSampleStore;
        // Half single samples, half blocks, so both summary paths are checked.
        const size_t half = values_->size() / 2 + 3;
        // The first part is appended one sample at a time and the rest as one block.
        for (size_t i = 0; i < half; ++i) store_->Append((*values_)[i]);
        store_->Append(values_->data() + half, values_->size() - half);
    }
    static void TearDownTestSuite() {
        delete store_;
        delete values_;
    }
    static std::vector<TSample>* values_;
    static TSampleStore* store_;
};
std::vector<TSample>* SampleStoreEnvelope::values_ = nullptr;
TSampleStore* SampleStoreEnvelope::store_ = nullptr;

TEST_F(SampleStoreEnvelope, MatchesBruteForceOnChosenRanges) {
    const size_t n = values_->size();
    struct TRange {
        size_t First, Count;
    };
    const TRange ranges[] = {
        {0, n},                             // all
        {1, n - 2},                         // all but the ends: nothing aligned
        {kChunk - 37, kChunk + 100},        // across a chunk boundary
        {kChunk, kChunk},                   // exactly one chunk
        {kChunk + 1, kChunk - 2},           // one chunk less its ends
        {kGroup - 1, 2 * kGroup + 2},       // across groups
        {3, 50},                            // inside one block
        {kBlock - 1, 2},                    // across a block boundary
        {5 * kBlock + 3, 70 * kBlock},      // whole blocks and a whole group in the middle
        {2 * kChunk + 999, n},              // to the end, clamped
        {n - 1, 1},                         // the last sample
        {17, 5},                            // fewer samples than buckets
    };
    // Counts above a range's sample count, as with the five samples at 17, exercise the cut down
    // to one bucket per sample.
    const size_t bucketCounts[] = {1, 2, 3, 7, 100, 1999, 2000, 4096};
    for (const TRange& r : ranges)
        for (size_t b : bucketCounts) CheckEnvelope(*store_, *values_, r.First, r.Count, b);
}

TEST_F(SampleStoreEnvelope, MatchesBruteForceOnRandomRanges) {
    const size_t n = values_->size();
    std::mt19937_64 random(11);
    for (int k = 0; k < 300; ++k) {
        const size_t first = std::uniform_int_distribution<size_t>(0, n - 1)(random);
        // Mostly short ranges, some long ones.
        const size_t maxCount = k % 3 == 0 ? n - first : std::min<size_t>(n - first, 3 * kGroup);
        // The count is at least 1 and at most what remains after first, so no range is clamped.
        const size_t count = std::uniform_int_distribution<size_t>(1, maxCount)(random);
        const size_t buckets = std::uniform_int_distribution<size_t>(1, 2500)(random);
        CheckEnvelope(*store_, *values_, first, count, buckets);
        const TMinMax m = store_->MinMax(first, count);
        const TMinMax b = BruteMinMax(*values_, first, first + count);
        ASSERT_EQ(m.Min, b.Min);
        ASSERT_EQ(m.Max, b.Max);
    }
}

TEST_F(SampleStoreEnvelope, FewerSamplesThanBucketsGiveOneSamplePerBucket) {
    // The five samples kChunk - 2 to kChunk + 2 straddle a chunk boundary; 2000 buckets shrink to
    // five, one sample each.
    const std::vector<TEnvelopeBucket> env = store_->Envelope(kChunk - 2, 5, 2000);
    ASSERT_EQ(env.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(env[i].First, kChunk - 2 + i);
        EXPECT_EQ(env[i].Count, 1u);
        EXPECT_EQ(env[i].Min, (*values_)[kChunk - 2 + i]);
        EXPECT_EQ(env[i].Max, (*values_)[kChunk - 2 + i]);
    }
}

TEST_F(SampleStoreEnvelope, CallerBufferIsFilledAsTheVectorIs) {
    std::vector<TEnvelopeBucket> buffer(2000);
    // The overload taking a caller buffer returns the number of buckets written and must match the
    // vector overload bucket by bucket.
    const size_t written = store_->Envelope(123, kChunk * 2, 2000, buffer.data());
    const std::vector<TEnvelopeBucket> env = store_->Envelope(123, kChunk * 2, 2000);
    ASSERT_EQ(written, env.size());
    for (size_t i = 0; i < written; ++i) {
        EXPECT_EQ(buffer[i].First, env[i].First);
        EXPECT_EQ(buffer[i].Count, env[i].Count);
        EXPECT_EQ(buffer[i].Min, env[i].Min);
        EXPECT_EQ(buffer[i].Max, env[i].Max);
    }
}

TEST(SampleStore, EnvelopeSkipsNaNAndKeepsInfinities) {
    std::vector<TSample> values = RandomValues(2 * kChunk + 300, 3);
    // NaN here and there, a whole block and a whole group of NaN, infinities.
    for (size_t i = 0; i < values.size(); i += 97) values[i] = kNaN;
    for (size_t i = 5 * kBlock; i < 6 * kBlock; ++i) values[i] = kNaN;
    for (size_t i = kChunk + kGroup; i < kChunk + 2 * kGroup; ++i) values[i] = kNaN;
    values[1000] = kInf;
    values[kChunk + 5] = -kInf;
    TSampleStore store;
    store.Append(values.data(), values.size());
    const size_t n = values.size();
    for (size_t b : {1, 3, 64, 500, 2000}) {
        CheckEnvelope(store, values, 0, n, b);
        // A range of NaN only gives NaN buckets, as BruteMinMax does.
        CheckEnvelope(store, values, 5 * kBlock, kBlock, b);      // only NaN
        CheckEnvelope(store, values, kChunk + kGroup, kGroup, b);  // only NaN
        CheckEnvelope(store, values, 900, 3 * kGroup, b);
    }
    const TMinMax nanOnly = store.MinMax(5 * kBlock, kBlock);
    EXPECT_TRUE(std::isnan(nanOnly.Min));
    EXPECT_TRUE(std::isnan(nanOnly.Max));
    const TMinMax all = store.MinMax(0, n);
    // Infinities are kept as extremes, while NaN is skipped.
    EXPECT_EQ(all.Min, -kInf);
    EXPECT_EQ(all.Max, kInf);

    // A store of NaN only.
    TSampleStore nans;
    for (int i = 0; i < 100; ++i) nans.Append(kNaN);
    const TMinMax m = nans.MinMax(0, 100);
    EXPECT_TRUE(std::isnan(m.Min) && std::isnan(m.Max));
}

TEST(SampleStore, EnvelopeOfConstantAndMonotonicData) {
    TSampleStore store;
    const size_t n = 5 * kChunk + 7;
    for (size_t i = 0; i < n; ++i) store.Append(ValueAt(i));
    const std::vector<TEnvelopeBucket> env = store.Envelope(0, n, 2000);
    ASSERT_EQ(env.size(), 2000u);
    // With growing values, each bucket's minimum is its first sample and its maximum its last,
    // whether read from summaries or scanned.
    for (const TEnvelopeBucket& b : env) {
        EXPECT_EQ(b.Min, ValueAt(b.First));
        EXPECT_EQ(b.Max, ValueAt(b.First + b.Count - 1));
    }
}

// --- One writer, readers at the same time ---

// Appends 10 million samples (single ones and blocks of varied sizes) while readers
// read. Every value a reader sees must be the one written at that index, the count
// must never go down, and every envelope must match the values the writer wrote.
TEST(SampleStoreThreads, ReadersSeeTheWrittenValuesWhileTheWriterAppends) {
    constexpr size_t kTotal = 10'000'000;
    TSampleStore store;
    std::atomic<bool> done{false};
    // The counters are atomic because reader threads update them; they are checked only after all
    // joins.
    std::atomic<size_t> badValues{0}, countWentDown{0}, badEnvelopes{0}, checkedByReader{0};

    std::thread writer([&] {
        std::vector<TSample> block;
        size_t i = 0;
        size_t round = 0;
        while (i < kTotal) {
            // Singles, then a block whose size walks across the chunk and block sizes.
            const size_t singles = std::min<size_t>(1 + round % 300, kTotal - i);
            for (size_t k = 0; k < singles; ++k) store.Append(ValueAt(i++));
            // The block size is (round × 7919) mod (kChunk + 500), so it can exceed a chunk; round
            // 0 gives an empty block.
            const size_t size = std::min<size_t>((round * 7919) % (kChunk + 500), kTotal - i);
            block.resize(size);
            for (size_t k = 0; k < size; ++k) block[k] = ValueAt(i + k);
            store.Append(block.data(), size);
            i += size;
            ++round;
        }
        // Set only after the last append, so a reader that sees true knows that all kTotal samples
        // were appended.
        done.store(true);
    });

    // Reader 1: checks every sample once as it becomes visible, through spans.
    std::thread sequential([&] {
        size_t checked = 0;
        size_t lastCount = 0;
        for (;;) {
            // done is read before the view is taken, so the last pass, after done, sees every
            // sample before the loop ends.
            const bool finished = done.load();
            const TSampleView view = store.View();
            if (view.Count() < lastCount) countWentDown.fetch_add(1);
            lastCount = view.Count();
            // Only the samples new since the last pass, from checked to the view's count, are
            // checked.
            view.ForEachSpan(checked, view.Count() - checked, [&](const TSampleSpan& span) {
                for (size_t k = 0; k < span.Size; ++k)
                    if (span.Data[k] != ValueAt(span.First + k)) badValues.fetch_add(1);
            });
            checked = view.Count();
            if (finished) break;
        }
        checkedByReader.store(checked);
    });

    // Reader 2: random single samples, copies and envelopes of the published prefix.
    std::thread random([&] {
        std::mt19937_64 rng(5);
        std::vector<TSample> copy(3000);
        std::vector<TEnvelopeBucket> env(2000);
        size_t lastCount = 0;
        while (!done.load()) {
            const size_t n = store.Count();
            if (n < lastCount) countWentDown.fetch_add(1);
            lastCount = n;
            // Nothing is drawn until a sample is published, since the range 0 to n - 1 needs n >
            // 0.
            if (n == 0) continue;
            const size_t i = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
            if (store.At(i) != ValueAt(i)) badValues.fetch_add(1);
            const size_t first = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
            // Read may copy fewer than 3000 samples near the end; only the copied ones are
            // checked.
            const size_t copied = store.Read(first, copy.size(), copy.data());
            for (size_t k = 0; k < copied; ++k)
                if (copy[k] != ValueAt(first + k)) badValues.fetch_add(1);
            // ValueAt grows with the index: each bucket's minimum is its first value,
            // its maximum its last, from the summaries as well as from the scans.
            const TSampleView view = store.View();
            // The view's count is fixed, so start and the envelope use one count even while the
            // writer appends. It is non-zero because the count never goes down.
            const size_t start = std::uniform_int_distribution<size_t>(0, view.Count() - 1)(rng);
            const size_t buckets = view.Envelope(start, view.Count() - start, env.size(), env.data());
            for (size_t b = 0; b < buckets; ++b)
                if (env[b].Min != ValueAt(env[b].First) || env[b].Max != ValueAt(env[b].First + env[b].Count - 1))
                    badEnvelopes.fetch_add(1);
        }
    });

    writer.join();
    sequential.join();
    random.join();
    EXPECT_EQ(store.Count(), kTotal);
    // The sequential reader must have checked every sample by the end.
    EXPECT_EQ(checkedByReader.load(), kTotal);
    EXPECT_EQ(badValues.load(), 0u);
    EXPECT_EQ(countWentDown.load(), 0u);
    EXPECT_EQ(badEnvelopes.load(), 0u);
}

// --- Edge cases ---

TEST(SampleStore, EmptyStore) {
    TSampleStore store;
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(store.View().Empty());
    // Nothing is allocated before the first append.
    EXPECT_EQ(store.AllocatedBytes(), 0u);
    TSample out = 7.0f;
    EXPECT_EQ(store.Read(0, 10, &out), 0u);
    // A read that covers nothing leaves the buffer untouched.
    EXPECT_EQ(out, 7.0f);
    int calls = 0;
    EXPECT_EQ(store.ForEachSpan(0, 10, [&](const TSampleSpan&) { ++calls; }), 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(store.Envelope(0, 100, 2000).empty());
    const TMinMax m = store.MinMax(0, 100);
    EXPECT_TRUE(std::isnan(m.Min) && std::isnan(m.Max));
    try {
        store.At(0);
        FAIL() << "At(0) on an empty store must throw";
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "L'échantillon n° 0 n'existe pas : le canal n'a aucun échantillon.");
    }
    // A default view reads as an empty store.
    const TSampleView view;
    EXPECT_EQ(view.Count(), 0u);
    EXPECT_EQ(view.Read(0, 1, &out), 0u);
    EXPECT_TRUE(view.Envelope(0, 1, 1).empty());
    EXPECT_THROW(view.At(0), EPexaro);
    // Appending nothing changes nothing.
    store.Append(static_cast<const TSample*>(nullptr), 0);
    EXPECT_EQ(store.Count(), 0u);
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
}

TEST(SampleStore, OutOfRangeIndexIsRefusedAndRangesAreClamped) {
    TSampleStore store;
    for (size_t i = 0; i < 10; ++i) store.Append(ValueAt(i));
    // A single index past the end is an error.
    try {
        store.At(10);
        FAIL() << "At(10) must throw";
    } catch (const EPexaro& e) {
        EXPECT_STREQ(e.what(), "L'échantillon n° 10 n'existe pas : le canal n'en compte que 10 (n° 0 à 9).");
    }
    // The largest index is refused too, rather than wrapping.
    EXPECT_THROW(store.At(std::numeric_limits<size_t>::max()), EPexaro);
    // A range is clamped to the published samples and says how much it covered.
    std::vector<TSample> out(20, 42.0f);
    // Reading 20 from index 8 is cut to indices 8 and 9: 2 samples, and out[2] keeps 42.
    EXPECT_EQ(store.Read(8, 20, out.data()), 2u);
    EXPECT_EQ(out[0], ValueAt(8));
    EXPECT_EQ(out[1], ValueAt(9));
    EXPECT_EQ(out[2], 42.0f);
    EXPECT_EQ(store.Read(10, 5, out.data()), 0u);
    EXPECT_EQ(store.Read(1000, 5, out.data()), 0u);
    // first + count would overflow; the read is still cut to indices 3 to 9, which is 7 samples.
    EXPECT_EQ(store.Read(3, std::numeric_limits<size_t>::max(), out.data()), 7u);  // no overflow
    // Indices 5 to 104 are cut to the 5 samples 5 to 9.
    EXPECT_EQ(store.ForEachSpan(5, 100, [](const TSampleSpan&) {}), 5u);
    // Indices 4 to 1003 are cut to 6 samples, split into 3 buckets that end at 10.
    const std::vector<TEnvelopeBucket> env = store.Envelope(4, 1000, 3);
    ASSERT_EQ(env.size(), 3u);
    EXPECT_EQ(env[0].First, 4u);
    EXPECT_EQ(env.back().First + env.back().Count, 10u);
    EXPECT_TRUE(store.Envelope(10, 5, 3).empty());
    // Zero buckets or a zero count give no buckets.
    EXPECT_TRUE(store.Envelope(0, 10, 0).empty());
    EXPECT_TRUE(store.Envelope(0, 0, 10).empty());
    const TMinMax m = store.MinMax(7, 1000);
    EXPECT_EQ(m.Min, ValueAt(7));
    EXPECT_EQ(m.Max, ValueAt(9));
}

TEST(SampleStore, ViewKeepsItsCountWhileTheStoreGrows) {
    TSampleStore store;
    for (size_t i = 0; i < 100; ++i) store.Append(ValueAt(i));
    const TSampleView view = store.View();
    // The store grows to three chunks while the view keeps its count of 100.
    for (size_t i = 100; i < 3 * kChunk; ++i) store.Append(ValueAt(i));
    EXPECT_EQ(view.Count(), 100u);
    // Index 100 exists in the store but not in the view, so the view refuses it.
    EXPECT_THROW(view.At(100), EPexaro);
    EXPECT_EQ(view.At(99), ValueAt(99));
    EXPECT_EQ(view.Envelope(0, 1000, 10).back().First + view.Envelope(0, 1000, 10).back().Count, 100u);
    EXPECT_EQ(store.View().Count(), 3 * kChunk);
}

TEST(SampleStore, ClearForgetsAndFreesThenTheStoreIsUsableAgain) {
    TSampleStore store;
    for (size_t i = 0; i < 2 * kChunk + 5; ++i) store.Append(ValueAt(i));
    EXPECT_GT(store.AllocatedBytes(), 0u);
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    // Clear frees the chunks as well as forgetting the count.
    EXPECT_EQ(store.AllocatedBytes(), 0u);
    EXPECT_THROW(store.At(0), EPexaro);
    // Again, after a partial chunk: the single-sample path must start a new chunk.
    for (size_t i = 0; i < kChunk + 3; ++i) store.Append(-ValueAt(i));
    ASSERT_EQ(store.Count(), kChunk + 3);
    for (size_t i = 0; i < kChunk + 3; ++i) ASSERT_EQ(store.At(i), -ValueAt(i));
    const TMinMax m = store.MinMax(0, kChunk + 3);
    EXPECT_EQ(m.Max, -ValueAt(0));
    EXPECT_EQ(m.Min, -ValueAt(kChunk + 2));
}

TEST(SampleStore, ReserveAllocatesAheadAndAppendsThenAllocateNothing) {
    TSampleStore store;
    // 3 × kChunk + 1 samples need four chunks.
    store.Reserve(3 * kChunk + 1);  // four chunks
    const size_t reserved = store.AllocatedBytes();
    EXPECT_GE(reserved, 4 * kChunk * sizeof(TSample));
    EXPECT_EQ(store.Count(), 0u);
    std::vector<TSample> block(kChunk / 2 + 1, 1.5f);
    store.Append(block.data(), block.size());
    // The store is filled to exactly four chunks, which the reservation already covers, so the
    // allocated size must not change.
    for (size_t i = store.Count(); i < 4 * kChunk; ++i) store.Append(ValueAt(i));
    EXPECT_EQ(store.AllocatedBytes(), reserved);
    EXPECT_EQ(store.At(0), 1.5f);
    EXPECT_EQ(store.At(4 * kChunk - 1), ValueAt(4 * kChunk - 1));
    // A reservation smaller than what is allocated does nothing.
    store.Reserve(10);  // smaller: nothing
    EXPECT_EQ(store.AllocatedBytes(), reserved);
    store.Append(1.0f);  // past the reservation: one more chunk
    EXPECT_GE(store.AllocatedBytes(), reserved + kChunk * sizeof(TSample));
    EXPECT_EQ(store.At(4 * kChunk), 1.0f);
}

TEST(SampleStore, MemoryIsTheSamplesPlusSmallSummaries) {
    TSampleStore store;
    const size_t n = 40 * kChunk;
    for (size_t i = 0; i < n; ++i) store.Append(0.25f);
    const double samples = static_cast<double>(n * sizeof(TSample));
    // Forty chunks of samples: summaries and bookkeeping may add at most 4 %.
    EXPECT_LE(static_cast<double>(store.AllocatedBytes()), samples * 1.04);
    // A partly filled last chunk costs at most one chunk more.
    TSampleStore partial;
    partial.Append(1.0f);
    // One sample already takes a whole chunk; the bound is a chunk plus 4 % plus 1024 bytes.
    EXPECT_LE(partial.AllocatedBytes(), kChunk * sizeof(TSample) * 104 / 100 + 1024);
}

}  // namespace
}  // namespace pexaro
