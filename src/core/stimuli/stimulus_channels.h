#pragma once

#include <string>
#include <vector>

#include "core/model/channel_info.h"
#include "core/model/root.h"
#include "core/stimuli/stimuli.h"

namespace pexaro {

// The channels a stimulus may drive: rows of the table whose direction
// is "out", or "canint" for a plain internal channel that is no array; table order.
struct TStimulusChannel {
    std::string Name;
    double Frequency = 0;  // FEG / Divisor, a real division
    std::string Kind;      // "num", "ana" or "canint"
};
std::vector<TStimulusChannel> StimulusChannels(const TInfoCanaux& info, int feg);
// The candidate of that name; throws the French reason when the channel does not
// exist or cannot carry a stimulus.
TStimulusChannel StimulusChannel(const TInfoCanaux& info, int feg, const std::string& name);

// Sets the Kind of every stimulus of the set whose channel is a candidate.
void SetStimulusKinds(TStimuli& set, const TInfoCanaux& info);

// Whether a trial type other than `exceptTrialType` (index, -1 for none) holds a
// Stimulus instance whose FICHIER is exactly `file` (editor's "save as").
bool StimulusFileUsedElsewhere(TXMLROOTType root, int exceptTrialType, const std::string& file);

// A stimulus file named in a document, as a path on disk: relative paths are taken
// from the experiment directory (the document's).
std::string StimulusPathOnDisk(const std::string& file, const std::string& experimentDir);

}  // namespace pexaro
