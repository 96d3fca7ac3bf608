/*
 * Fills the code texts of the blocks of a trial type and creates new trial types and blocks.
 * BlockTextsFor derives a block's label and its ADBasic and Pascal snippets from its kind and
 * three parameters. RebuildBlockTexts writes those snippets into a document block.
 * AppendNewTrialType builds a trial type whose bound DEBUT and FIN blocks carry the four Pascal
 * frame texts defined here.
 */
#include "core/model/block_texts.h"

namespace pexaro {

// CR LF between lines, none after the last; the VAR lines align under the first
// parameter of their procedure (15, 16 and 17 blanks).
const char* const kDebutDelphiCode1 =
    "PROCEDURE INIT(VAR Index:integer;\r\n"
    "               VAR TAB_DATA:TTAB_DATA_PARAM;\r\n"
    "               VAR TAB_PARAM:TTAB_DATA_PARAM;\r\n"
    "               VAR REALTIME_LOOP_STATE: integer);\r\n"
    "BEGIN";
// Each frame text after the first starts with "END;", closing the procedure the previous text
// opened. So the snippets of the DEBUT block surround the INIT body and open EVENT. The FIN
// block's snippets close EVENT, hold FINISH and end the library.
const char* const kDebutDelphiCode2 =
    "END;\r\n"
    " \r\n"
    "PROCEDURE EVENT(VAR Index:integer;\r\n"
    "                VAR TAB_DATA:TTAB_DATA_PARAM;\r\n"
    "                VAR TAB_PARAM:TTAB_DATA_PARAM;\r\n"
    "                VAR REALTIME_LOOP_STATE: integer);\r\n"
    "BEGIN";
const char* const kFinDelphiCode1 =
    "END;\r\n"
    " \r\n"
    "PROCEDURE FINISH(VAR Index:integer;\r\n"
    "                 VAR TAB_DATA:TTAB_DATA_PARAM;\r\n"
    "                 VAR TAB_PARAM:TTAB_DATA_PARAM;\r\n"
    "                 VAR REALTIME_LOOP_STATE: integer);\r\n"
    "BEGIN";
const char* const kFinDelphiCode2 =
    "END;\r\n"
    " \r\n"
    "EXPORTS INIT,EVENT,FINISH;\r\n"
    "BEGIN\r\n"
    "END.";

bool BlockTextsFor(const std::string& genre, const std::string& p1, const std::string& p2, const std::string& p3,
                   TBlockTexts& t) {
    if (genre == "NORMAL") {
        // Assigning a whole TBlockTexts resets all five fields, including any left by an earlier
        // call.
        t = TBlockTexts{"BLOC - NORMAL", "", "", "", ""};
    } else if (genre == "FOR") {
        // With p1 "i", p2 "1", p3 "10" this gives "FOR i = 1 TO 10" / "NEXT i". The Pascal form is
        // "i:=1;\rWHILE i <= 10 DO BEGIN" / "i := SUCC(i);\rEND;".
        t.NOM = "Pour " + p1 + " allant de " + p2 + " à " + p3;
        t.ADBASICCODE1 = "FOR " + p1 + " = " + p2 + " TO " + p3;
        t.ADBASICCODE2 = "NEXT " + p1;
        t.DELPHICODE1 = p1 + ":=" + p2 + ";\rWHILE " + p1 + " <= " + p3 + " DO BEGIN";
        t.DELPHICODE2 = p1 + " := SUCC(" + p1 + ");\rEND;";
    } else if (genre == "DO") {
        t.NOM = "Faire ... tant que  " + p1 + " est " + p2 + " à " + p3;
        t.ADBASICCODE1 = "DO";
        // The condition joins p1, p2 and p3 with no blanks, so p2 acts as the operator: "X", "=",
        // "5" gives "UNTIL (X=5)".
        t.ADBASICCODE2 = "UNTIL (" + p1 + p2 + p3 + ")";
        t.DELPHICODE1 = "REPEAT";
        t.DELPHICODE2 = "UNTIL (" + p1 + p2 + p3 + ");";
    } else if (genre == "IF") {
        t.NOM = "Si " + p1 + " est " + p2 + " à " + p3;
        t.ADBASICCODE1 = "IF (" + p1 + p2 + p3 + ") THEN";
        t.ADBASICCODE2 = "ENDIF";
        t.DELPHICODE1 = "IF (" + p1 + p2 + p3 + ") THEN BEGIN";
        t.DELPHICODE2 = "END;";
    } else {
        // For other kinds t is not written at all.
        return false;
    }
    return true;
}

void RebuildBlockTexts(TXMLBLOCType block) {
    TBlockTexts t;
    // For DEBUT, FIN or an unknown kind the function returns before any setter, so the block keeps
    // every text.
    if (!BlockTextsFor(block.GENRE(), block.PARAM1(), block.PARAM2(), block.PARAM3(), t)) return;
    block.SetNOM(t.NOM);
    block.SetADBASICCODE1(t.ADBASICCODE1);
    block.SetADBASICCODE2(t.ADBASICCODE2);
    block.SetDELPHICODE1(t.DELPHICODE1);
    block.SetDELPHICODE2(t.DELPHICODE2);
}

TXMLBLOCType AppendBlock(TXMLBLOCTypeList blocks, const std::string& genre, const std::string& nom) {
    // Every attribute is written, even the empty ones, so the new block has all nine present.
    TXMLBLOCType b = blocks.Add();
    b.SetNOM(nom);
    b.SetADBASICCODE1("");
    b.SetADBASICCODE2("");
    b.SetDELPHICODE1("");
    b.SetDELPHICODE2("");
    b.SetGENRE(genre);
    b.SetPARAM1("");
    b.SetPARAM2("");
    b.SetPARAM3("");
    return b;
}

// The blocks are appended in the order DEBUT, NORMAL, FIN. The frame texts overwrite the empty
// Pascal code that AppendBlock has just written.
TXMLSTType AppendNewTrialType(TXMLSTTypeList trialTypes) {
    TXMLSTType st = trialTypes.Add();
    st.SetNOM("ST_NUM");
    st.SetFULLSCREEN(0);
    st.SetSTATUSBAR(1);
    TXMLBLOCType debut = AppendBlock(st.BLOC(), "DEBUT", "BLOC - DEBUT");
    debut.SetDELPHICODE1(kDebutDelphiCode1);
    debut.SetDELPHICODE2(kDebutDelphiCode2);
    AppendBlock(st.BLOC(), "NORMAL", "BLOC - NORMAL");
    TXMLBLOCType fin = AppendBlock(st.BLOC(), "FIN", "BLOC - FIN");
    fin.SetDELPHICODE1(kFinDelphiCode1);
    fin.SetDELPHICODE2(kFinDelphiCode2);
    return st;
}

}  // namespace pexaro
