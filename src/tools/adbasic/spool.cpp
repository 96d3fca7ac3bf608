/*
 * Holds a byte stream that is written once and then read once. The bytes stay in a std::string
 * until they pass limit_, then move to an unlinked temporary file that is read and written in 64
 * KiB blocks. Write appends to buffer_ and, once there is a file, flushes it whenever it reaches a
 * block. Rewind flushes the rest and seeks to the start. Read, ReadSome and ReadPiece then drain
 * buffer_ and call Refill for more. buffer_ is first the write queue and then the read-ahead, so
 * every write must come before Rewind.
 */
#include "tools/adbasic/spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "core/base/files.h"
#include "tools/adbasic/varint.h"

namespace pexaro::adbasic {

namespace {

// Writes and reads go through the file in pieces of this size.
constexpr size_t kBlock = size_t(1) << 16;

[[noreturn]] void Failed(const char* what, int error) {
    throw EPexaro(std::string("Fichier temporaire du compilateur : ") + what + " impossible (" +
                  SystemErrorText(error) + ")");
}

}  // namespace

TSpool::TSpool(size_t memoryLimit) : limit_(memoryLimit) {}

// The descriptor is swapped for -1 so the destructor of the moved-from spool does not close the
// file the new spool now owns.
TSpool::TSpool(TSpool&& other) noexcept
    : limit_(other.limit_),
      buffer_(std::move(other.buffer_)),
      readPos_(other.readPos_),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_) {}

TSpool::~TSpool() {
    if (fd_ >= 0) ::close(fd_);
}

void TSpool::Write(const void* data, size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
    size_ += size;
    // Spill runs at most once, the first time the buffer passes the limit. With the default 1 MiB,
    // the write that reaches 1 MiB + 1 bytes spills, and because that is more than kBlock the next
    // line writes the whole buffer out at once.
    if (fd_ < 0 && buffer_.size() > limit_) Spill();
    if (fd_ >= 0 && buffer_.size() >= kBlock) WriteOut();
}

// The file is removed as soon as it is open: nothing is left behind, whatever
// becomes of the run, and no program started meanwhile inherits it.
void TSpool::Spill() {
    std::string path = TemporaryDirectory() + "pexaro-adbasic-XXXXXX";
    // mkostemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the path.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) Failed("création", errno);
    ::unlink(name.data());
}

void TSpool::WriteOut() {
    const char* p = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that accepts no bytes would make this loop forever, so it is reported as a full
        // disk.
        if (n <= 0) Failed("écriture", n < 0 ? errno : ENOSPC);
        p += n;
        left -= static_cast<size_t>(n);
    }
    buffer_.clear();
}

void TSpool::Rewind() {
    readPos_ = 0;
    // In memory, buffer_ still holds every byte, so resetting readPos_ is enough. On disk, the
    // unwritten tail goes out before the seek, which leaves buffer_ empty for Refill.
    if (fd_ < 0) return;
    WriteOut();
    if (::lseek(fd_, 0, SEEK_SET) < 0) Failed("lecture", errno);
}

bool TSpool::Refill() {
    if (fd_ < 0) return false;
    buffer_.erase(0, readPos_);
    readPos_ = 0;
    const size_t kept = buffer_.size();
    buffer_.resize(kept + kBlock);
    ssize_t n;
    do n = ::read(fd_, buffer_.data() + kept, kBlock);
    while (n < 0 && errno == EINTR);
    if (n < 0) Failed("lecture", errno);
    buffer_.resize(kept + static_cast<size_t>(n));
    return n > 0;
}

bool TSpool::Read(void* data, size_t size) {
    char* out = static_cast<char*>(data);
    while (size > 0) {
        if (readPos_ == buffer_.size() && !Refill()) return false;
        const size_t n = std::min(size, buffer_.size() - readPos_);
        std::memcpy(out, buffer_.data() + readPos_, n);
        readPos_ += n;
        out += n;
        size -= n;
    }
    return true;
}

std::string_view TSpool::ReadSome() {
    if (readPos_ == buffer_.size() && !Refill()) return {};
    const std::string_view piece = std::string_view(buffer_).substr(readPos_);
    readPos_ = buffer_.size();
    return piece;
}

void TSpool::WritePiece(std::string_view piece) {
    std::string size;
    PutVarint(size, piece.size());
    Write(size);
    Write(piece);
}

bool TSpool::ReadPiece(std::string& piece) {
    uint64_t size = 0;
    // The length is read one byte at a time because its bytes may straddle two blocks. Running out
    // before its first byte is the clean end of the spool. Running out later means damage. A
    // continuation bit at shift 63 would need more than 64 bits.
    for (int shift = 0;; shift += 7) {
        char byte;
        if (!Read(&byte, 1)) {
            if (shift == 0) return false;
            TemporaryFileDamaged();
        }
        size |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
        if (shift >= 63) TemporaryFileDamaged();
    }
    piece.resize(size);
    if (!Read(piece.data(), size)) TemporaryFileDamaged();
    return true;
}

}  // namespace pexaro::adbasic
