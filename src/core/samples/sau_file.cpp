#include "core/samples/sau_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/little_endian.h"

namespace pexaro {

namespace {

bool LittleEndianHost() {
    const uint32_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}


struct TFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string SystemReason() { return SystemErrorText(errno); }

}  // namespace

long long ReadSauBlocks(const std::string& path, const TSauBlockConsumer& consume, size_t blockSize) {
    // Bounded so the buffers stay small whatever a caller asks.
    blockSize = blockSize == 0 ? 1 : (blockSize > (size_t{1} << 24) ? size_t{1} << 24 : blockSize);
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw EPexaro("Impossible d'ouvrir le fichier de données \"" + path + "\" : " + SystemReason());
    // The bytes are read straight into the values handed over: on a little-endian
    // machine they are the floats already, so a block costs the read and nothing
    // more. One value more for the bytes of an incomplete one carried to the next read.
    const std::unique_ptr<float[]> values(new float[blockSize + 1]);
    auto* const bytes = reinterpret_cast<unsigned char*>(values.get());
    const bool swap = !LittleEndianHost();
    size_t carried = 0;  // bytes of an incomplete value left by the last read
    long long total = 0;
    for (;;) {
        const size_t got = std::fread(bytes + carried, 1, blockSize * 4, file.get());
        if (got == 0) {
            if (std::ferror(file.get()))
                throw EPexaro("Lecture impossible du fichier de données \"" + path + "\" : " + SystemReason());
            break;
        }
        const size_t available = carried + got;
        const size_t count = available / 4;
        if (swap)
            for (size_t i = 0; i < count; ++i) values[i] = ReadFloatLE(reinterpret_cast<const char*>(bytes) + 4 * i);
        if (count > 0) consume(values.get(), count);
        total += static_cast<long long>(count);
        carried = available - 4 * count;
        std::memmove(bytes, bytes + 4 * count, carried);
    }
    return total;
}

std::vector<float> ReadSauFile(const std::string& path) {
    std::vector<float> all;
    ReadSauBlocks(path, [&all](const float* v, size_t n) { all.insert(all.end(), v, v + n); });
    return all;
}

std::string SauBytes(const float* values, size_t count) {
    std::string bytes(count * 4, '\0');
    for (size_t i = 0; i < count; ++i) WriteFloatLE(values[i], &bytes[4 * i]);
    return bytes;
}

void WriteSauFile(const std::string& path, const float* values, size_t count) {
    WriteFileAtomic(path, [values, count](const TChunkWriter& write) {
        constexpr size_t kBlock = 65536;
        for (size_t first = 0; first < count; first += kBlock) {
            const size_t n = count - first < kBlock ? count - first : kBlock;
            const std::string bytes = SauBytes(values + first, n);
            write(bytes.data(), bytes.size());
        }
    });
}

}  // namespace pexaro
