/*
 * Gathers, for a trial type, the values of each stimulus output from its instance's stimulus file,
 * then hands them to the virtual machine's FIFOs in pieces as room frees up. StimulusFeeds runs
 * once per trial type and checks that every file exists. FeedStimuli can be called again and
 * again; each call resumes every feed at its Next, and a feed whose Next has reached the end is
 * left alone.
 */
#include "core/execution/stimulus_feed.h"

#include <algorithm>

#include "core/adwin/virtual_adwin.h"
#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/description/blocks.h"
#include "core/stimuli/stimuli.h"

namespace pexaro {

namespace {

void CollectStimulusInstances(TXMLBLOCTypeList blocks, std::vector<TXMLFONCTIONType>& out) {
    for (TXMLBLOCType block : blocks) {
        // Only functions of GENRE "S" count. Blocks are walked depth first, so a block's own
        // instances come before those of its nested blocks.
        for (TXMLFONCTIONType f : block.FONCTION())
            if (f.GENRE() == "S") out.push_back(f);
        CollectStimulusInstances(block.BLOC(), out);
    }
}

}  // namespace

std::vector<TStimulusFeed> StimulusFeeds(TXMLSTType trialType, const TInfoCanaux& info, std::vector<std::string>& notes) {
    std::vector<TXMLFONCTIONType> instances;
    CollectStimulusInstances(trialType.BLOC(), instances);
    std::vector<TStimulusFeed> feeds;
    for (const TXMLFONCTIONType& instance : instances) {
        const std::string file = StimulusFilePath(instance);
        if (!FileExists(file))
            throw EPexaro("Le fichier de stimuli \"" + file + "\" de l'instance \"" + instance.TITRE() +
                          "\" n'existe pas.");
        const TStimuli set(file);
        for (TXMLBindingType output : instance.SORTIE()) {
            const TStimulus* stimulus = set.FindStimulus(output.NOM());
            const int row = info.IndexOfName(output.NOM());
            // A missing stimulus or an unknown channel leaves that output out with a note; neither
            // one refuses the trial.
            if (stimulus == nullptr || row < 0) {
                notes.push_back("Le fichier de stimuli \"" + file + "\" n'a pas de stimulus pour la sortie \"" +
                                output.NOM() + "\" : elle garde sa valeur de départ.");
                continue;
            }
            TStimulusFeed feed;
            feed.Channel = output.NOM();
            // The channel's Index entry, read as an integer, is the FIFO number that FeedStimuli
            // writes to.
            feed.Data = StrToInt(info.Index[static_cast<size_t>(row)]);
            feed.Values.assign(stimulus->Values.begin(), stimulus->Values.end());
            feeds.push_back(std::move(feed));
        }
    }
    return feeds;
}

void FeedStimuli(std::vector<TStimulusFeed>& feeds, adwin::TVirtualAdwin& machine) {
    std::vector<float> chunk;
    for (TStimulusFeed& f : feeds) {
        if (f.Next >= f.Values.size()) continue;
        const long long room = machine.FifoFree(f.Data);
        // A full FIFO is skipped until a later call, not waited on.
        if (room <= 0) continue;
        // With 450 values, Next at 200 and room for 100, n is min(100, 250) = 100, so values 200
        // to 299 go out.
        const size_t n = std::min(static_cast<size_t>(room), f.Values.size() - f.Next);
        chunk.assign(f.Values.begin() + static_cast<std::ptrdiff_t>(f.Next),
                     f.Values.begin() + static_cast<std::ptrdiff_t>(f.Next + n));
        // Next advances only after a successful write, so a failed piece is sent again whole on
        // the next call.
        if (machine.WriteFifoFloat(f.Data, chunk)) f.Next += n;
    }
}

}  // namespace pexaro
