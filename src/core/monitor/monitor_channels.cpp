/*
 * Builds the monitor's channel list from the document root. AddAll copies each channel list into
 * TMonitorChannel entries, and the converter ranges and input mode are read from CTRLEAN and
 * CTRLSAN. Small helpers then label panels and pick out the digital outputs.
 */
#include "core/monitor/monitor_channels.h"

#include "core/base/convert.h"

namespace pexaro::monitor {

namespace {

template <typename TList, typename TFill>
void AddAll(std::vector<TMonitorChannel>& to, TList list, TChannelKind kind, TFill fill) {
    // Restarts at 0 on each call, so Position counts within one kind, not within Inputs or
    // Outputs.
    int position = 0;
    for (auto channel : list) {
        TMonitorChannel c;
        c.Kind = kind;
        c.Name = channel.NOM();
        c.Numero = channel.NUMERO();
        c.Position = position++;
        fill(c, channel);
        to.push_back(c);
    }
}

}  // namespace

TMonitorLayout ReadMonitorLayout(TXMLROOTType root) {
    TMonitorLayout l;
    // A generic lambda, so the one no-op serves every channel type.
    const auto nothing = [](TMonitorChannel&, auto) {};
    AddAll(l.Inputs, root.EAN(), TChannelKind::AnalogIn, [](TMonitorChannel& c, TXMLEANType ean) {
        c.Gain = ean.GAIN();
        c.Unit = ean.UNITE();
    });
    AddAll(l.Inputs, root.ENUM(), TChannelKind::DigitalIn, nothing);
    AddAll(l.Outputs, root.SAN(), TChannelKind::AnalogOut, nothing);
    AddAll(l.Outputs, root.SNUM(), TChannelKind::DigitalOut, nothing);
    l.InputRange = ConverterRange(root.CTRLEAN().AMPLITUDE());
    l.OutputRange = ConverterRange(root.CTRLSAN().AMPLITUDE());
    // Any value but exactly "SE", empty included, means differential.
    l.Differential = root.CTRLEAN().SEDIFF() != "SE";
    return l;
}

// Name "Pump" with Numero 3 gives "Pump - n°3".
std::string PanelLabel(const TMonitorChannel& channel) { return channel.Name + " - n°" + IntToStr(channel.Numero); }

bool IsAnalog(TChannelKind kind) { return kind == TChannelKind::AnalogIn || kind == TChannelKind::AnalogOut; }

std::vector<int> DigitalOutputNumbers(const TMonitorLayout& layout) {
    std::vector<int> numbers;
    for (const TMonitorChannel& c : layout.Outputs)
        if (c.Kind == TChannelKind::DigitalOut) numbers.push_back(c.Numero);
    return numbers;
}

}  // namespace pexaro::monitor
