#include "core/inspection/data_channel.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "support/workspace_test.h"
#include "support/file_name_format.h"

namespace pexaro {
namespace {

using test::Format;

TInfoCanaux Channels(std::vector<std::string> names) {
    TInfoCanaux info;
    info.Name = std::move(names);
    info.Divisor.assign(info.Name.size(), "1");
    return info;
}

TEST(ChannelOfFile, CutsTheNameAndLooksTheChannelUp) {
    const TFileNameFormat byDefault = TFileNameFormat::Default();
    const TFileNameFormat withTrialType = Format(true, false, true, true);
    const TFileNameFormat channelOnly = Format(false, false, false, false);
    const TInfoCanaux info = Channels({"X", "A_B", "Force"});
    TKnownNames known;
    known.Channels = info.Name;
    known.TrialTypes = {"Essai_long"};
    struct Case {
        const char* name;
        TFileNameFormat format;
        const TKnownNames* known;
        std::string channel;
        int row;
    };
    const Case cases[] = {
        {"X_S2_E13.sau", byDefault, nullptr, "X", 0},
        {"A_B_S2_E13.sau", byDefault, nullptr, "A_B", 1},  // "_" in a channel name: parts count from the end
        {"X_ST1_S2_E13.sau", withTrialType, nullptr, "X", 0},
        {"Force.sau", channelOnly, nullptr, "Force", 2},  // no part after the channel: the whole name
        {"Force_S1.SAU", channelOnly, nullptr, "Force_S1", -1},
        {"Y_S1_E1.sau", byDefault, nullptr, "Y", -1},  // a channel the table does not have
        {"X.sau", byDefault, nullptr, "", -1},         // fewer "_" than parts: no channel part
        {"_S1_E1.sau", byDefault, nullptr, "", -1},    // nothing before the first "_"
        {"X_S1_E1.txt", byDefault, nullptr, "", -1},
        // A trial type name with "_": the document's names cut it right, the bare
        // rule cannot.
        {"X_Essai_long_S1_E1.sau", withTrialType, &known, "X", 0},
        {"X_Essai_long_S1_E1.sau", withTrialType, nullptr, "X_Essai", -1},
        // A trial type renamed since the recording: the bare rule still finds X.
        {"X_Ancien_S1_E1.sau", withTrialType, &known, "X", 0},
    };
    for (const Case& c : cases) {
        const TFileChannel got = ChannelOfFile(c.name, c.format, info, c.known ? *c.known : TKnownNames());
        EXPECT_EQ(got.Channel, c.channel) << c.name;
        EXPECT_EQ(got.Row, c.row) << c.name;
    }
}

TEST(ChannelOfFile, TheStatusBarTextNamesTheUnknownChannel) {
    EXPECT_EQ(UnknownChannelMessage("Y_S1_E1.sau", {"Y", -1}), "le canal \"Y\" est inconnu !");
    EXPECT_EQ(UnknownChannelMessage("X.sau", {"", -1}), "le nom du fichier \"X.sau\" ne contient aucun nom de canal !");
}

TEST(InspectionFrequency, IsFegDividedByTheStepInIntegers) {
    struct Case {
        int feg;
        const char* divisor;
        int frequency;  // 0: refused
    };
    const Case cases[] = {
        {10000, "3", 3333}, {10000, "10", 1000}, {1000, "1", 1000}, {1000, "1000", 1},
        {10, "20", 0},  // step above FEG: no time base, not a division by zero later
        {1000, "0", 0},     {1000, "-2", 0},     {1000, "abc", 0},  {1000, "", 0},
    };
    for (const Case& c : cases) {
        if (c.frequency > 0) {
            EXPECT_EQ(InspectionFrequency(c.feg, "C", c.divisor), c.frequency) << c.feg << " / " << c.divisor;
        } else {
            EXPECT_THROW(InspectionFrequency(c.feg, "C", c.divisor), EPexaro) << c.feg << " / " << c.divisor;
        }
    }
}

class InspectionContextTest : public test::WorkspaceTest {};

TEST_F(InspectionContextTest, TheOpenDocumentGivesChannelAndFrequency) {
    OpenWorkspace(FreshSettings(), CopyExperience("exp.dcm"));
    const TInspectionContext context = ReadInspectionContext(Root(), 1, 1);
    EXPECT_EQ(context.Feg, 1000);
    // The document sets both session parts: read as the session number alone.
    EXPECT_TRUE(context.Format.TrialTypeName);
    EXPECT_FALSE(context.Format.SessionName);
    const TFileTimeBase position = TimeBaseOfFile("Position_Repos_S1_E2.sau", context);
    EXPECT_EQ(position.Channel, "Position");
    EXPECT_EQ(position.Frequency, 500);
    EXPECT_EQ(TimeBaseOfFile("Consigne_Perturbation_S2_E1.sau", context).Frequency, 250);
    try {
        TimeBaseOfFile("Inconnu_Repos_S1_E1.sau", context);
        FAIL() << "no error";
    } catch (const EPexaro& e) {
        EXPECT_EQ(std::string(e.what()), "le canal \"Inconnu\" est inconnu !");
    }
}

}  // namespace
}  // namespace pexaro
