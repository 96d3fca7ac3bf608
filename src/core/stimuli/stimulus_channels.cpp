/*
 * Picks the rows of the channel table that may carry a stimulus and turns each into a name, a
 * frequency and a kind; also finds whether another trial type uses a stimulus file, and turns a
 * stimulus file name into a path on disk. IsCandidate is the one filter used by the list, the
 * single lookup and the kind update, so all three accept the same channels.
 */
#include "core/stimuli/stimulus_channels.h"

#include <cstring>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"

namespace pexaro {

namespace {

// r must be a valid row index: callers pass 0..Count()-1, or an IndexOfName result already checked
// to be non-negative.
bool IsCandidate(const TInfoCanaux& info, int r) {
    const size_t i = static_cast<size_t>(r);
    return info.Direction[i] == "out" ||
           (info.Direction[i] == "canint" && info.InternalKind[i] == "PUR" && info.IsArray[i] == "0");
}

std::string KindOf(const TInfoCanaux& info, size_t i) {
    // The value type wins over the direction, so an "out" row of type "int" gives "num". Because
    // only candidates reach this, the last branch always means "canint".
    if (info.ValueType[i] == "int") return "num";
    return info.Direction[i] == "out" ? "ana" : "canint";
}

TStimulusChannel Row(const TInfoCanaux& info, int feg, size_t i) {
    TStimulusChannel c;
    c.Name = info.Name[i];
    int divisor = 1;
    // A divisor that does not parse, or is zero or negative, counts as 1, so the division below
    // never divides by zero.
    if (!TryStrToInt(info.Divisor[i], divisor) || divisor <= 0) divisor = 1;
    // For example, FEG 1000 with divisor "3" gives 333.33…, and with divisor "x" gives 1000.
    c.Frequency = static_cast<double>(feg) / static_cast<double>(divisor);
    c.Kind = KindOf(info, i);
    return c;
}

// Searches recursively into BLOC children only. A FONCTION matches when GENRE is "S" and FICHIER
// equals file exactly, case included. Other elements are skipped without being searched.
bool HoldsFile(pugi::xml_node node, const std::string& file) {
    for (pugi::xml_node child : node.children()) {
        if (std::strcmp(child.name(), "FONCTION") == 0) {
            if (std::strcmp(child.attribute("GENRE").value(), "S") == 0 && file == child.attribute("FICHIER").value())
                return true;
        } else if (std::strcmp(child.name(), "BLOC") == 0 && HoldsFile(child, file)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// feg is not checked here, so feg 0 yields rows with frequency 0. StimulusChannel rejects that
// case.
std::vector<TStimulusChannel> StimulusChannels(const TInfoCanaux& info, int feg) {
    std::vector<TStimulusChannel> channels;
    for (int r = 0; r < info.Count(); ++r)
        if (IsCandidate(info, r)) channels.push_back(Row(info, feg, static_cast<size_t>(r)));
    return channels;
}

TStimulusChannel StimulusChannel(const TInfoCanaux& info, int feg, const std::string& name) {
    const int r = info.IndexOfName(name);
    // The checks run in this order, so an unknown name is reported as unknown even when the FEG is
    // also wrong.
    if (r < 0) throw EPexaro("Le canal \"" + name + "\" n'existe pas dans le protocole.");
    if (!IsCandidate(info, r))
        throw EPexaro("Le canal \"" + name +
                      "\" ne peut pas porter de stimulus : seules les sorties et les canaux internes simples le "
                      "peuvent.");
    if (feg <= 0) throw EPexaro("La FEG du protocole (" + IntToStr(feg) + " Hz) n'est pas positive.");
    return Row(info, feg, static_cast<size_t>(r));
}

void SetStimulusKinds(TStimuli& set, const TInfoCanaux& info) {
    for (size_t k = 0; k < set.Count(); ++k) {
        const int r = info.IndexOfName(set.Item(k).Name);
        // A stimulus whose channel is unknown or not a candidate keeps its Kind as it was.
        if (r >= 0 && IsCandidate(info, r)) set.Item(k).Kind = KindOf(info, static_cast<size_t>(r));
    }
}

bool StimulusFileUsedElsewhere(TXMLROOTType root, int exceptTrialType, const std::string& file) {
    int i = 0;
    for (TXMLSTType st : root.ST()) {
        // The index counts every ST in document order. With exceptTrialType -1 nothing is skipped.
        if (i++ != exceptTrialType && HoldsFile(st.Node(), file)) return true;
    }
    return false;
}

std::string StimulusPathOnDisk(const std::string& file, const std::string& experimentDir) {
    // An empty name and a path starting with '/' are returned as they are. Any other name is
    // placed after the experiment directory.
    if (file.empty() || file[0] == '/') return file;
    return IncludeTrailingSlash(experimentDir) + file;
}

}  // namespace pexaro
