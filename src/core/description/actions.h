#pragma once

#include "core/model/root.h"

namespace pexaro {

// What the description page's actions may do in the current state; the pop-up
// menus, the "Outils" menu and the tests all ask here.
struct TDescriptionState {
    bool HasTrialType = false;
    TXMLBLOCType Block;  // the current block, null when none
    bool TrialTypeClipboard = false;
    bool BlockClipboard = false;
};

struct TActionStates {
    bool NewST = true;
    bool RenST = false;
    bool CopyST = false;
    bool PasteST = false;
    bool SuppST = false;
    bool GlobalVueST = false;
    bool DefBloc = false;
    bool InsertBlocBefore = false;
    bool InsertBlocAfter = false;
    bool AddBloc = false;
    bool CopyBloc = false;
    bool PasteBloc = false;
    bool SuppBloc = false;
    bool AddFunction = false;  // "Ajouter une Action / un Traitement / un Stimulus"
};

TActionStates DescriptionActionStates(const TDescriptionState& state);

}  // namespace pexaro
