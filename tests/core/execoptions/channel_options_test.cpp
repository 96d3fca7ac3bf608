/*
 * Tests the channel options of the trial types in experience.dcm: which channels a trial type can
 * offer, the grid rows with buffer sizes and marks, the recorded and visualised lists, the buffer
 * size check and where it is stored, the full-screen and status bar flags, and copying one trial
 * type's configuration to another. Each test starts from the data file as loaded in SetUp, and
 * ExpectRefused checks the exact message thrown.
 */
#include "core/execoptions/channel_options.h"

#include <gtest/gtest.h>

#include "core/base/error.h"
#include "core/model/channel_info.h"
#include "execoptions_fixture.h"

namespace pexaro {
namespace {

using Names = std::vector<std::string>;

class ChannelOptionsTest : public test::ExecOptionsTest {
protected:
    void SetUp() override { LoadFile(test::DataFile("experience.dcm")); }
    // The grid takes its buffer sizes from this channel information, so it is rebuilt each time to
    // reflect the latest edits.
    TInfoCanaux Info() { return Root().BuildChannelInfo(1, 1); }
};

TEST_F(ChannelOptionsTest, AvailableChannelsAreTransfersAndStimulusOutputsSortedWithoutCase) {
    // The order ignores case: EMG, Force, Position.
    EXPECT_EQ(AvailableChannels(ST(0)), (Names{"EMG", "Force", "Position"}));
    EXPECT_EQ(AvailableChannels(ST(1)), (Names{"Moteur"}));
}

TEST_F(ChannelOptionsTest, TheGridShowsSizesAndMarks) {
    const std::vector<TChannelOption> rows = ChannelOptions(ST(0), Info());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Name, "EMG");
    EXPECT_EQ(rows[0].BufferSize, "2000");
    EXPECT_TRUE(rows[0].Recorded);
    EXPECT_FALSE(rows[0].Visualised);
    EXPECT_TRUE(rows[1].Visualised);
    // Perturbation records Force, which it does not transfer: kept, not shown.
    const std::vector<TChannelOption> perturbation = ChannelOptions(ST(1), Info());
    ASSERT_EQ(perturbation.size(), 1u);
    EXPECT_EQ(perturbation[0].Name, "Moteur");
    EXPECT_EQ(RecordedChannels(ST(1)), (Names{"Force", "Moteur"}));
}

TEST_F(ChannelOptionsTest, RecordingTwiceLeavesOneEntry) {
    // Force is already recorded, so it is not added again, and EMG goes to the end. The duplicate
    // EMG given to AddVisualised collapses too.
    AddRecorded(ST(0), {"Force", "EMG"});
    EXPECT_EQ(RecordedChannels(ST(0)), (Names{"Force", "Position", "EMG"}));
    AddVisualised(ST(0), {"EMG", "Force", "EMG"});
    EXPECT_EQ(VisualisedChannels(ST(0)), (Names{"Force", "EMG"}));
}

TEST_F(ChannelOptionsTest, AChannelTheTrialTypeDoesNotTransferIsRefused) {
    ExpectRefused([&] { AddRecorded(ST(1), {"Moteur", "Position"}); },
                  "Le canal \"Position\" n'est pas transféré au PC par la séquence type \"Perturbation\" : il ne peut "
                  "être ni enregistré ni visualisé.");
}

TEST_F(ChannelOptionsTest, ABufferSizeThatIsNotAPositiveWholeNumberIsRefused) {
    // Text that is not a whole number fails its conversion first. Zero and negatives fail the
    // positivity check. An empty size from the dialog fails the conversion.
    ExpectRefused([&] { ApplyBufferSize(Root(), {"Force"}, "abc", {}); }, "'abc' n'est pas une valeur entière correcte");
    ExpectRefused([&] { ApplyBufferSize(Root(), {"Force"}, "1000.5", {}); },
                  "'1000.5' n'est pas une valeur entière correcte");
    ExpectRefused([&] { ApplyBufferSize(Root(), {"Force"}, "0", {}); },
                  "La taille du tampon de transfert (0) doit être un nombre entier strictement positif.");
    ExpectRefused([&] { ApplyBufferSize(Root(), {"Force"}, "-5", {}); },
                  "La taille du tampon de transfert (-5) doit être un nombre entier strictement positif.");
    ExpectRefused([&] { ApplyChannelOptions(Root(), ST(0), {"Force"}, std::string(""), false, false, {}); },
                  "'' n'est pas une valeur entière correcte");
}

TEST_F(ChannelOptionsTest, ABufferSizeBelongsToTheChannelInEveryTrialType) {
    // Force is found among the EAN channels and Moteur among the SAN channels. Both trial types'
    // grids then show the new size.
    ApplyBufferSize(Root(), {"Force", "Moteur"}, "5000", {});
    EXPECT_EQ(Root().EAN().Items(0).TAILLETAMPON(), 5000);
    EXPECT_EQ(Root().SAN().Items(0).TAILLETAMPON(), 5000);
    EXPECT_EQ(ChannelOptions(ST(1), Info())[0].BufferSize, "5000");
    EXPECT_EQ(ChannelOptions(ST(0), Info())[1].BufferSize, "5000");
    // An element of an internal array sets the array's size.
    ApplyBufferSize(Root(), {"Moyennes[2]"}, "300", {});
    EXPECT_EQ(Root().CANINT().Items(1).TAILLETAMPON(), 300);
    // A name no channel has changes nothing.
    ApplyBufferSize(Root(), {"Inconnu"}, "300", {});
    EXPECT_EQ(Root().EAN().Items(1).TAILLETAMPON(), 1000);
}

TEST_F(ChannelOptionsTest, TheOptionsDialogSetsSizeAndMarksTogether) {
    // Recorded set to false removes Force and Position and leaves EMG. Visualised set to true
    // gives exactly these two. The size reaches both channels.
    ApplyChannelOptions(Root(), ST(0), {"Force", "Position"}, std::string("4000"), false, true, {});
    EXPECT_EQ(RecordedChannels(ST(0)), (Names{"EMG"}));
    EXPECT_EQ(VisualisedChannels(ST(0)), (Names{"Force", "Position"}));
    EXPECT_EQ(Root().EAN().Items(0).TAILLETAMPON(), 4000);
    EXPECT_EQ(Root().EAN().Items(1).TAILLETAMPON(), 4000);
}

TEST_F(ChannelOptionsTest, FlagsAreWrittenAtOnce) {
    SetFullScreen(ST(0), true);
    SetStatusBar(ST(0), false);
    EXPECT_EQ(ST(0).FULLSCREEN(), 1);
    EXPECT_EQ(ST(0).STATUSBAR(), 0);
    EXPECT_TRUE(FullScreen(ST(0)));
    EXPECT_FALSE(StatusBar(ST(0)));
}

// Perturbation transfers only Moteur: copying Repos's configuration to it drops
// Force, Position and EMG from its lists and empties the curve ends it lacks.
TEST_F(ChannelOptionsTest, CopyingToATrialTypeDropsWhatItDoesNotTransfer) {
    // The flags are copied as they are. The lists keep only channels Perturbation transfers, which
    // here leaves none. The graph keeps its time of 5, and its Force ordinate is emptied while
    // "temps" stays.
    SetFullScreen(ST(0), true);
    AddVisualised(ST(0), {"EMG"});
    CopyConfiguration(ST(0), ST(1));
    EXPECT_EQ(ST(1).FULLSCREEN(), 1);
    EXPECT_EQ(ST(1).STATUSBAR(), 1);
    EXPECT_TRUE(RecordedChannels(ST(1)).empty());
    EXPECT_TRUE(VisualisedChannels(ST(1)).empty());
    ASSERT_EQ(ST(1).GRAPHES().Count(), 1);
    TXMLListeGraphesType graph = ST(1).GRAPHES().Items(0);
    EXPECT_DOUBLE_EQ(graph.TEMPSVISU(), 5);
    ASSERT_EQ(graph.COURBES().Count(), 1);
    EXPECT_EQ(graph.COURBES().Items(0).NOMCANALORDO(), "");
    EXPECT_EQ(graph.COURBES().Items(0).NOMCANALABSC(), "temps");
    // The source is as it was.
    EXPECT_EQ(ST(0).GRAPHES().Items(0).COURBES().Items(0).NOMCANALORDO(), "Force");

    // The other way, what both transfer stays.
    AddRecorded(ST(1), {"Moteur"});
    // Moteur is not among Repos's channels, so the recorded list copied back comes out empty, but
    // the flag still follows.
    CopyConfiguration(ST(1), ST(0));
    EXPECT_TRUE(RecordedChannels(ST(0)).empty());
    EXPECT_EQ(ST(0).FULLSCREEN(), 1);
}

}  // namespace
}  // namespace pexaro
