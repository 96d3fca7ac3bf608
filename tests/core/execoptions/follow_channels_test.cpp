// The options follow the channel table: a channel renamed on the hardware page is
// renamed in the recorded and visualised lists and in the curves, a deleted one
// leaves them, as in the trial types' blocks.
#include <gtest/gtest.h>

#include "core/execoptions/channel_options.h"
#include "core/execoptions/graphs.h"
#include "core/base/error.h"
#include "core/hardware/channel_edit.h"
#include "execoptions_fixture.h"

namespace pexaro {
namespace {

using Names = std::vector<std::string>;

class FollowChannelsTest : public test::ExecOptionsTest {
protected:
    void SetUp() override {
        LoadFile(test::DataFile("experience.dcm"));
        TXMLSTType repos = ST(0);
        repos.GRAPHES().Clear();
        AddVisualised(repos, {"Position", "EMG"});
        TGraphFields xy;
        xy.Genre = "Y=f(X)";
        AddGraph(repos, TGraphFields());
        AddGraph(repos, xy);
        AddCurve(repos, 0, {"Force", "temps", 255});
        AddCurve(repos, 1, {"Position", "EMG", 32768});
    }
    TChannelFields Fields(int index) { return ReadChannelFields(Root(), TChannelKind::EAN, index, TNumberFormat()); }
    TChannelContext Context() { return TChannelContext{1, 1, nullptr, "ADWINPRO", TNumberFormat()}; }
};

TEST_F(FollowChannelsTest, ARenamedChannelIsRenamedInTheOptions) {
    TChannelFields force = Fields(0);
    force.Nom = "Effort";
    ModifyChannel(Root(), TChannelKind::EAN, 0, force, Context());
    TChannelFields emg = Fields(2);
    emg.Nom = "EMG_biceps";
    ModifyChannel(Root(), TChannelKind::EAN, 2, emg, Context());

    EXPECT_EQ(RecordedChannels(ST(0)), (Names{"Effort", "Position", "EMG_biceps"}));
    EXPECT_EQ(VisualisedChannels(ST(0)), (Names{"Effort", "Position", "EMG_biceps"}));
    EXPECT_EQ(ReadCurves(ST(0), 0)[0].Ordinate, "Effort");
    EXPECT_EQ(ReadCurves(ST(0), 1)[0].Abscissa, "EMG_biceps");
    // The trial type still transfers them, under their new names.
    EXPECT_EQ(AvailableChannels(ST(0)), (Names{"Effort", "EMG_biceps", "Position"}));
    EXPECT_EQ(ChannelOptions(ST(0), Root().BuildChannelInfo(1, 1))[1].BufferSize, "2000");
    // Perturbation recorded Force without transferring it: the entry follows too.
    EXPECT_EQ(RecordedChannels(ST(1)), (Names{"Effort", "Moteur"}));
}

TEST_F(FollowChannelsTest, ADeletedChannelLeavesTheOptions) {
    DeleteChannel(Root(), TChannelKind::EAN, 1, Context());  // Position
    EXPECT_EQ(RecordedChannels(ST(0)), (Names{"Force", "EMG"}));
    EXPECT_EQ(VisualisedChannels(ST(0)), (Names{"Force", "EMG"}));
    EXPECT_TRUE(ReadCurves(ST(0), 1).empty());
    EXPECT_EQ(ReadCurves(ST(0), 0).size(), 1u);
    EXPECT_EQ(AvailableChannels(ST(0)), (Names{"EMG", "Force"}));
}

TEST_F(FollowChannelsTest, ADeletedStimulusChannelIsRefusedAndTheOptionsStay) {
    EXPECT_THROW(DeleteChannel(Root(), TChannelKind::SAN, 0, Context()), EPexaro);  // Moteur drives a stimulus
    EXPECT_EQ(RecordedChannels(ST(1)), (Names{"Force", "Moteur"}));
}

}  // namespace
}  // namespace pexaro
