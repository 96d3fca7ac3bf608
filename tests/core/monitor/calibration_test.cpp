// The two-point calibration law and how the dialog's four fields reach the document.

#include "core/monitor/calibration.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/model/root.h"
#include "core/model/xml_document.h"

namespace pexaro::monitor {
namespace {

TEST(CalibrationTest, TwoPointsMakeAStraightLine) {
    // The points (0.5 V, 0) and (4.5 V, 100) give a slope of 25 per volt. So 2.5 V gives (2.5 −
    // 0.5) × 25 = 50, and −3.5 V extrapolates to −100.
    const TCalibration c{0.5, 4.5, 0, 100};
    EXPECT_DOUBLE_EQ(Calibrated(c, 2.5), 50);
    EXPECT_DOUBLE_EQ(Calibrated(c, 0.5), 0);
    EXPECT_DOUBLE_EQ(Calibrated(c, 4.5), 100);
    EXPECT_DOUBLE_EQ(Calibrated(c, -3.5), -100);
    // Points given high first: the same line.
    EXPECT_DOUBLE_EQ(Calibrated(TCalibration{4.5, 0.5, 100, 0}, 2.5), 50);
}

TEST(CalibrationTest, EqualVoltagesGiveTheVoltsBack) {
    // Equal voltages leave no slope, so the input comes back exactly as it was.
    EXPECT_EQ(Calibrated(TCalibration{2, 2, 0, 100}, 3.25), 3.25);
}

class WriteCalibrationTest : public ::testing::Test {
protected:
    // The fixture reads and writes the demo's first EAN channel, whose calibration loads as −10,
    // 10, −50 and 50, the values checked after each failure below.
    void SetUp() override { document_.LoadFromFile(std::string(PEXARO_SOURCE_DIR) + "/examples/demo/demo.dcm"); }
    TXMLEANType Force() { return document_.Root().EAN().Items(0); }
    TXMLDocument document_;
};

TEST_F(WriteCalibrationTest, WritesTheFourValuesAcceptingAPointOrAComma) {
    // A point or a comma as decimal separator, exponent notation and surrounding blanks are all
    // accepted.
    WriteCalibration(Force(), {"0,5", "4.5", "-1e2", " 100 "});
    const TCalibration c = ReadCalibration(Force());
    EXPECT_EQ(c.AMin, 0.5);
    EXPECT_EQ(c.AMax, 4.5);
    EXPECT_EQ(c.UMin, -100);
    EXPECT_EQ(c.UMax, 100);
    EXPECT_TRUE(document_.Modified());
}

TEST_F(WriteCalibrationTest, AFieldThatIsNoNumberWritesNothing) {
    // Each bad field must throw before anything is written, even when it is the last of the four.
    // The stored values stay as loaded and the document stays unmodified.
    const struct {
        TCalibrationTexts Texts;
        const char* Message;
    } cases[] = {
        {{"1", "2", "3", "abc"}, "'abc' n'est pas une valeur en virgule flottante correcte"},
        {{"1", "", "3", "4"}, "'' n'est pas une valeur en virgule flottante correcte"},
        {{"1,5.2", "2", "3", "4"}, "'1,5.2' n'est pas une valeur en virgule flottante correcte"},
        {{"1", "2", "inf", "4"}, "'inf' n'est pas une valeur en virgule flottante correcte"},
    };
    for (const auto& c : cases) {
        try {
            WriteCalibration(Force(), c.Texts);
            ADD_FAILURE() << c.Message;
        } catch (const EPexaro& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        const TCalibration kept = ReadCalibration(Force());
        EXPECT_EQ(kept.AMin, -10);
        EXPECT_EQ(kept.AMax, 10);
        EXPECT_EQ(kept.UMin, -50);
        EXPECT_EQ(kept.UMax, 50);
    }
    // After four failed writes Modified is still false, so not even the valid fields were written.
    EXPECT_FALSE(document_.Modified());
}

}  // namespace
}  // namespace pexaro::monitor
