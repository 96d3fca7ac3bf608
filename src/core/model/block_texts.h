#pragma once

#include <string>

#include "core/model/trial_type.h"

namespace pexaro {

// The label and the four code texts of a block follow from its kind and parameters.
struct TBlockTexts {
    std::string NOM;
    std::string ADBASICCODE1;
    std::string ADBASICCODE2;
    std::string DELPHICODE1;
    std::string DELPHICODE2;
};

// The texts of a "NORMAL", "FOR", "DO" or "IF" block; false for any other kind
// (the bound blocks "DEBUT" and "FIN" keep their texts).
bool BlockTextsFor(const std::string& genre, const std::string& p1, const std::string& p2, const std::string& p3,
                   TBlockTexts& texts);
// Rewrites the block's texts from its GENRE and PARAM1..3; other kinds are left as they are.
void RebuildBlockTexts(TXMLBLOCType block);

// The Pascal frame of the simulation library, held by the two bound blocks.
extern const char* const kDebutDelphiCode1;
extern const char* const kDebutDelphiCode2;
extern const char* const kFinDelphiCode1;
extern const char* const kFinDelphiCode2;

// A new trial type at the end of the list: NOM "ST_NUM", FULLSCREEN 0, STATUSBAR 1,
// and the blocks "BLOC - DEBUT", "BLOC - NORMAL", "BLOC - FIN" with all nine
// attributes written.
TXMLSTType AppendNewTrialType(TXMLSTTypeList trialTypes);
// A block with all nine attributes written, empty but for those given.
TXMLBLOCType AppendBlock(TXMLBLOCTypeList blocks, const std::string& genre, const std::string& nom);

}  // namespace pexaro
