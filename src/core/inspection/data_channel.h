#pragma once

#include <string>

#include "core/execoptions/file_names.h"
#include "core/model/channel_info.h"
#include "core/model/root.h"

namespace pexaro {

// What a recorded file's name says of its channel, checked against the channel
// information table of the open document.
struct TFileChannel {
    // The channel part of the name; empty when the name has none (fewer "_" than
    // the format puts after the channel, or no ".sau").
    std::string Channel;
    // Its row in the table, or -1 when the table has no such channel.
    int Row = -1;
};

// The channel of a file name (".sau" included). The name is cut by the shared
// naming rule, first trying the document's own names so that trial type and session
// names holding "_" are understood, then counting the parts from the end.
TFileChannel ChannelOfFile(const std::string& fileName, const TFileNameFormat& format, const TInfoCanaux& info,
                           const TKnownNames& known = TKnownNames());

// The French text the status bar shows for a file whose channel is not in the
// table: le canal "X" est inconnu !; or, for a name without channel part, which
// file it is.
std::string UnknownChannelMessage(const std::string& fileName, const TFileChannel& channel);

// The sampling frequency of a channel as the inspection plots it: FEG divided by
// the channel's step in integer arithmetic (3333 Hz for FEG 10000 and step 3).
// Throws EPexaro, in French, when the step is not a whole number above 0 or the
// quotient is 0 (a step above FEG): such a channel has no time base.
int InspectionFrequency(int feg, const std::string& channel, const std::string& divisorText);

// Everything the inspection needs of the open document to plot a file, read once.
struct TInspectionContext {
    int Feg = 0;
    TFileNameFormat Format;
    TInfoCanaux Channels;
    TKnownNames Known;
};
TInspectionContext ReadInspectionContext(TXMLROOTType root, int nbProcess, int numProcess);

// Channel and frequency of a file under that context. Throws EPexaro with the
// French text for the status bar when the name has no known channel or the channel
// no time base.
struct TFileTimeBase {
    std::string Channel;
    int Frequency = 0;
};
TFileTimeBase TimeBaseOfFile(const std::string& fileName, const TInspectionContext& context);

}  // namespace pexaro
