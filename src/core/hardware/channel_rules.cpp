/*
 * Holds the rules the channel dialogs apply. The offered frequencies are divisors of a base
 * frequency. Names are filtered into identifiers. New channels get default names and numbers. Each
 * system type limits its digital numbering. Stored gains and amplitudes are mapped to and from
 * list indices.
 */
#include "core/hardware/channel_rules.h"

#include <algorithm>
#include <cmath>

#include "core/base/convert.h"
#include "core/model/channel_info.h"
#include "core/system/system_traits.h"

namespace pexaro {

const int kMaxChannelNameLength = 32;
const std::vector<int> kGains = {1, 2, 4, 8};
const std::vector<std::string> kAmplitudeItems = {"±10V", "±5V", "0-10V"};
const std::vector<std::string> kAmplitudeValues = {"-10-10V", "-5-5V", "0-10V"};

// Divides feg by 1, 2, 3, … and stops after the first value below 100. For 1000 the list is 1000,
// 500, 333.3, …, 100, 90.9, eleven entries. Any feg from 1 to 100 gives the single entry feg
// itself.
std::vector<double> FrequencyList(int feg) {
    std::vector<double> list;
    if (feg <= 0) return list;
    for (int k = 1;; ++k) {
        const double f = static_cast<double>(feg) / k;
        list.push_back(f);
        if (f < 100) break;
    }
    return list;
}

int FrequencyIndex(int feg, double frequency) {
    if (!(frequency > 0) || feg <= 0) return -1;
    // The inverse of FrequencyList: 250 with feg 1000 rounds 4 and gives index 3. A frequency that
    // is no listed divisor is rounded to the nearest one, and anything past the list gives -1.
    const long long index = RoundHalfEven(feg / frequency) - 1;
    const auto size = static_cast<long long>(FrequencyList(feg).size());
    return (index >= 0 && index < size) ? static_cast<int>(index) : -1;
}

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

std::string FilterChannelName(const std::string& text) {
    std::string name;
    for (char c : text)
        if (IsNameCharacter(c)) name += c;
    size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    // Leading digits are removed after filtering, so "1a b-c" becomes "abc". The result can be
    // empty.
    name.erase(0, digits);
    if (name.size() > static_cast<size_t>(kMaxChannelNameLength)) name.resize(kMaxChannelNameLength);
    return name;
}

std::string DefaultChannelName(TChannelKind kind, int count) {
    static const char* const prefixes[] = {"EAN", "SAN", "ENUM", "SNUM", "CANINT"};
    // The name is built from the count of existing channels of that kind: with two EAN channels
    // the next is "EAN3".
    return prefixes[static_cast<int>(kind)] + IntToStr(count + 1);
}

int MaxChannelNumber(TChannelKind kind) {
    switch (kind) {
        case TChannelKind::SAN: return 4;
        case TChannelKind::CANINT: return kMaxParameterNumber;
        default: return 32;
    }
}

int DefaultChannelNumber(TChannelKind kind, int count, const std::string& systemType) {
    // Where a system's digital outputs do not start at 1 (the Gold systems: bits 17
    // to 32), a new one starts where they do.
    const TSystemTraits* system = FindSystem(systemType);
    if (kind == TChannelKind::SNUM && system && system->FirstDigitalOutput > 1) return system->FirstDigitalOutput;
    const int n = count + 1;
    // Past the kind's highest number the default is 0, which CheckNumber would refuse.
    return n <= MaxChannelNumber(kind) ? n : 0;
}

TNumberCheck CheckDigitalNumber(const std::string& systemType, bool output, int number) {
    // Only a system whose digital numbering is narrower than the dialogs' 1 to 32
    // refuses a number here; the Gold systems are the ones that do.
    const TSystemTraits* system = FindSystem(systemType);
    if (!system) return {};
    const std::string gold = "Le systeme est de type \"Gold\" - ";
    const int lastInput = system->LastDigitalInput;
    // Inputs are limited only when the system's last digital input is below 32. Outputs are
    // limited only when its first digital output is above 1. An unknown system type refuses
    // nothing.
    if (!output && lastInput < MaxChannelNumber(TChannelKind::ENUM) && number > lastInput)
        return {gold + "Sélectionnez un numéro entre 1 et " + IntToStr(lastInput) + " pour une entrée numérique.", 1};
    const int firstOutput = system->FirstDigitalOutput;
    if (output && firstOutput > 1 && number < firstOutput)
        return {gold + "Sélectionnez un numéro entre " + IntToStr(firstOutput) + " et " +
                    IntToStr(MaxChannelNumber(TChannelKind::SNUM)) + " pour une sortie numérique.",
                firstOutput};
    return {};
}

int GainIndex(int gain) {
    if (gain <= 0) return 0;
    // The nearest power of two: 4 gives index 2, 3 gives log2 1.58 and so index 2, and 16 gives 4,
    // clamped to 3, the last entry of kGains.
    const long long index = RoundHalfEven(std::log(gain) / std::log(2.0));
    return static_cast<int>(std::clamp<long long>(index, 0, static_cast<long long>(kGains.size()) - 1));
}

int AmplitudeIndex(const std::string& stored) {
    for (size_t i = 0; i < kAmplitudeValues.size(); ++i)
        if (kAmplitudeValues[i] == stored) return static_cast<int>(i);
    return 0;
}

void AmplitudeRange(const std::string& stored, double& low, double& high) {
    // Any stored text other than "-5-5V" or "0-10V" is taken as -10 to 10.
    low = stored == "-5-5V" ? -5 : stored == "0-10V" ? 0 : -10;
    high = stored == "-5-5V" ? 5 : 10;
}

}  // namespace pexaro
