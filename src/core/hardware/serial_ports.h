#pragma once

#include <string>
#include <vector>

#include "core/hardware/channel_edit.h"
#include "core/model/channel_info.h"
#include "core/model/root.h"

namespace pexaro {

// The two serial peripheral ports, numbered 1 and 2, each at most one PSERIE
// element whose NUMERO is the port's number.
inline constexpr int kSerialPortCount = 2;

// The entries of a port's lists, as shown and stored.
extern const std::vector<std::string> kSerialDevices;       // "Polhemus", "ICE", ...
extern const std::vector<std::string> kSerialRates;         // "115200", ..., "1000000"
extern const std::vector<std::string> kSerialDataBits;      // "8", "7", "6", "5"
extern const std::vector<std::string> kSerialStopBits;      // "1", "1.5", "2"
extern const std::vector<std::string> kSerialParities;      // "Sans", "Paire", "Impaire"
extern const std::vector<std::string> kSerialFlows;         // "no handshake (DTR/DSR)", ...
extern const std::vector<std::string> kSerialModes;         // "Continu (120,60,40,30 Hz)", ...
extern const std::vector<std::string> kSerialFrequencies;   // "120", "60", "40", "30"
extern const std::vector<std::string> kSerialSensorCounts;  // "1", "2", "3", "4"
extern const char* const kContinuousMode;                   // the mode whose frequency follows the sensors

// One control of a port: what it shows (a list entry, or what was typed in a free
// entry; empty when nothing is chosen), whether it can be changed, and whether it
// takes typed text rather than list entries only.
struct TPortControl {
    std::string Text;
    bool Enabled = true;
    bool Free = false;
};

// The controls of one port, as its panel shows them.
struct TSerialPortForm {
    bool Used = false;  // "Utiliser le port série n"
    std::string Nom;
    TPortControl Type, Rate, DataBits, StopBits, Parity, Flow, Mode, Frequency, Sensors;
};

// The port's panel as the document has it: empty and unused without its element.
// Stored texts that are no list entry leave that list without choice, but a
// frequency or sensor count becomes a free entry showing it.
TSerialPortForm LoadSerialPortForm(TXMLROOTType root, int port);

// Choosing a type: the controls are reset, then set as that device needs. The
// frequency of the devices that follow the global sampling frequency becomes FEG.
void ApplyDevicePreset(TSerialPortForm& form, const std::string& device, int feg);
// What the tab tells the user once a type is chosen on that port; empty for most.
std::string DeviceWarning(const std::string& device, int port);
// A new mode or number of sensors: in the continuous mode the frequency is the
// list entry at the sensors' position and cannot be changed; any other mode
// makes it a free entry.
void FollowMode(TSerialPortForm& form);
// Switching a port on: its name becomes "PS1" or "PS2".
void SwitchOnForm(TSerialPortForm& form, int port);

// "Appliquer": the port's element is replaced by one made from the form (or only
// deleted when the port is not used, the trial types left alone), and the
// references to the old port's data streams follow the new name. Every entry is
// converted and checked first; a refusal (French message, "'x' n'est pas une
// valeur entière correcte" for a frequency or sensor count) leaves the document
// as it was.
void ApplySerialPort(TXMLROOTType root, int port, const TSerialPortForm& form, const TChannelContext& context);
// Switching a port off: the references to its data streams are removed from
// every trial type and its element is deleted. Nothing happens without element.
void SwitchSerialPortOff(TXMLROOTType root, int port, const TChannelContext& context);

}  // namespace pexaro
