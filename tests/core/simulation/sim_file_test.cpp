/*
 * Checks the raw sample file format by writing doubles with WriteSimFile and reading them back
 * with ReadSimFile. Each value is stored as 8 little-endian bytes, in order and with nothing else
 * in the file, so six values make exactly 48 bytes and an empty list makes an empty file. Reading
 * refuses a length that is not a multiple of 8, and it refuses NaN or infinite samples. Those
 * messages count samples from 1. A missing file also throws EPexaro.
 */
#include "core/simulation/sim_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/error.h"
#include "core/base/files.h"
#include "support/temp_dir.h"

namespace pexaro {
namespace {

class SimFile : public test::TempDirTest {};

TEST_F(SimFile, RoundTripKeepsEveryDoubleInOrder) {
    const std::vector<double> values = {0.0, -1.5, 1e-300, 3.141592653589793, -0.0, 1e300};
    WriteSimFile(Path("a.sim"), values);
    const std::string bytes = ReadFileBytes(Path("a.sim"));
    // 6 values × 8 bytes = 48, so the file has no header or trailer around the samples.
    ASSERT_EQ(bytes.size(), 48u);
    // Little-endian: -1.5 is 0xBFF8000000000000.
    EXPECT_EQ(bytes.substr(8, 8), std::string("\0\0\0\0\0\0\xF8\xBF", 8));
    const std::vector<double> back = ReadSimFile(Path("a.sim"));
    ASSERT_EQ(back.size(), values.size());
    for (size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(back[k], values[k]) << k;
        // -0.0 compares equal to 0.0, so only signbit shows that the sign of the negative zero
        // survived.
        EXPECT_EQ(std::signbit(back[k]), std::signbit(values[k])) << k;
    }
    WriteSimFile(Path("empty.sim"), {});
    EXPECT_TRUE(ReadSimFile(Path("empty.sim")).empty());
}

TEST_F(SimFile, RefusesWhatIsNotAWholeListOfNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"truncated.sim", SimBytes({1.0, 2.0}).substr(0, 13), "n'est pas un multiple de 8"},
        {"nan.sim", SimBytes({1.0, nan}), "l'échantillon 2 n'est pas un nombre"},
        {"infinite.sim", SimBytes({std::numeric_limits<double>::infinity()}), "l'échantillon 1 n'est pas un nombre"},
    };
    // Each case goes through WriteFileAtomic as raw bytes, because WriteSimFile would never
    // produce them. The truncated case keeps 13 bytes: one whole double plus 5 stray bytes.
    for (const auto& c : cases) {
        WriteFileAtomic(Path(c.name), c.bytes);
        try {
            ReadSimFile(Path(c.name));
            ADD_FAILURE() << c.name << " accepted";
        } catch (const EPexaro& e) {
            // Only a fragment of the message is matched. The NaN is the second value and is
            // reported as sample 2, so positions in the message are 1-based.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ReadSimFile(Path("absent.sim")), EPexaro);
}

}  // namespace
}  // namespace pexaro
