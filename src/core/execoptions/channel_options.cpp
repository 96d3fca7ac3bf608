/*
 * Manages which channels a trial type records and visualises, and their transfer buffer sizes.
 * AvailableChannels gathers the outputs of Transfert and Stimulus instances in every nested block,
 * sorts them ignoring case and drops duplicates that differ only in case. Each addition goes
 * through CheckAvailable against that list. ApplyBufferSize writes the size into the matching
 * channel elements of the root, rebuilds the channel table and has the trial types regenerate
 * through ReplaceChannel. CopyConfiguration copies display flags, channel lists and graphs between
 * trial types, blanking any name the target does not offer.
 */
#include "core/execoptions/channel_options.h"

#include <algorithm>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/strings.h"
#include "core/model/channel_info.h"

namespace pexaro {

namespace {

void CollectAvailable(TXMLBLOCTypeList blocks, std::vector<std::string>& names) {
    for (TXMLBLOCType block : blocks) {
        for (TXMLFONCTIONType f : block.FONCTION())
            if (f.FICHIER() == "Transfert" || f.GENRE() == "S")
                for (TXMLBindingType output : f.SORTIE())
                    if (!output.NOM().empty()) names.push_back(output.NOM());
        // Nested blocks are visited after the block's own functions, to any depth.
        CollectAvailable(block.BLOC(), names);
    }
}

bool LessNoCase(const std::string& a, const std::string& b) {
    const std::string ua = UpperCaseAscii(a), ub = UpperCaseAscii(b);
    // Compares upper-cased text first and breaks ties exactly, so "GAIN" sorts before "gain" and
    // only identical strings compare equal.
    return ua != ub ? ua < ub : a < b;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool ContainsNoCase(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&name](const std::string& n) { return SameTextAscii(n, name); });
}

std::vector<std::string> Names(TXMLListeCanauxEnregVisuTypeList list) {
    std::vector<std::string> names;
    for (TXMLListeCanauxEnregVisuType e : list) names.push_back(e.NOMCANAL());
    return names;
}

void CheckAvailable(TXMLSTType trialType, const std::vector<std::string>& channels) {
    const std::vector<std::string> available = AvailableChannels(trialType);
    for (const std::string& c : channels)
        if (!Contains(available, c))
            throw EPexaro("Le canal \"" + c + "\" n'est pas transféré au PC par la séquence type \"" +
                          trialType.NOM() + "\" : il ne peut être ni enregistré ni visualisé.");
}

void AddTo(TXMLListeCanauxEnregVisuTypeList list, const std::vector<std::string>& channels) {
    std::vector<std::string> present = Names(list);
    for (const std::string& c : channels) {
        // Names already listed are skipped, and a name repeated in channels is added once, because
        // present grows as names are added.
        if (Contains(present, c)) continue;
        list.Add().SetNOMCANAL(c);
        present.push_back(c);
    }
}

void RemoveFrom(TXMLListeCanauxEnregVisuTypeList list, const std::vector<std::string>& channels) {
    // Elements are collected first and removed afterwards, so the list is not changed while it is
    // being iterated.
    std::vector<TXMLListeCanauxEnregVisuType> gone;
    for (TXMLListeCanauxEnregVisuType e : list)
        if (Contains(channels, e.NOMCANAL())) gone.push_back(e);
    for (const auto& e : gone) list.Remove(e);
}

// Every channel element carries a name and a buffer size; internal ones a size.
class TBufferedChannel : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_ACCESSORS(Text, NOM)
    PEXARO_ACCESSORS(Int, TAILLETAMPON)
};

bool NamesInternal(TXMLCANINTType c, const std::string& name) {
    const std::string nom = c.NOM();
    if (nom == name) return true;
    const int size = c.TAILLE();
    // A channel of size 2 or more also answers to its elements: with NOM "X" and TAILLE 3, "X[2]"
    // matches while "X[0]" and "X[4]" do not.
    if (size < 2 || !StartsWith(name, nom + "[")) return false;
    for (int k = 1; k <= size; ++k)
        if (name == nom + "[" + IntToStr(k) + "]") return true;
    return false;
}

}  // namespace

std::vector<std::string> AvailableChannels(TXMLSTType trialType) {
    std::vector<std::string> names;
    CollectAvailable(trialType.BLOC(), names);
    std::stable_sort(names.begin(), names.end(), LessNoCase);
    std::vector<std::string> unique;
    for (const std::string& n : names)
        if (unique.empty() || !SameTextAscii(unique.back(), n)) unique.push_back(n);
    return unique;
}

std::vector<std::string> RecordedChannels(TXMLSTType trialType) { return Names(trialType.LISTECANAUXENREG()); }
std::vector<std::string> VisualisedChannels(TXMLSTType trialType) { return Names(trialType.LISTECANAUXVISU()); }

std::vector<TChannelOption> ChannelOptions(TXMLSTType trialType, const TInfoCanaux& info) {
    const std::vector<std::string> recorded = RecordedChannels(trialType);
    const std::vector<std::string> visualised = VisualisedChannels(trialType);
    std::vector<TChannelOption> rows;
    for (const std::string& name : AvailableChannels(trialType)) {
        TChannelOption row;
        row.Name = name;
        const int r = info.IndexOfName(name);
        // A name missing from the channel table keeps the row's default buffer size.
        if (r >= 0) row.BufferSize = info.BufferSize[static_cast<size_t>(r)];
        row.Recorded = Contains(recorded, name);
        row.Visualised = Contains(visualised, name);
        rows.push_back(row);
    }
    return rows;
}

