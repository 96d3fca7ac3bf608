/*
 * Holds the fixed document the fuzz targets start from, and TSample, which parses it into its own
 * TXMLDocument and points Instance at the FONCTION inside the ST's block whose GENRE is NORMAL. A
 * target builds one TSample per input and then binds, edits or imports into that copy. The next
 * input parses the text again, so nothing one input changes reaches another.
 */
#pragma once

#include <memory>

#include "core/model/root.h"
#include "core/model/trial_type.h"
#include "core/model/xml_document.h"

namespace pexaro::fuzz {

// A document with one channel of each kind (an internal array among them) and
// one trial type whose normal block holds a single function instance, loaded
// afresh for every input so that no input sees what an earlier one changed.
inline constexpr const char* kSampleDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT>
  <EXPERIENCE FEG="1000" NBSESSIONS="0" NOM="Fuzz"><DUMMYNODEEXPE/></EXPERIENCE>
  <CTRLEAN AMPLITUDE="-10-10V" SEDIFF="SE"/>
  <CTRLSAN AMPLITUDE="-10-10V"/>
  <CTRLESNUM FE="1000"/>
  <FORMATNOMFICHIERSSAVE UseNOMCANAL="1" UseNOMST="1" UseNOMSESSION="1" UseNUMSESSION="1" UseNUMESSAI="1"/>
  <EAN TAILLETAMPON="1000" NOM="Force" FE="1000" UNITE="N" GAIN="1" NUMERO="1" AMIN="-10" AMAX="10" UMIN="-10" UMAX="10"/>
  <SAN TAILLETAMPON="1000" NOM="Moteur" FE="500" NUMERO="2"/>
  <ENUM TAILLETAMPON="1000" NOM="Bouton" NUMERO="1"/>
  <SNUM TAILLETAMPON="1000" NOM="Led" NUMERO="17"/>
  <CANINT TAILLETAMPON="1000" NOM="Seuil" GENRE="PARAMETRE" FENUMPAR="3" TAILLE="1" FORMAT="Flottant" VALEUR="2.5" PROPAG="1"/>
  <CANINT TAILLETAMPON="1000" NOM="Tab" GENRE="PUR" FENUMPAR="250" TAILLE="4" FORMAT="Flottant" VALEUR="0" PROPAG="0"/>
  <ST NOM="Essai" FULLSCREEN="0" STATUSBAR="1">
    <BLOC NOM="BLOC - DEBUT" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" GENRE="DEBUT" PARAM1="" PARAM2="" PARAM3=""/>
    <BLOC NOM="BLOC - NORMAL" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" GENRE="NORMAL" PARAM1="" PARAM2="" PARAM3="">
      <FONCTION DUREE="0" FICHIER="Seuil" GENRE="A" TITRE="Instance">
        <ENTREE NOM="Force"/>
        <SORTIE NOM="Led"/>
        <PARAM NOM="Seuil"/>
        <ADBASIC/>
        <PASCAL/>
      </FONCTION>
    </BLOC>
    <BLOC NOM="BLOC - FIN" ADBASICCODE1="" ADBASICCODE2="" DELPHICODE1="" DELPHICODE2="" GENRE="FIN" PARAM1="" PARAM2="" PARAM3=""/>
  </ST>
</ROOT>
)";

// Document is declared before Instance, so it is already constructed when the constructor loads it
// and builds Instance from its DOM. Instance is made with Document's address, so it is tied to
// this TSample's own document.
struct TSample {
    TXMLDocument Document;
    TXMLFONCTIONType Instance;
    TSample() {
        Document.LoadFromBytes(kSampleDocument, "fuzz.dcm");
        // find_child_by_attribute returns the first BLOC whose GENRE is NORMAL. The sample has
        // only one, holding a single FONCTION, so Instance starts bound to ENTREE Force, SORTIE
        // Led and PARAM Seuil, with FICHIER Seuil and GENRE A.
        Instance = TXMLFONCTIONType(Document.Dom().child("ROOT").child("ST").find_child_by_attribute(
                                        "BLOC", "GENRE", "NORMAL").child("FONCTION"),
                                    &Document);
    }
};

}  // namespace pexaro::fuzz
