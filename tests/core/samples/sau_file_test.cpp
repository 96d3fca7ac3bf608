/*
 * Tests the reading and writing of raw .sau sample files: whole-file round trips, the exact byte
 * layout, how file size maps to a sample count, block-wise reading and open errors. Each test
 * works in a temporary directory made in SetUp and removed with all its contents in TearDown. The
 * helper writes arbitrary bytes there so that reads can be checked against hand-made files.
 */
#include "core/samples/sau_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <cstring>
#include <limits>
#include <unistd.h>

#include "core/base/error.h"
#include "core/base/files.h"

namespace pexaro {
namespace {

class SauFileTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time from sharing files, and the
    // trailing slash lets file names be appended directly.
    std::string dir_ = TemporaryDirectory() + "pexaro_sau_test_" + std::to_string(::getpid()) + "/";
    void SetUp() override { ForceDirectories(dir_); }
    void TearDown() override { DeleteTree(dir_); }

    // The temporary stream is flushed and closed at the end of the full expression, so the file is
    // complete before its path is returned; binary mode stops any newline translation.
    std::string WriteBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
        return dir_ + name;
    }
};

TEST_F(SauFileTest, RoundTripKeepsEveryFloatBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    // The values include signed zero, the largest finite float, both infinities and the smallest
    // denormal. Comparing them with memcmp checks exact bits, which EXPECT_EQ on floats would not
    // do, since it treats 0.0f and -0.0f as equal.
    const std::vector<float> values = {0.0f, -0.0f, 1.5f, -3.25e-12f, 3.4028235e38f, inf, -inf,
                                       std::numeric_limits<float>::denorm_min()};
    WriteSauFile(dir_ + "X_S1_E1.sau", values);
    const std::vector<float> back = ReadSauFile(dir_ + "X_S1_E1.sau");
    ASSERT_EQ(back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::memcmp(&back[i], &values[i], 4), 0) << i;
    // NaN is checked with isnan because it never compares equal to itself, and its payload bits
    // are not asserted.
    const float nan = std::nanf("");
    WriteSauFile(dir_ + "nan.sau", &nan, 1);
    EXPECT_TRUE(std::isnan(ReadSauFile(dir_ + "nan.sau").at(0)));
}

TEST_F(SauFileTest, LayoutIsLittleEndianSinglesWithoutHeader) {
    // 1.0f is 0x3F800000; -2.0f is 0xC0000000.
    const std::string path = WriteBytes("raw.sau", std::string("\x00\x00\x80\x3F\x00\x00\x00\xC0", 8));
    EXPECT_EQ(ReadSauFile(path), (std::vector<float>{1.0f, -2.0f}));
    const float v[] = {1.0f, -2.0f};
    EXPECT_EQ(SauBytes(v, 2), std::string("\x00\x00\x80\x3F\x00\x00\x00\xC0", 8));
}

TEST_F(SauFileTest, SizeEdgeCases) {
    struct {
        const char* Name;
        size_t Bytes;
        size_t Samples;
    } cases[] = {
        {"empty", 0, 0}, {"three bytes", 3, 0}, {"one value", 4, 1}, {"truncated tail", 4001, 1000}, {"1000 values", 4000, 1000},
    };
    for (const auto& c : cases) {
        const std::string path = WriteBytes("f.sau", std::string(c.Bytes, '\0'));
        EXPECT_EQ(ReadSauFile(path).size(), c.Samples) << c.Name;
        EXPECT_EQ(SauSampleCount(static_cast<long long>(c.Bytes)), static_cast<long long>(c.Samples)) << c.Name;
    }
}

// 10007 is a multiple of none of the block sizes, so the last block is short, and the two bytes
// appended below make the file 40030 bytes while only 10007 whole values are counted.
TEST_F(SauFileTest, BlocksCoverTheFileInOrderAcrossOddBlockSizes) {
    std::vector<float> values(10007);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    WriteSauFile(dir_ + "big.sau", values);
    std::ofstream(dir_ + "big.sau", std::ios::binary | std::ios::app) << "xy";  // a cut last value
    // A block of 1 << 20 values is larger than the file, so the whole file arrives in a single
    // call.
    for (size_t block : {size_t{1}, size_t{7}, size_t{4096}, size_t{1} << 20}) {
        std::vector<float> seen;
        size_t largest = 0;
        const long long n = ReadSauBlocks(dir_ + "big.sau", [&](const float* v, size_t count) {
            seen.insert(seen.end(), v, v + count);
            largest = std::max(largest, count);
        }, block);
        EXPECT_EQ(n, 10007) << block;
        EXPECT_EQ(seen, values) << block;
        EXPECT_LE(largest, block);
    }
}

TEST_F(SauFileTest, MissingFileIsAFrenchErrorNamingIt) {
    try {
        ReadSauFile(dir_ + "absent.sau");
        FAIL();
    } catch (const EPexaro& e) {
        EXPECT_NE(std::string(e.what()).find("absent.sau"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Impossible d'ouvrir"), std::string::npos);
    }
    // Writing into a directory that does not exist throws as well.
    EXPECT_THROW(WriteSauFile(dir_ + "no/such/dir/x.sau", std::vector<float>{1.0f}), EPexaro);
}

}  // namespace
}  // namespace pexaro
