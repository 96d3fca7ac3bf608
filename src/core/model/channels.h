#pragma once

#include "core/model/xml_node.h"

namespace pexaro {

// Hardware channels, internal channels and serial ports. All channel kinds share
// one name space: every other part of a document refers to a channel by NOM.

#define PEXARO_EAN_FIELDS(F)                                                                         \
    F(Real, FE) F(Int, GAIN) F(Text, NOM) F(Int, NUMERO) F(Text, UNITE) F(Int, TAILLETAMPON) \
    F(Real, AMIN) F(Real, AMAX) F(Real, UMIN) F(Real, UMAX)
// Analog input channel.
class TXMLEANType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_EAN_FIELDS(PEXARO_ACCESSORS)
};

#define PEXARO_SAN_FIELDS(F) F(Real, FE) F(Text, NOM) F(Int, NUMERO) F(Int, TAILLETAMPON)
// Analog output channel.
class TXMLSANType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_SAN_FIELDS(PEXARO_ACCESSORS)
};

#define PEXARO_DIGITAL_FIELDS(F) F(Text, NOM) F(Int, NUMERO) F(Int, TAILLETAMPON)
// Digital input channel; NUMERO is the bit number.
class TXMLENUMType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_DIGITAL_FIELDS(PEXARO_ACCESSORS)
};

// Digital output channel; NUMERO is the bit number.
class TXMLSNUMType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_DIGITAL_FIELDS(PEXARO_ACCESSORS)
};

#define PEXARO_CANINT_FIELDS(F)                                                                        \
    F(Real, FENUMPAR) F(Text, GENRE) F(Text, NOM) F(Int, TAILLE) F(Text, FORMAT) F(Int, PROPAG) \
    F(Real, VALEUR) F(Int, TAILLETAMPON)
// Internal channel: GENRE "PUR" (FENUMPAR is a frequency) or "PARAMETRE" (FENUMPAR
// is the parameter number); TAILLE above 1 makes it an array.
class TXMLCANINTType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_CANINT_FIELDS(PEXARO_ACCESSORS)
};

#define PEXARO_PSERIE_FIELDS(F)                                                                          \
    F(Int, BAUDRATE) F(Text, FLUX) F(Real, FREQUENCE) F(Text, MODE) F(Int, NBBITDATA) F(Real, NBBITSTOP) \
    F(Int, NBCAPTEURS) F(Text, NOM) F(Int, NUMERO) F(Text, PARITE) F(Text, SYSTEME) F(Int, TAILLETAMPON)
// Serial peripheral port "PS1" or "PS2"; SYSTEME names the device behind it.
class TXMLPSERIEType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_PSERIE_FIELDS(PEXARO_ACCESSORS)
};

using TXMLEANTypeList = TXMLChannelList<TXMLEANType>;
using TXMLSANTypeList = TXMLChannelList<TXMLSANType>;
using TXMLENUMTypeList = TXMLChannelList<TXMLENUMType>;
using TXMLSNUMTypeList = TXMLChannelList<TXMLSNUMType>;
using TXMLCANINTTypeList = TXMLChannelList<TXMLCANINTType>;
using TXMLPSERIETypeList = TXMLChannelList<TXMLPSERIEType>;

}  // namespace pexaro
