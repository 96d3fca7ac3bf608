#pragma once

#include "core/model/channel_info.h"
#include "core/model/channels.h"
#include "core/model/organisation.h"
#include "core/model/trial_type.h"
#include "core/model/xml_node.h"

namespace pexaro {

// EXPERIENCE: NBSESSIONS is carried through load and save but read by nothing,
// so it is not part of the required fields.
#define PEXARO_EXPERIENCE_FIELDS(F) F(Int, FEG) F(Text, NOM)
class TXMLEXPERIENCEType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_EXPERIENCE_FIELDS(PEXARO_ACCESSORS)
    PEXARO_ACCESSORS(Int, NBSESSIONS)
    PEXARO_CHILD_TEXT(DUMMYNODEEXPE)
    PEXARO_LIST(TXMLLineTypeList, DESCRIPTIF)
};

#define PEXARO_CTRLEAN_FIELDS(F) F(Text, AMPLITUDE) F(Text, SEDIFF)
// Analog input converter: AMPLITUDE "-10-10V", "-5-5V" or "0-10V"; SEDIFF "SE" or "DIFF".
class TXMLCTRLEANType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_CTRLEAN_FIELDS(PEXARO_ACCESSORS)
};

#define PEXARO_CTRLSAN_FIELDS(F) F(Text, AMPLITUDE)
class TXMLCTRLSANType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_CTRLSAN_FIELDS(PEXARO_ACCESSORS)
};

#define PEXARO_CTRLESNUM_FIELDS(F) F(Real, FE)
// The common sampling frequency of the digital channels.
class TXMLCTRLESNUMType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_CTRLESNUM_FIELDS(PEXARO_ACCESSORS)
};

#define PEXARO_FORMATNOM_FIELDS(F) \
    F(Int, UseNOMCANAL) F(Int, UseNOMST) F(Int, UseNOMSESSION) F(Int, UseNUMSESSION) F(Int, UseNUMESSAI)
// Which parts make up the name of a recorded data file.
class TXMLFORMATNOMFICHIERSSAVEType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_FORMATNOM_FIELDS(PEXARO_ACCESSORS)
};

class TXMLROOTType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_CHILD(TXMLEXPERIENCEType, EXPERIENCE)
    PEXARO_CHILD(TXMLCTRLEANType, CTRLEAN)
    PEXARO_CHILD(TXMLCTRLSANType, CTRLSAN)
    PEXARO_CHILD(TXMLCTRLESNUMType, CTRLESNUM)
    PEXARO_LIST(TXMLEANTypeList, EAN)
    PEXARO_LIST(TXMLSANTypeList, SAN)
    PEXARO_LIST(TXMLSNUMTypeList, SNUM)
    PEXARO_LIST(TXMLENUMTypeList, ENUM)
    PEXARO_LIST(TXMLCANINTTypeList, CANINT)
    PEXARO_LIST(TXMLPSERIETypeList, PSERIE)
    PEXARO_LIST(TXMLSTTypeList, ST)
    PEXARO_LIST(TXMLSESSIONSTypeList, SESSION)
    PEXARO_LIST(TXMLSUJETSTypeList, SUJET)
    PEXARO_CHILD(TXMLFORMATNOMFICHIERSSAVEType, FORMATNOMFICHIERSSAVE)

    // A new channel information table built from the document; the index base
    // comes from the process slot (settings NbProcess and NumProcess).
    TInfoCanaux BuildChannelInfo(int nbProcess, int numProcess) const;
};

}  // namespace pexaro
