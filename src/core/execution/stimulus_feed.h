#pragma once

#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

namespace adwin {
class TVirtualAdwin;
}

// A stimulus the PC hands to a running program: the values of one output
// channel's stimulus go into that channel's FIFO, from which the program takes
// one value at each of the channel's steps (an empty FIFO leaves the output as
// it is, and the program counts it).
struct TStimulusFeed {
    std::string Channel;
    int Data = 0;  // DATA_n of the channel
    std::vector<float> Values;
    size_t Next = 0;  // the first value not yet handed over
};

// The feeds of a trial type's Stimulus instances (every block), from their .dat
// files. A missing or unreadable file refuses the trial (EPexaro, French); an
// output the file has no stimulus for is said in `notes` and left out.
std::vector<TStimulusFeed> StimulusFeeds(TXMLSTType trialType, const TInfoCanaux& info, std::vector<std::string>& notes);

// Tops every stimulus FIFO up with the next values, as far as it has room.
void FeedStimuli(std::vector<TStimulusFeed>& feeds, adwin::TVirtualAdwin& machine);

}  // namespace pexaro