int ParseBufferSize(const std::string& text) {
    const int size = StrToInt(text);
    // Zero and negative sizes are refused with a French message.
    if (size < 1)
        throw EPexaro("La taille du tampon de transfert (" + Trim(text) +
                      ") doit être un nombre entier strictement positif.");
    return size;
}

void AddRecorded(TXMLSTType trialType, const std::vector<std::string>& channels) {
    CheckAvailable(trialType, channels);
    AddTo(trialType.LISTECANAUXENREG(), channels);
}

void AddVisualised(TXMLSTType trialType, const std::vector<std::string>& channels) {
    CheckAvailable(trialType, channels);
    AddTo(trialType.LISTECANAUXVISU(), channels);
}

void ApplyChannelOptions(TXMLROOTType root, TXMLSTType trialType, const std::vector<std::string>& channels,
                         const std::optional<std::string>& bufferSize, bool record, bool visualise,
                         const TOptionsContext& context) {
    // Parsing here only validates the size, so a bad size throws before the channel check and
    // before any change.
    if (bufferSize) ParseBufferSize(*bufferSize);
    CheckAvailable(trialType, channels);
    if (bufferSize) ApplyBufferSize(root, channels, *bufferSize, context);
    if (record)
        AddTo(trialType.LISTECANAUXENREG(), channels);
    else
        RemoveFrom(trialType.LISTECANAUXENREG(), channels);
    if (visualise)
        AddTo(trialType.LISTECANAUXVISU(), channels);
    else
        RemoveFrom(trialType.LISTECANAUXVISU(), channels);
}

void ApplyBufferSize(TXMLROOTType root, const std::vector<std::string>& channels, const std::string& bufferSize,
                     const TOptionsContext& context) {
    const int size = ParseBufferSize(bufferSize);
    const TInfoCanaux before = root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    std::vector<std::string> changed;
    for (const std::string& name : channels) {
        const int row = before.IndexOfName(name);
        // Channels missing from the table, and serial channels, are skipped and are not counted as
        // changed.
        if (row < 0 || before.IsSerial[static_cast<size_t>(row)] == "1") continue;
        // Each of the four tags is searched, and within each tag only the first element with that
        // name is updated.
        for (const char* tag : {"EAN", "SAN", "ENUM", "SNUM"}) {
            for (TBufferedChannel c : TXMLNodeList<TBufferedChannel>(root.Node(), tag, root.Document())) {
                if (c.NOM() != name) continue;
                c.SetTAILLETAMPON(size);
                break;
            }
        }
        // Only the first internal channel matching the name, directly or by one of its elements,
        // gets the size.
        for (TXMLCANINTType c : root.CANINT()) {
            if (!NamesInternal(c, name)) continue;
            c.SetTAILLETAMPON(size);
            break;
        }
        changed.push_back(name);
    }
    // Nothing changed means there is nothing to regenerate.
    if (changed.empty()) return;
    // The instances that use the channels follow their new size.
    const TInfoCanaux after = root.BuildChannelInfo(context.NbProcess, context.NumProcess);
    // Replacing a channel with itself, using the rebuilt table, makes the instances pick up the
    // new size.
    for (const std::string& name : changed) root.ST().ReplaceChannel(name, name, after, "", context.Expander);
}

void SetFullScreen(TXMLSTType trialType, bool on) { trialType.SetFULLSCREEN(on ? 1 : 0); }
void SetStatusBar(TXMLSTType trialType, bool on) { trialType.SetSTATUSBAR(on ? 1 : 0); }
bool FullScreen(TXMLSTType trialType) { return trialType.FULLSCREEN() == 1; }
bool StatusBar(TXMLSTType trialType) { return trialType.STATUSBAR() == 1; }

void CopyConfiguration(TXMLSTType source, TXMLSTType target) {
    // Copying onto itself would clear the lists before reading them, so that case returns at once.
    if (source == target) return;
    target.SetFULLSCREEN(source.FULLSCREEN());
    target.SetSTATUSBAR(source.STATUSBAR());

    // Availability is judged on the target, since its channels are what the copied names must
    // exist in.
    const std::vector<std::string> available = AvailableChannels(target);
    auto copyList = [&available](TXMLListeCanauxEnregVisuTypeList from, TXMLListeCanauxEnregVisuTypeList to) {
        to.Clear();
        for (TXMLListeCanauxEnregVisuType e : from)
            if (ContainsNoCase(available, e.NOMCANAL())) to.Add().SetNOMCANAL(e.NOMCANAL());
    };
    copyList(source.LISTECANAUXENREG(), target.LISTECANAUXENREG());
    copyList(source.LISTECANAUXVISU(), target.LISTECANAUXVISU());

    // The target's graphs are replaced wholesale by copies of the source's.
    target.GRAPHES().Clear();
    for (TXMLListeGraphesType graph : source.GRAPHES()) {
        TXMLListeGraphesType copy = target.GRAPHES().AddCopy(graph);
        for (TXMLListeCourbesType curve : copy.COURBES()) {
            auto kept = [&available](const std::string& name) {
                // "temps" and "fréquence" are always kept as axis names. Any other name the target
                // does not offer is blanked.
                return name == "temps" || name == "fréquence" || ContainsNoCase(available, name);
            };
            if (!kept(curve.NOMCANALORDO())) curve.SetNOMCANALORDO("");
            if (!kept(curve.NOMCANALABSC())) curve.SetNOMCANALABSC("");
        }
    }
}

}  // namespace pexaro
