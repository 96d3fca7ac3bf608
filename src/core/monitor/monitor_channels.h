#pragma once

#include <string>
#include <vector>

#include "core/model/root.h"
#include "core/monitor/calibration.h"
#include "core/monitor/converter.h"

namespace pexaro::monitor {

enum class TChannelKind { AnalogIn, DigitalIn, AnalogOut, DigitalOut };

// One panel of the monitor: a channel of the document as the exchanges need it.
struct TMonitorChannel {
    TChannelKind Kind = TChannelKind::AnalogIn;
    std::string Name;
    int Numero = 0;
    int Gain = 1;         // analog inputs
    std::string Unit;     // analog inputs
    int Position = 0;     // among the document's channels of its kind, from 0
};

// Everything the monitor shows: the inputs (EAN, then ENUM) and the outputs (SAN,
// then SNUM), each in document order, with the converter ranges and the inputs' mode.
struct TMonitorLayout {
    std::vector<TMonitorChannel> Inputs;
    std::vector<TMonitorChannel> Outputs;
    TConverterRange InputRange;
    TConverterRange OutputRange;
    bool Differential = false;  // CTRLEAN SEDIFF other than "SE"
};

TMonitorLayout ReadMonitorLayout(TXMLROOTType root);

// NOM + " - n°" + NUMERO.
std::string PanelLabel(const TMonitorChannel& channel);

bool IsAnalog(TChannelKind kind);

// The NUMERO of every digital output.
std::vector<int> DigitalOutputNumbers(const TMonitorLayout& layout);

}  // namespace pexaro::monitor
