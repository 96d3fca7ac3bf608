#pragma once

#include <string>
#include <vector>

#include "core/model/xml_node.h"

namespace pexaro {

class TInfoCanaux;
class TInstanceExpander;

#define PEXARO_LINE_FIELDS(F) F(Text, TEXT)
// One line of stored code, or one line of the experiment's description.
class TXMLLineType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_LINE_FIELDS(PEXARO_ACCESSORS)
};
using TXMLLineTypeList = TXMLNodeList<TXMLLineType>;

// The expanded code of a function instance for one target: ADBASIC for the
// real-time program, PASCAL for the simulation library. Same layout for both.
class TXMLCodeType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_LIST(TXMLLineTypeList, INCLUDE)
    PEXARO_LIST(TXMLLineTypeList, IMPORT)
    PEXARO_LIST(TXMLLineTypeList, VAR)
    PEXARO_LIST(TXMLLineTypeList, LOWINIT)
    PEXARO_LIST(TXMLLineTypeList, CODE)
    PEXARO_LIST(TXMLLineTypeList, FINISH)
    PEXARO_LIST(TXMLLineTypeList, FCTSSP)
    PEXARO_LIST(TXMLLineTypeList, LIBRARY)
    void ClearAll();
};
using TXMLADBASICType = TXMLCodeType;
using TXMLPASCALType = TXMLCodeType;
// The section tags in the order templates and generators take them.
extern const char* const kCodeSections[8];

#define PEXARO_BINDING_FIELDS(F) F(Text, NOM)
// An input, output or parameter of a function instance: a channel name, "temps",
// a parameter value, or empty while unbound.
class TXMLBindingType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_BINDING_FIELDS(PEXARO_ACCESSORS)
};
using TXMLENTREEType = TXMLBindingType;
using TXMLSORTIEType = TXMLBindingType;
using TXMLPARAMType = TXMLBindingType;
using TXMLBindingTypeList = TXMLNodeList<TXMLBindingType>;

#define PEXARO_FONCTION_FIELDS(F) F(Real, DUREE) F(Text, FICHIER) F(Text, GENRE) F(Text, TITRE)
// Function instance: GENRE "A" (Action), "T" (Traitement) or "S" (Stimulus).
class TXMLFONCTIONType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_FONCTION_FIELDS(PEXARO_ACCESSORS)
    PEXARO_LIST(TXMLBindingTypeList, ENTREE)
    PEXARO_LIST(TXMLBindingTypeList, SORTIE)
    PEXARO_LIST(TXMLBindingTypeList, PARAM)
    PEXARO_CHILD(TXMLADBASICType, ADBASIC)
    PEXARO_CHILD(TXMLPASCALType, PASCAL)
};
using TXMLFONCTIONTypeList = TXMLNodeList<TXMLFONCTIONType>;

class TXMLBLOCType;
using TXMLBLOCTypeList = TXMLNodeList<TXMLBLOCType>;

#define PEXARO_BLOC_FIELDS(F)                                                                 \
    F(Text, NOM) F(Text, ADBASICCODE1) F(Text, ADBASICCODE2) F(Text, DELPHICODE1)           \
    F(Text, DELPHICODE2) F(Text, GENRE) F(Text, PARAM1) F(Text, PARAM2) F(Text, PARAM3)
// Block: GENRE "DEBUT" or "FIN" for the two bound blocks of every trial type, else
// "NORMAL", "IF", "FOR" or "DO"; nested blocks and function instances in execution order.
class TXMLBLOCType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_BLOC_FIELDS(PEXARO_ACCESSORS)
    PEXARO_CHILD_TEXT(DUMMYNODEBLOC)
    PEXARO_LIST(TXMLBLOCTypeList, BLOC)
    PEXARO_LIST(TXMLFONCTIONTypeList, FONCTION)

    // Propagates a channel's new name (or its deletion, newName empty) into this
    // block, its instances and its nested blocks.
    void ReplaceChannel(const std::string& oldName, const std::string& newName, const TInfoCanaux& info,
                        const TInstanceExpander* expander);
};

#define PEXARO_CANAL_FIELDS(F) F(Text, NOMCANAL)
// A channel recorded or visualised during a trial.
class TXMLListeCanauxEnregVisuType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_CANAL_FIELDS(PEXARO_ACCESSORS)
};
using TXMLListeCanauxEnregVisuTypeList = TXMLNodeList<TXMLListeCanauxEnregVisuType>;

#define PEXARO_COURBES_FIELDS(F) F(Text, NOMCANALORDO) F(Text, NOMCANALABSC) F(Int, COLOR)
// A curve of a run-display graph.
class TXMLListeCourbesType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_COURBES_FIELDS(PEXARO_ACCESSORS)
};
using TXMLListeCourbesTypeList = TXMLNodeList<TXMLListeCourbesType>;

#define PEXARO_GRAPHES_FIELDS(F)                                                                          \
    F(Text, GENRE) F(Real, TEMPSVISU) F(Int, ECHELLEYAUTO) F(Real, YMIN) F(Real, YMAX) F(Int, ECHELLEXAUTO) \
    F(Real, XMIN) F(Real, XMAX)
// A graph of the run display.
class TXMLListeGraphesType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_GRAPHES_FIELDS(PEXARO_ACCESSORS)
    PEXARO_LIST(TXMLListeCourbesTypeList, COURBES)
};
using TXMLListeGraphesTypeList = TXMLNodeList<TXMLListeGraphesType>;

#define PEXARO_ST_FIELDS(F) F(Text, NOM) F(Int, FULLSCREEN) F(Int, STATUSBAR)
// Trial type ("séquence type"): its blocks and its recording and display options.
class TXMLSTType : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    PEXARO_ST_FIELDS(PEXARO_ACCESSORS)
    PEXARO_CHILD_TEXT(DUMMYNODEST)
    PEXARO_LIST(TXMLBLOCTypeList, BLOC)
    PEXARO_LIST(TXMLListeCanauxEnregVisuTypeList, LISTECANAUXENREG)
    PEXARO_LIST(TXMLListeCanauxEnregVisuTypeList, LISTECANAUXVISU)
    PEXARO_LIST(TXMLListeGraphesTypeList, GRAPHES)

    // The non-empty outputs of every Stimulus instance, in all blocks: the channels
    // this trial type drives from stimulus files.
    std::vector<std::string> StimulusOutputs() const;

    // Propagates a channel's new name (or its deletion, newName empty) into the
    // blocks, the recorded and visualised channels and the curves.
    void ReplaceChannel(const std::string& oldName, const std::string& newName, const TInfoCanaux& info,
                        const TInstanceExpander* expander = nullptr);
};

class TXMLSTTypeList : public TXMLNodeList<TXMLSTType> {
public:
    using TXMLNodeList::TXMLNodeList;
    // Applies the trial-type replacement to every trial type. With a serial device
    // type, old and new are port names and the replacement runs once per data
    // stream of that device.
    void ReplaceChannel(const std::string& oldName, const std::string& newName, const TInfoCanaux& info,
                        const std::string& deviceType = "", const TInstanceExpander* expander = nullptr);
};

}  // namespace pexaro
