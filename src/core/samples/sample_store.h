#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace pexaro {

// The samples of one channel, as a run or a recorded file delivers them: the
// executor's live view, the simulation page and the inspection page all plot from
// here.
//
// Value type. Single-precision floats, the values as a recorded file (.sau) holds
// them: every recorded file is floats, and the simulation saves its curves as .sau
// floats too, so nothing a plot shows ever had more; a plot needs no more than a
// float's 7 digits either. Half the memory of a double for every live view and
// every inspected file matters more, and a block read from a file goes into the
// store as it is, without a conversion per sample.
using TSample = float;

// Threads. One writer thread at a time calls Append and Reserve; any number of
// reader threads call the reading functions at the same time. A reader sees a
// prefix of what was appended: the published count grows with each append (store
// release, load acquire), and every sample below it is complete and never changes
// nor moves until Clear. Clear and the destructor need the store to themselves: no
// append, no read and no view (below) at the same time.
//
// Storage. Fixed chunks of kChunkSize (64 Ki) samples, allocated as the store grows
// (or ahead by Reserve), never moved; no allocation per sample. Each chunk keeps the
// minimum and maximum of every block of kBlockSize (64) samples, of every group of
// kGroupSize (4096) samples and of the whole chunk, written by the writer as each one
// is completed: an envelope for drawing (Envelope) reads those summaries and only
// scans the samples at the ends of each bucket. Summaries cost about 3 % on top of
// the samples (10 million samples: 39.5 MiB); a store holds whole chunks, so even
// one sample costs one chunk (264 KiB). A chunk is allocated uninitialised: its
// samples and summaries are written before a count covering them is published.
//
// Out-of-range reads. A single index beyond the count (At) is a caller's error and
// throws EPexaro. A range (Read, ForEachSpan, MinMax, Envelope) is clamped to the
// samples published when the call (or the view) started, because a plot asks for its
// visible range, which may run past the end or ahead of a recording; the functions
// return how much they covered.
//
// NaN. Min/max summaries and envelopes skip NaN samples (a simulated division by
// zero); a range without any other value gives NaN as minimum and maximum.

struct TSampleSpan {
    const TSample* Data = nullptr;
    size_t Size = 0;
    size_t First = 0;  // the store's index of Data[0]
};

struct TMinMax {
    TSample Min;
    TSample Max;
};

// One column of an envelope: the samples [First, First + Count) of the store.
struct TEnvelopeBucket {
    size_t First;
    size_t Count;
    TSample Min;
    TSample Max;
};

namespace samples_detail {

constexpr size_t kChunkShift = 16;
constexpr size_t kBlockShift = 6;
constexpr size_t kGroupShift = 12;
constexpr size_t kChunkSize = size_t{1} << kChunkShift;
constexpr size_t kBlockSize = size_t{1} << kBlockShift;
constexpr size_t kGroupSize = size_t{1} << kGroupShift;
constexpr size_t kChunkMask = kChunkSize - 1;

// A range summary while it is being built: Min > Max until a non-NaN value comes.
// Combining two of them only takes a min and a max, NaN never wins a comparison.
struct TSummary {
    TSample Min;
    TSample Max;
};

struct TChunk {
    TSample Samples[kChunkSize];
    TSummary Blocks[kChunkSize / kBlockSize];
    TSummary Groups[kChunkSize / kGroupSize];
    TSummary Whole;
};

}  // namespace samples_detail

// What a reader sees of a store: the samples [0, Count()) published when the view
// was taken. A view is a pointer and a count: copy it freely, keep it without a
// lock while the writer goes on appending (its samples never change), but not
// across Clear or the store's end. A plot takes one view per redraw, so that all
// its reads agree.
class TSampleView {
public:
    TSampleView() = default;

    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Unchecked: index < Count().
    TSample operator[](size_t index) const {
        return chunks_[index >> samples_detail::kChunkShift]->Samples[index & samples_detail::kChunkMask];
    }
    // Throws EPexaro, in French, when index >= Count().
    TSample At(size_t index) const;

    // Copies the samples [first, first + count), clamped to the view, into out (room
    // for count values); returns how many were copied.
    size_t Read(size_t first, size_t count, TSample* out) const;

    // Calls visit(TSampleSpan) for the samples [first, first + count), clamped to the
    // view, one call per chunk they touch, in order, without copying; returns the
    // number of samples visited. The spans stay valid as long as the view.
    template <class TVisit>
    size_t ForEachSpan(size_t first, size_t count, TVisit&& visit) const {
        using namespace samples_detail;
        count = Clamp(first, count);
        size_t index = first;
        const size_t end = first + count;
        while (index < end) {
            const size_t offset = index & kChunkMask;
            const size_t size = std::min(kChunkSize - offset, end - index);
            visit(TSampleSpan{chunks_[index >> kChunkShift]->Samples + offset, size, index});
            index += size;
        }
        return count;
    }

