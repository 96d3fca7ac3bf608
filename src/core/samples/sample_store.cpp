#include "core/samples/sample_store.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/base/convert.h"
#include "core/base/error.h"

namespace pexaro {

using namespace samples_detail;

namespace {

constexpr TSample kInfinity = std::numeric_limits<TSample>::infinity();
constexpr TSummary kNoValue{kInfinity, -kInfinity};
constexpr size_t kBlocksPerGroup = kGroupSize / kBlockSize;
constexpr size_t kGroupsPerChunk = kChunkSize / kGroupSize;

// v < m ? v : m, so a NaN sample never replaces the running minimum (the same for
// the maximum).
inline void Add(TSummary& s, TSample v) {
    s.Min = v < s.Min ? v : s.Min;
    s.Max = v > s.Max ? v : s.Max;
}

inline void Add(TSummary& s, const TSummary& other) {
    s.Min = other.Min < s.Min ? other.Min : s.Min;
    s.Max = other.Max > s.Max ? other.Max : s.Max;
}

// Four independent running pairs, so that the comparisons of a long scan overlap.
TSummary Scan(const TSample* p, size_t n) {
    TSummary a = kNoValue, b = kNoValue, c = kNoValue, d = kNoValue;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Add(a, p[i]);
        Add(b, p[i + 1]);
        Add(c, p[i + 2]);
        Add(d, p[i + 3]);
    }
    for (; i < n; ++i) Add(a, p[i]);
    Add(a, b);
    Add(c, d);
    Add(a, c);
    return a;
}

TSummary Combine(const TSummary* s, size_t n) {
    TSummary a = kNoValue;
    for (size_t i = 0; i < n; ++i) Add(a, s[i]);
    return a;
}

TMinMax Result(const TSummary& s) {
    if (s.Min > s.Max) {  // no value other than NaN
        const TSample nan = std::numeric_limits<TSample>::quiet_NaN();
        return TMinMax{nan, nan};
    }
    return TMinMax{s.Min, s.Max};
}

constexpr size_t RoundUp(size_t value, size_t size) { return (value + size - 1) & ~(size - 1); }
constexpr size_t RoundDown(size_t value, size_t size) { return value & ~(size - 1); }

// The samples [first, end) of one chunk (0 <= first < end <= kChunkSize), from the
// block and group summaries where whole ones fit, from the samples at the ends.
TSummary SummarizeInChunk(const TChunk& chunk, size_t first, size_t end) {
    const size_t blocksFirst = RoundUp(first, kBlockSize);
    const size_t blocksEnd = RoundDown(end, kBlockSize);
    if (blocksFirst >= blocksEnd) return Scan(chunk.Samples + first, end - first);
    TSummary s = Scan(chunk.Samples + first, blocksFirst - first);
    Add(s, Scan(chunk.Samples + blocksEnd, end - blocksEnd));
    const size_t groupsFirst = RoundUp(blocksFirst, kGroupSize);
    const size_t groupsEnd = RoundDown(blocksEnd, kGroupSize);
    if (groupsFirst >= groupsEnd) {
        Add(s, Combine(chunk.Blocks + blocksFirst / kBlockSize, (blocksEnd - blocksFirst) / kBlockSize));
        return s;
    }
    Add(s, Combine(chunk.Blocks + blocksFirst / kBlockSize, (groupsFirst - blocksFirst) / kBlockSize));
    Add(s, Combine(chunk.Blocks + groupsEnd / kBlockSize, (blocksEnd - groupsEnd) / kBlockSize));
    Add(s, Combine(chunk.Groups + groupsFirst / kGroupSize, (groupsEnd - groupsFirst) / kGroupSize));
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSampleView

TSample TSampleView::At(size_t index) const {
    if (index >= count_) {
        if (count_ == 0)
            throw EPexaro("L'échantillon n° " + IntToStr(static_cast<long long>(index)) +
                          " n'existe pas : le canal n'a aucun échantillon.");
        throw EPexaro("L'échantillon n° " + IntToStr(static_cast<long long>(index)) +
                      " n'existe pas : le canal n'en compte que " + IntToStr(static_cast<long long>(count_)) +
                      " (n° 0 à " + IntToStr(static_cast<long long>(count_ - 1)) + ").");
    }
    return (*this)[index];
}

size_t TSampleView::Read(size_t first, size_t count, TSample* out) const {
    return ForEachSpan(first, count, [&out](const TSampleSpan& span) {
        std::copy(span.Data, span.Data + span.Size, out);
        out += span.Size;
    });
}

TSummary TSampleView::Summarize(size_t first, size_t end) const {
    TSummary s = kNoValue;
    while (first < end) {
        const size_t chunkIndex = first >> kChunkShift;
        const size_t chunkStart = chunkIndex << kChunkShift;
        const size_t inFirst = first - chunkStart;
        const size_t inEnd = std::min(end - chunkStart, kChunkSize);
        const TChunk& chunk = *chunks_[chunkIndex];
        if (inFirst == 0 && inEnd == kChunkSize)
            Add(s, chunk.Whole);
        else
            Add(s, SummarizeInChunk(chunk, inFirst, inEnd));
        first = chunkStart + inEnd;
    }
    return s;
}

TMinMax TSampleView::MinMax(size_t first, size_t count) const {
    count = Clamp(first, count);
    return Result(Summarize(first, first + count));
}

size_t TSampleView::Envelope(size_t first, size_t count, size_t buckets, TEnvelopeBucket* out) const {
    count = Clamp(first, count);
    if (count == 0 || buckets == 0) return 0;
    buckets = std::min(buckets, count);
    // Bucket i starts at first + i * q + floor(i * r / buckets); the remainder is
    // carried from bucket to bucket, so that no product can overflow.
    const size_t q = count / buckets;
    const size_t r = count % buckets;
    size_t start = first;
    size_t carry = 0;
    for (size_t i = 0; i < buckets; ++i) {
        size_t size = q;
        carry += r;
        if (carry >= buckets) {
            carry -= buckets;
            ++size;
        }
        const TMinMax m = Result(Summarize(start, start + size));
        out[i] = TEnvelopeBucket{start, size, m.Min, m.Max};
        start += size;
    }
    return buckets;
}

std::vector<TEnvelopeBucket> TSampleView::Envelope(size_t first, size_t count, size_t buckets) const {
    std::vector<TEnvelopeBucket> result(std::min(buckets, Clamp(first, count)));
    result.resize(Envelope(first, count, buckets, result.data()));
    return result;
}

// ---------------------------------------------------------------------------
// TSampleStore

TSampleStore::TSampleStore() = default;
TSampleStore::~TSampleStore() = default;

void TSampleStore::EnsureChunks(size_t count) {
    const size_t needed = (count >> kChunkShift) + ((count & kChunkMask) != 0 ? 1 : 0);
    if (needed <= chunks_.size()) return;
    try {
        if (needed > directoryCapacity_) {
            // A new, larger directory holding the chunks so far; readers switch to it
            // when they next take a view, the old one stays valid for those who hold it.
            const size_t capacity = std::max({needed, 2 * directoryCapacity_, size_t{16}});
            std::unique_ptr<TChunk*[]> directory(new TChunk*[capacity]());
            for (size_t i = 0; i < chunks_.size(); ++i) directory[i] = chunks_[i].get();
            directories_.reserve(directories_.size() + 1);
            directory_.store(directory.get(), std::memory_order_release);
            directories_.push_back(std::move(directory));
            directoryCapacity_ = capacity;
            allocatedBytes_.fetch_add(capacity * sizeof(TChunk*), std::memory_order_relaxed);
        }
        chunks_.reserve(needed);
        while (chunks_.size() < needed) {
            // Default-initialised: the samples are written before they are published.
            chunks_.push_back(std::unique_ptr<TChunk>(new TChunk));
            directories_.back()[chunks_.size() - 1] = chunks_.back().get();
            allocatedBytes_.fetch_add(sizeof(TChunk), std::memory_order_relaxed);
        }
    } catch (const std::bad_alloc&) {
        throw EPexaro("Mémoire insuffisante pour garder " + IntToStr(static_cast<long long>(count)) +
                      " échantillons en mémoire.");
    }
}

TChunk* TSampleStore::ChunkForWriting(size_t index) {
    EnsureChunks(index + 1);
    return chunks_[index >> kChunkShift].get();
}

// The samples [end - kBlockSize, end) are written; summarize that block, and its
// group and its chunk when it completes them. Called before the count that covers
// them is published, so that a reader sees every summary of the ranges it reads.
void TSampleStore::BlockCompleted(size_t end) {
    TChunk& chunk = *chunks_[(end - 1) >> kChunkShift];
    const size_t inChunk = ((end - 1) & kChunkMask) + 1;
    chunk.Blocks[inChunk / kBlockSize - 1] = Scan(chunk.Samples + inChunk - kBlockSize, kBlockSize);
    if (inChunk % kGroupSize != 0) return;
    const size_t group = inChunk / kGroupSize - 1;
    chunk.Groups[group] = Combine(chunk.Blocks + group * kBlocksPerGroup, kBlocksPerGroup);
    if (inChunk == kChunkSize) chunk.Whole = Combine(chunk.Groups, kGroupsPerChunk);
}

void TSampleStore::Append(const TSample* values, size_t count) {
    if (count == 0) return;
    EnsureChunks(written_ + count);
    const size_t end = written_ + count;
    while (written_ < end) {
        // A group at most (16 KiB): its blocks are summarized while the copy is still
        // in the first-level cache, and readers see the samples a chunk at a time.
        const size_t offset = written_ & kChunkMask;
        const size_t pieceEnd = std::min(RoundDown(written_, kGroupSize) + kGroupSize, end);
        TChunk& chunk = *chunks_[written_ >> kChunkShift];
        std::memcpy(chunk.Samples + offset, values, (pieceEnd - written_) * sizeof(TSample));
        for (size_t blockEnd = RoundUp(written_ + 1, kBlockSize); blockEnd <= pieceEnd; blockEnd += kBlockSize)
            BlockCompleted(blockEnd);
        values += pieceEnd - written_;
        written_ = pieceEnd;
        if ((written_ & kChunkMask) == 0 || written_ == end) count_.store(written_, std::memory_order_release);
    }
    current_ = (written_ & kChunkMask) != 0 ? chunks_[written_ >> kChunkShift].get() : nullptr;
}

void TSampleStore::Reserve(size_t count) { EnsureChunks(count); }

void TSampleStore::Clear() {
    count_.store(0, std::memory_order_release);
    directory_.store(nullptr, std::memory_order_release);
    allocatedBytes_.store(0, std::memory_order_relaxed);
    written_ = 0;
    current_ = nullptr;
    directoryCapacity_ = 0;
    std::vector<std::unique_ptr<TChunk>>().swap(chunks_);
    std::vector<std::unique_ptr<TChunk*[]>>().swap(directories_);
}

size_t TSampleStore::AllocatedBytes() const { return allocatedBytes_.load(std::memory_order_relaxed); }

}  // namespace pexaro
