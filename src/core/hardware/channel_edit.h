#pragma once

#include <functional>
#include <string>

#include "core/base/convert.h"
#include "core/hardware/channel_rules.h"
#include "core/model/root.h"

namespace pexaro {

class TInstanceExpander;

// What a channel edit needs besides the document: the process slot for the data
// indexes, and the code generator that regenerates function instances.
struct TChannelContext {
    int NbProcess = 1;
    int NumProcess = 1;
    const TInstanceExpander* Expander = nullptr;
    std::string SystemType;  // for the digital numbering of the Gold systems
    TNumberFormat Format;    // for the numbers its messages show
};

// The fields of a channel dialog, as the user typed them. Which ones count depends
// on the kind: EAN name, Fe, Gain, Numero, Unite; SAN name, Fe, Numero; ENUM and
// SNUM name, Numero; CANINT name, Genre ("PUR" or "PARAMETRE"), Fe (frequency, or
// parameter number), Taille, Format ("Flottant" or "Entier"), Propager.
struct TChannelFields {
    std::string Nom;
    std::string Fe;
    std::string Gain;
    std::string Numero;
    std::string Unite;
    std::string Genre;
    std::string Taille;
    std::string Format;
    bool Propager = false;
};

// A stored channel as its dialog shows it (frequencies in the user's notation).
TChannelFields ReadChannelFields(TXMLROOTType root, TChannelKind kind, int index, const TNumberFormat& format);

// Every edit is checked before anything is written, so that a refusal leaves the
// document unchanged: each field converts; the number is one the kind and the
// system offer; the name is no other channel's, case aside (names become ADbasic
// and Pascal identifiers, which ignore case), nor "temps"; and the channel table
// as it would be after the edit can be built (every channel has a frequency).
// A channel without frequency can thus always be repaired or deleted.
// Add: the new element (with the calibration of the input range for an analog
// input), then the trial types learn of the new channel. Returns its index.
int AddChannel(TXMLROOTType root, TChannelKind kind, const TChannelFields& fields, const TChannelContext& context);
// Modify: the fields, then the old name is replaced by the new one in every trial
// type (also when it is unchanged: the instances using it are regenerated).
void ModifyChannel(TXMLROOTType root, TChannelKind kind, int index, const TChannelFields& fields,
                   const TChannelContext& context);
// Delete: refused, with the French explanation, for an analog output or internal
// channel that a Stimulus drives; otherwise the element goes and the references
// to it are removed from the trial types.
void DeleteChannel(TXMLROOTType root, TChannelKind kind, int index, const TChannelContext& context);

// The channel table as it would be after `edit`, made on a copy of the channels
// alone: refuses (French message) an edit after which it cannot be built, and
// leaves the document as it was.
TInfoCanaux TableAfter(TXMLROOTType root, const TChannelContext& context,
                       const std::function<void(TXMLROOTType)>& edit);
// Refuses a name that more than one row of the table has, case aside.
void CheckNameFree(const TInfoCanaux& after, const std::string& name);

// The name of a stored channel; the number of channels of a kind.
std::string ChannelName(TXMLROOTType root, TChannelKind kind, int index);
int ChannelCount(TXMLROOTType root, TChannelKind kind);

// Converter settings, written at once.
void SetInputAmplitude(TXMLROOTType root, int itemIndex);
void SetInputMode(TXMLROOTType root, const std::string& seOrDiff);
void SetOutputAmplitude(TXMLROOTType root, int itemIndex);
// The digital channels' common frequency; every instance using a digital channel
// is regenerated.
void SetDigitalFrequency(TXMLROOTType root, const std::string& frequencyText, const TChannelContext& context);

}  // namespace pexaro
