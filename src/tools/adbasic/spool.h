#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pexaro::adbasic {

// Bytes written once, then read back once from the start. They stay in memory
// up to a limit and go to an unnamed temporary file beyond it: the tree and the
// code of a program of millions of lines then never sit in memory whole, while
// a small program never touches the disk.
class TSpool {
public:
    static constexpr size_t kMemoryLimit = size_t(1) << 20;

    explicit TSpool(size_t memoryLimit = kMemoryLimit);
    ~TSpool();
    TSpool(TSpool&& other) noexcept;
    TSpool& operator=(TSpool&&) = delete;

    // Throws EPexaro with a French message when the temporary file cannot be
    // created or written.
    void Write(const void* data, size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Ends the writing; reading starts at the first byte.
    void Rewind();
    // Fills `data` with the next `size` bytes; false when fewer remain.
    bool Read(void* data, size_t size);
    // The next bytes, as many as are at hand; empty at the end.
    std::string_view ReadSome();
    // A piece written whole, its size before it, and read back whole: false at
    // the end, EPexaro when the spool ends within it.
    void WritePiece(std::string_view piece);
    bool ReadPiece(std::string& piece);
    uint64_t Size() const { return size_; }
    bool OnDisk() const { return fd_ >= 0; }

private:
    void Spill();
    void WriteOut();
    bool Refill();

    size_t limit_;
    // The whole content while in memory; on disk, the bytes waiting to be written
    // or, once rewound, those read ahead.
    std::string buffer_;
    size_t readPos_ = 0;
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace pexaro::adbasic