    // Minimum and maximum of [first, first + count), clamped; NaN, NaN when the range
    // is empty or holds only NaN.
    TMinMax MinMax(size_t first, size_t count) const;

    // Splits [first, first + count), clamped, into min(buckets, samples) buckets of
    // consecutive samples, as even as integers allow (bucket i starts at
    // first + floor(i × samples / buckets)), and gives each its minimum and maximum.
    // Writes them into out (room for buckets entries) and returns how many: 0 for an
    // empty range or no bucket, fewer than asked when the range has fewer samples
    // (then one sample per bucket). The cost is about the number of buckets times a
    // few hundred, whatever the range's length.
    size_t Envelope(size_t first, size_t count, size_t buckets, TEnvelopeBucket* out) const;
    std::vector<TEnvelopeBucket> Envelope(size_t first, size_t count, size_t buckets) const;

private:
    friend class TSampleStore;
    TSampleView(samples_detail::TChunk* const* chunks, size_t count) : chunks_(chunks), count_(count) {}

    // The number of samples of [first, first + count) inside the view.
    size_t Clamp(size_t first, size_t count) const {
        if (first >= count_) return 0;
        return std::min(count, count_ - first);
    }
    samples_detail::TSummary Summarize(size_t first, size_t end) const;

    samples_detail::TChunk* const* chunks_ = nullptr;
    size_t count_ = 0;
};

class TSampleStore {
public:
    static constexpr size_t kChunkSize = samples_detail::kChunkSize;
    static constexpr size_t kBlockSize = samples_detail::kBlockSize;
    static constexpr size_t kGroupSize = samples_detail::kGroupSize;

    TSampleStore();
    ~TSampleStore();
    TSampleStore(const TSampleStore&) = delete;
    TSampleStore& operator=(const TSampleStore&) = delete;

    // --- Writer (one thread at a time) ---

    void Append(TSample value) {
        const size_t n = written_;
        const size_t offset = n & samples_detail::kChunkMask;
        if (offset == 0) current_ = ChunkForWriting(n);
        current_->Samples[offset] = value;
        written_ = n + 1;
        if ((written_ & (kBlockSize - 1)) == 0) BlockCompleted(written_);
        count_.store(written_, std::memory_order_release);
    }
    // Appends count values in order: a copy into the chunks, and the summaries of
    // each piece while it is still in the cache. Every chunk they need is allocated
    // first, so on failure (EPexaro, memory) nothing of the block is published.
    // Readers may see the block arrive a chunk at a time.
    void Append(const TSample* values, size_t count);

    // A hint: allocates now the chunks for count samples in all, so that appending up
    // to that count allocates nothing (the acquisition thread then never waits on
    // the allocator). Never frees; a smaller count does nothing.
    void Reserve(size_t count);

    // Forgets every sample and frees all memory. Needs the store to itself (no
    // append, no read, no view kept).
    void Clear();

    // --- Readers (any thread) ---

    // The published count: only grows between two Clear.
    size_t Count() const { return count_.load(std::memory_order_acquire); }
    // The published samples, as of now.
    TSampleView View() const {
        const size_t count = count_.load(std::memory_order_acquire);
        return TSampleView(directory_.load(std::memory_order_acquire), count);
    }

    // Shorthands over View(): see TSampleView.
    TSample At(size_t index) const { return View().At(index); }
    size_t Read(size_t first, size_t count, TSample* out) const { return View().Read(first, count, out); }
    template <class TVisit>
    size_t ForEachSpan(size_t first, size_t count, TVisit&& visit) const {
        return View().ForEachSpan(first, count, std::forward<TVisit>(visit));
    }
    TMinMax MinMax(size_t first, size_t count) const { return View().MinMax(first, count); }
    size_t Envelope(size_t first, size_t count, size_t buckets, TEnvelopeBucket* out) const {
        return View().Envelope(first, count, buckets, out);
    }
    std::vector<TEnvelopeBucket> Envelope(size_t first, size_t count, size_t buckets) const {
        return View().Envelope(first, count, buckets);
    }

    // The bytes held for samples, summaries and the chunk directory.
    size_t AllocatedBytes() const;

private:
    samples_detail::TChunk* ChunkForWriting(size_t index);
    void EnsureChunks(size_t count);
    void BlockCompleted(size_t end);

    // Readers' side: the published count and the chunk directory (an array of chunk
    // pointers; a larger one replaces it when it is full, the old ones stay until
    // Clear so that a reader still holding one reads valid memory).
    std::atomic<size_t> count_{0};
    std::atomic<samples_detail::TChunk* const*> directory_{nullptr};
    std::atomic<size_t> allocatedBytes_{0};

    // Writer's side only.
    size_t written_ = 0;
    samples_detail::TChunk* current_ = nullptr;
    size_t directoryCapacity_ = 0;
    std::vector<std::unique_ptr<samples_detail::TChunk*[]>> directories_;
    std::vector<std::unique_ptr<samples_detail::TChunk>> chunks_;
};

}  // namespace pexaro
