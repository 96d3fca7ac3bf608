// What the compiler keeps aside while it works, in memory or in a temporary
// file: read back, it is exactly what was written.

#include <gtest/gtest.h>

#include <string>

#include "tools/adbasic/spool.h"

namespace pexaro {
namespace {

TEST(SpoolTest, ReadsBackWhatWasWritten) {
    // Pieces of odd sizes, some larger than what the file is read by at once.
    std::string written;
    for (size_t size : {1, 7, 100, 70000, 3, 200000, 5}) {
        for (size_t i = 0; i < size; ++i) written += static_cast<char>('a' + (written.size() * 7 + size) % 26);
    }
    const struct {
        size_t Limit;
        bool OnDisk;
    } cases[] = {{0, true}, {100, true}, {written.size(), false}};
    for (const auto& c : cases) {
        adbasic::TSpool spool(c.Limit);
        size_t at = 0;
        for (size_t size : {1, 7, 100, 70000, 3, 200000, 5}) {
            spool.Write(written.data() + at, size);
            at += size;
        }
        EXPECT_EQ(spool.OnDisk(), c.OnDisk) << c.Limit;
        EXPECT_EQ(spool.Size(), written.size());
        spool.Rewind();
        // Part by exact reads, the rest by whatever is at hand.
        std::string read;
        for (size_t size : {3, 65536, 11, 70001}) {
            std::string piece(size, '\0');
            ASSERT_TRUE(spool.Read(piece.data(), size)) << c.Limit;
            read += piece;
        }
        for (std::string_view piece = spool.ReadSome(); !piece.empty(); piece = spool.ReadSome()) read += piece;
        EXPECT_TRUE(read == written) << c.Limit;
        char byte;
        EXPECT_FALSE(spool.Read(&byte, 1)) << c.Limit;
    }
}

}  // namespace
}  // namespace pexaro
