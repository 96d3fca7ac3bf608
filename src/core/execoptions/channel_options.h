#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

class TInstanceExpander;

// What an edit of the options needs besides the document: the process slot for the
// channel information table, and what regenerates the instances that use a channel
// whose buffer size changed.
struct TOptionsContext {
    int NbProcess = 1;
    int NumProcess = 1;
    const TInstanceExpander* Expander = nullptr;
};

// The channels a trial type can record or show: the non-empty outputs of its
// "Transfert" instances (all blocks, nested ones included) and its stimulus
// outputs, sorted without regard to case, each once.
std::vector<std::string> AvailableChannels(TXMLSTType trialType);

// One row of the channel grid: an available channel with its transfer buffer size
// (from the channel information table, empty when the table has no such channel)
// and whether the trial type records and shows it.
struct TChannelOption {
    std::string Name;
    std::string BufferSize;
    bool Recorded = false;
    bool Visualised = false;

    bool operator==(const TChannelOption& o) const {
        return Name == o.Name && BufferSize == o.BufferSize && Recorded == o.Recorded && Visualised == o.Visualised;
    }
};
std::vector<TChannelOption> ChannelOptions(TXMLSTType trialType, const TInfoCanaux& info);

// The names in the recorded and visualised lists, in list order; entries for
// channels that are not available are kept in the document and listed here too.
std::vector<std::string> RecordedChannels(TXMLSTType trialType);
std::vector<std::string> VisualisedChannels(TXMLSTType trialType);

// The checked buffer size: a whole number of at least 1. Throws the French message
// otherwise ("'x' n'est pas une valeur entière correcte" for what is not a whole number).
int ParseBufferSize(const std::string& text);

// Adds the channels to the recorded list ("Enregistrer") or the visualised list
// ("Visualiser"): one entry per channel, those already there stay as they are.
// Every channel must be available in the trial type, else nothing changes and the
// French refusal names it.
void AddRecorded(TXMLSTType trialType, const std::vector<std::string>& channels);
void AddVisualised(TXMLSTType trialType, const std::vector<std::string>& channels);

// The options dialog's OK: the buffer size (text as typed; nothing given leaves it)
// goes to every channel, then each channel is recorded or not, shown or not. All is
// checked before anything is written: a wrong size or a channel that is not
// available changes nothing.
void ApplyChannelOptions(TXMLROOTType root, TXMLSTType trialType, const std::vector<std::string>& channels,
                         const std::optional<std::string>& bufferSize, bool record, bool visualise,
                         const TOptionsContext& context);

// Sets the transfer buffer size of channels ("Appliquer 1000", ...), a property of
// the channel and so the same in every trial type: in the first channel of each
// kind that carries the name (an internal array also by its elements' names),
// serial streams left as they are; then every instance that uses the channel is
// regenerated. The size is checked first.
void ApplyBufferSize(TXMLROOTType root, const std::vector<std::string>& channels, const std::string& bufferSize,
                     const TOptionsContext& context);

// The run display's flags of a trial type.
void SetFullScreen(TXMLSTType trialType, bool on);
void SetStatusBar(TXMLSTType trialType, bool on);
bool FullScreen(TXMLSTType trialType);
bool StatusBar(TXMLSTType trialType);

// "Appliquer cette configuration à ...": the target takes the source's flags,
// recorded and visualised lists and graphs with their curves; what the target does
// not transfer is dropped from its lists, and curve ends it does not transfer
// (other than "temps" and "fréquence") become empty.
void CopyConfiguration(TXMLSTType source, TXMLSTType target);

}  // namespace pexaro
