/*
 * Maps a recorded file's name to a channel of the open document and to the sampling frequency the
 * inspection plots it with. ReadInspectionContext reads FEG, the file name format, the channel
 * table and the known names once. TimeBaseOfFile then calls ChannelOfFile to cut the name and find
 * its row, and InspectionFrequency to divide FEG by that row's divisor text. Each failure becomes
 * an EPexaro carrying the French status bar text.
 */
#include "core/inspection/data_channel.h"

#include <set>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/model/organisation.h"
#include "core/model/trial_type.h"

namespace pexaro {

TFileChannel ChannelOfFile(const std::string& fileName, const TFileNameFormat& format, const TInfoCanaux& info,
                           const TKnownNames& known) {
    TFileChannel result;
    std::optional<TDataFileParts> parts;
    // The parse guided by known names runs only when the table has channels; when it fails, the
    // plain parse is the fallback.
    if (!known.Channels.empty()) parts = ParseDataFileName(fileName, format, &known);
    if (!parts) parts = ParseDataFileName(fileName, format);
    // An unparsable name keeps Channel empty and Row -1, which UnknownChannelMessage reports as a
    // name without channel part.
    if (!parts) return result;
    result.Channel = parts->Channel;
    result.Row = info.IndexOfName(result.Channel);
    return result;
}

std::string UnknownChannelMessage(const std::string& fileName, const TFileChannel& channel) {
    if (channel.Channel.empty())
        return "le nom du fichier \"" + fileName + "\" ne contient aucun nom de canal !";
    return "le canal \"" + channel.Channel + "\" est inconnu !";
}

int InspectionFrequency(int feg, const std::string& channel, const std::string& divisorText) {
    int divisor = 0;
    if (!TryStrToInt(divisorText, divisor) || divisor <= 0)
        throw EPexaro("le pas d'échantillonnage \"" + divisorText + "\" du canal \"" + channel +
                      "\" n'est pas un entier positif !");
    // Integer division truncates, so FEG 100 with step 150 gives 0, which the next check refuses.
    const int frequency = feg / divisor;
    if (frequency <= 0)
        throw EPexaro("le canal \"" + channel + "\" a une fréquence d'échantillonnage nulle (FEG " + IntToStr(feg) +
                      " Hz, pas " + IntToStr(divisor) + ") !");
    return frequency;
}

TInspectionContext ReadInspectionContext(TXMLROOTType root, int nbProcess, int numProcess) {
    TInspectionContext context;
    context.Feg = root.EXPERIENCE().FEG();
    context.Format = ReadFileNameFormat(root);
    context.Channels = root.BuildChannelInfo(nbProcess, numProcess);
    // The table's own names become the known channels, so the first parse in ChannelOfFile can
    // recognise them.
    context.Known.Channels = context.Channels.Name;
    for (TXMLSTType trialType : root.ST()) context.Known.TrialTypes.push_back(trialType.NOM());
    // A subject's sessions may be named otherwise than the plan's.
    std::set<std::string> sessions;
    for (TXMLSESSIONType session : root.SESSION()) sessions.insert(session.NOM());
    for (TXMLSUJETType subject : root.SUJET())
        for (TXMLSESSIONType session : subject.SESSION()) sessions.insert(session.NOM());
    context.Known.Sessions.assign(sessions.begin(), sessions.end());
    return context;
}

TFileTimeBase TimeBaseOfFile(const std::string& fileName, const TInspectionContext& context) {
    const TFileChannel channel = ChannelOfFile(fileName, context.Format, context.Channels, context.Known);
    if (channel.Row < 0) throw EPexaro(UnknownChannelMessage(fileName, channel));
    // Row is at least 0 here, so the cast keeps its value.
    const auto row = static_cast<size_t>(channel.Row);
    return {channel.Channel, InspectionFrequency(context.Feg, channel.Channel, context.Channels.Divisor[row])};
}

}  // namespace pexaro
