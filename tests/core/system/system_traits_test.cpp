/*
 * Each of the five systems has a traits record: processor character, compiler switches, include
 * and library files per channel type, digital numbering, boot file and calibration process. The
 * Expected table lists each system's values in the same order as AllSystems, and the first test
 * compares them row by row. The other tests cover the names list, the default system, how the
 * calibration path is built, and how FindSystem and SystemTraits refuse names they do not know.
 */
#include "core/system/system_traits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/error.h"

namespace pexaro {
namespace {

// One row per system, with the values each must have: processor
// character, compiler switches, system include and global
// delay, channel library files, SE_DIFF line and digital set-up,
// digital numbering, serial include, boot file and calibration
// process.
struct TExpected {
    const char* name;
    TSystemFamily family;
    char processor;
    const char* switches;
    // This is compared with CompiledByVersion4() rather than with a stored field.
    bool version4;
    const char* systemInclude;
    // The cycle is kept as text, as the expected values "25" and "3.3" show.
    const char* cycle;
    bool seDiff;
    // Each pair is {Include, Library}, in the order ExpectFiles reads them.
    TChannelFiles analogIn, analogOut, digitalIn, digitalOut;
    TDigitalSetup digitalSetup;
    int lastDigitalInput;
    int firstDigitalOutput;
    const char* serialInclude;
    const char* bootFile;
    const char* calibration;
};

const std::string kPro2 = "#INCLUDE ADwinPro2.inc";

// Row i must describe AllSystems()[i], so the rows follow the order of that list. The vector is
// static, so it is built once and the references returned stay valid.
const std::vector<TExpected>& Expected() {
    static const std::vector<TExpected> rows = {
        {"ADWINGOLD", TSystemFamily::Gold, '9', "/SG /P9 /PN", false, "", "25", false,
         {"", "CALLANINGold.INC"}, {"", "CALLANOUTGold.INC"}, {"", "CALLDIGINGold.INC"}, {"", "CALLDIGOUTGold.INC"},
         TDigitalSetup::Fixed, 16, 17, "#INCLUDE ADWGCAN.INC", "ADwin9.btl", "calibrationGold.t"},
        {"ADWINGOLD II", TSystemFamily::Gold, 'B', "/SGII /P11 /PN", false, "#INCLUDE ADwinGoldII.inc", "3.3", false,
         {"", "CALLANINGold2.INC"}, {"", "CALLANOUTGold2.INC"}, {"", "CALLDIGINGold2.INC"},
         {"", "CALLDIGOUTGold2.INC"}, TDigitalSetup::Fixed, 32, 17, "", "ADwin11.btl", "calibrationGold2.t"},
        {"ADWINPRO", TSystemFamily::Pro, '9', "/SP /P9 /PN", true, "#INCLUDE ADWINPRO.INC", "25", true,
         {"#INCLUDE ADWPAD.INC", "CALLANIN.INC"}, {"#INCLUDE ADWPDA.INC", "CALLANOUT.INC"},
         {"#INCLUDE ADWPDIO.INC", "CALLDIGIN.INC"}, {"#INCLUDE ADWPDIO.INC", "CALLDIGOUT.INC"},
         TDigitalSetup::TwoBanksOf16, 32, 1, "#INCLUDE ADWPEXT.INC", "ADwin9.btl", "calibration.t"},
        {"ADWINPRO II", TSystemFamily::Pro, 'B', "/SPII /P11 /PN", false, "#INCLUDE ADwinPro1.inc", "3.3", true,
         {"", "CALLANINPro2.INC"}, {kPro2, "CALLANOUTPro2.INC"}, {kPro2, "CALLDIGINPro2.INC"},
         {kPro2, "CALLDIGOUTPro2.INC"}, TDigitalSetup::BanksOf8, 32, 1, "", "ADwin11.btl", "calibrationPro2.t"},
        {"ADWINPRO II Old Cards", TSystemFamily::Pro, 'B', "/SPII /P11 /PN", false, "#INCLUDE ADwinPro1.inc", "3.3",
         true, {"", "CALLANINPro2OldCards.INC"}, {kPro2, "CALLANOUT.INC"}, {kPro2, "CALLDIGINPro2OldCards.INC"},
         {kPro2, "CALLDIGOUT.INC"}, TDigitalSetup::TwoBanksOf16, 32, 1, "", "ADwin11.btl",
         "calibrationPro2OldCards.t"},
    };
    return rows;
}

// The kind label in each failure message tells which of the four channel types did not match.
void ExpectFiles(const TChannelFiles& actual, const TChannelFiles& expected, const char* kind) {
    EXPECT_EQ(actual.Include, expected.Include) << kind;
    EXPECT_EQ(actual.Library, expected.Library) << kind;
}

TEST(SystemTraitsTest, EverySystemHoldsItsValues) {
    // The counts must be equal first; otherwise the loop below could index past the end of
    // AllSystems.
    ASSERT_EQ(AllSystems().size(), Expected().size());
    for (size_t i = 0; i < Expected().size(); ++i) {
        const TExpected& e = Expected()[i];
        SCOPED_TRACE(e.name);
        const TSystemTraits& s = AllSystems()[i];
        EXPECT_EQ(s.Name, e.name);
        EXPECT_EQ(s.Family, e.family);
        EXPECT_EQ(s.ProcessorChar, e.processor);
        EXPECT_EQ(s.CompilerSwitches, e.switches);
        EXPECT_EQ(s.CompiledByVersion4(), e.version4);
        EXPECT_EQ(s.SystemInclude, e.systemInclude);
        EXPECT_EQ(s.CycleNs, e.cycle);
        EXPECT_EQ(s.SingleEndedSetting, e.seDiff);
        ExpectFiles(s.AnalogIn, e.analogIn, "EAN");
        ExpectFiles(s.AnalogOut, e.analogOut, "SAN");
        ExpectFiles(s.DigitalIn, e.digitalIn, "ENUM");
        ExpectFiles(s.DigitalOut, e.digitalOut, "SNUM");
        EXPECT_EQ(s.DigitalSetup, e.digitalSetup);
        EXPECT_EQ(s.LastDigitalInput, e.lastDigitalInput);
        EXPECT_EQ(s.FirstDigitalOutput, e.firstDigitalOutput);
        EXPECT_EQ(s.SerialInclude, e.serialInclude);
        EXPECT_EQ(s.BootFile, e.bootFile);
        EXPECT_EQ(s.CalibrationProcess, e.calibration);
        // Both lookups must return the address of the same entry, so the traits for a system exist
        // in one place.
        EXPECT_EQ(FindSystem(e.name), &s);
        EXPECT_EQ(&SystemTraits(e.name), &s);
    }
}

TEST(SystemTraitsTest, VersionFourCompilesWithTheSwitchesOfTheAdwinPro) {
    // These switches are the ones the ADWINPRO row holds, and it is the only row whose version4
    // value is true.
    EXPECT_STREQ(kVersion4CompilerSwitches, "/SP /P9 /PN");
}

TEST(SystemTraitsTest, TheListIsTheDialogsOrder) {
    EXPECT_EQ(SystemNames(), (std::vector<std::string>{"ADWINGOLD", "ADWINGOLD II", "ADWINPRO", "ADWINPRO II",
                                                       "ADWINPRO II Old Cards"}));
}

TEST(SystemTraitsTest, TheDefaultIsTheAdwinPro) {
    EXPECT_EQ(DefaultSystem().Name, "ADWINPRO");
    EXPECT_EQ(&DefaultSystem(), FindSystem("ADWINPRO"));
}

TEST(SystemTraitsTest, TheCalibrationProcessTakesTheProcessorCharacterAndTheProcessNumber) {
    // The application directory + "calibration.t" + "9" + "1".
    EXPECT_EQ(CalibrationProcessPath(SystemTraits("ADWINPRO"), "/opt/pexaro/", 1), "/opt/pexaro/calibration.t91");
    EXPECT_EQ(CalibrationProcessPath(SystemTraits("ADWINPRO II Old Cards"), "/app/", 3),
              "/app/calibrationPro2OldCards.tB3");
}

class UnknownSystemTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnknownSystemTest, IsNotFoundAndIsRefusedInFrench) {
    EXPECT_EQ(FindSystem(GetParam()), nullptr);
    try {
        SystemTraits(GetParam());
        FAIL() << "no exception";
    } catch (const EPexaro& e) {
        // The message names the unknown system and lists all five known names in the order of the
        // list.
        EXPECT_EQ(std::string(e.what()), std::string("Le système \"") + GetParam() +
                                             "\" n'est pas reconnu (ADWINGOLD, ADWINGOLD II, ADWINPRO, ADWINPRO II "
                                             "ou ADWINPRO II Old Cards).");
    }
}

// Lookup is exact: a different case, a leading space, an extra suffix or an empty name are all
// refused.
INSTANTIATE_TEST_SUITE_P(Names, UnknownSystemTest,
                         ::testing::Values("ADWINLIGHT", "adwinpro", "ADWINPRO III", "ADWINPRO II OLD CARDS",
                                           " ADWINPRO", ""));

}  // namespace
}  // namespace pexaro
