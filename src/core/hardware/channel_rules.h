#pragma once

#include <string>
#include <vector>

namespace pexaro {

// The rules the channel dialogs apply while the user types and chooses.

// FEG/1, FEG/2, ... while the last value is at least 100: every value of at least
// 100 and the first one below it. Empty for FEG 0 or less.
std::vector<double> FrequencyList(int feg);
// The entry of the list that shows a stored frequency: round(FEG / frequency) - 1,
// or -1 when that is outside the list.
int FrequencyIndex(int feg, double frequency);

// Letters A-Z and a-z, digits, "_" and "." only; no leading digit; 32 characters at most.
std::string FilterChannelName(const std::string& text);
bool IsNameCharacter(char c);
extern const int kMaxChannelNameLength;

enum class TChannelKind { EAN, SAN, ENUM, SNUM, CANINT };

// The name a new channel is offered: "EAN" + n, ..., n being the count of that kind + 1.
std::string DefaultChannelName(TChannelKind kind, int count);
// The number a new channel is offered (0 when there is none to offer: the list is
// shorter than the channel's position).
int DefaultChannelNumber(TChannelKind kind, int count, const std::string& systemType);
// The highest number a dialog offers for the kind.
int MaxChannelNumber(TChannelKind kind);

// The digital numbering of the systems whose digital inputs stop below 32 or whose
// outputs start above 1 (the Gold systems, core/system): a number the system cannot use gives
// the message to show and the number the choice returns to; empty message when allowed.
struct TNumberCheck {
    std::string Message;
    int ResetTo = 0;
};
TNumberCheck CheckDigitalNumber(const std::string& systemType, bool output, int number);

// The gains an analog input offers, and the entry that shows a stored gain.
extern const std::vector<int> kGains;
int GainIndex(int gain);

// The converter ranges: the items shown, the values stored, and the calibration a
// new analog input takes from the range ("-10-10V" gives -10 and 10).
extern const std::vector<std::string> kAmplitudeItems;   // "±10V", "±5V", "0-10V"
extern const std::vector<std::string> kAmplitudeValues;  // "-10-10V", "-5-5V", "0-10V"
int AmplitudeIndex(const std::string& stored);
void AmplitudeRange(const std::string& stored, double& low, double& high);

}  // namespace pexaro
