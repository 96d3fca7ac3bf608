#pragma once

#include "core/model/xml_node.h"

namespace pexaro {

// Sessions, trials and subjects. The experiment's session plan and each subject's
// sessions use the same SESSION element.

#define PEXARO_ESSAI_FIELDS(F) F(Text, NOMST) F(Text, MODEDEM) F(Text, ETAT)
// Trial: NOMST names a trial type ("?" for none), MODEDEM is "Manuel" or
// "Automatique", ETAT is "EFFECTUE" or "NON EFFECTUE".
class TXMLESSAIType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_ESSAI_FIELDS(PEXARO_ACCESSORS)
};
using TXMLESSAISTypeList = TXMLNodeList<TXMLESSAIType>;

#define PEXARO_SESSION_FIELDS(F) F(Text, NOM)
class TXMLSESSIONType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_SESSION_FIELDS(PEXARO_ACCESSORS)
    PEXARO_LIST(TXMLESSAISTypeList, ESSAI)

    // Every trial naming the old trial type names the new one.
    void RenameTrialType(const std::string& oldName, const std::string& newName);
    // Share of trials done, in whole percent truncated; 0 without trials.
    int PercentDone() const;
};

class TXMLSESSIONSTypeList : public TXMLNodeList<TXMLSESSIONType> {
public:
    using TXMLNodeList::TXMLNodeList;
    // First session with that exact name, or -1.
    int IndexOf(const std::string& name) const;
    using TXMLNodeList::IndexOf;
    void RenameTrialType(const std::string& oldName, const std::string& newName);
};

#define PEXARO_ATTRIBUT_FIELDS(F) F(Text, NOM) F(Text, VALEUR)
class TXMLATTRIBUTType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_ATTRIBUT_FIELDS(PEXARO_ACCESSORS)
};
using TXMLATTRIBUTSTypeList = TXMLNodeList<TXMLATTRIBUTType>;

#define PEXARO_SUJET_FIELDS(F) F(Text, NOM) F(Text, PARAMSFILEPATH)
class TXMLSUJETType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_SUJET_FIELDS(PEXARO_ACCESSORS)
    PEXARO_LIST(TXMLSESSIONSTypeList, SESSION)
    PEXARO_LIST(TXMLATTRIBUTSTypeList, ATTRIBUT)

    // The parameter file on disk: PARAMSFILEPATH, a relative path being taken
    // from the document's directory.
    std::string ParamsFile() const;
};

// Deleting a subject also deletes its parameter file; a missing file is no
// obstacle. A file outside the experiment directory, or that is no ".prm" file,
// is kept: the French reason is returned ("" otherwise).
class TXMLSUJETSTypeList : public TXMLNodeList<TXMLSUJETType> {
public:
    using TXMLNodeList::TXMLNodeList;
    std::string Delete(int index);
    std::string Remove(const TXMLSUJETType& item);
};

}  // namespace pexaro
