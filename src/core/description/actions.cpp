/*
 * Turns the description page's state into the set of enabled actions: the trial-type actions
 * follow whether a trial type is selected and what the clipboards hold, and the block actions
 * follow the current block's kind and its place among its sibling blocks.
 */
#include "core/description/actions.h"

#include <cstring>

#include "core/description/blocks.h"

namespace pexaro {

TActionStates DescriptionActionStates(const TDescriptionState& state) {
    TActionStates a;
    a.RenST = a.CopyST = a.SuppST = a.GlobalVueST = state.HasTrialType;
    a.PasteST = state.TrialTypeClipboard;
    a.PasteBloc = state.BlockClipboard;
    if (state.Block.IsNull()) return a;

    const TXMLBLOCType& block = state.Block;
    const std::string genre = block.GENRE();
    const bool bound = IsBoundBlock(block);
    const pugi::xml_node node = block.Node();
    const bool nested = std::strcmp(node.parent().name(), "BLOC") == 0;
    int siblings = 0;
    for (pugi::xml_node b = node.parent().child("BLOC"); b; b = b.next_sibling("BLOC")) ++siblings;

    a.DefBloc = !bound;
    a.InsertBlocBefore = genre != "DEBUT";
    a.InsertBlocAfter = genre != "FIN" && static_cast<bool>(node.next_sibling("BLOC"));
    a.AddBloc = !bound;
    a.CopyBloc = true;
    // A nested block can always be deleted; a top-level one only while more than three BLOC
    // siblings, itself included, exist. For example, DEBUT, one NORMAL block and FIN count 3, so
    // that NORMAL block stays.
    a.SuppBloc = !bound && (nested || siblings > 3);
    a.AddFunction = true;
    return a;
}

}  // namespace pexaro
