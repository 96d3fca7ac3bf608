#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/root.h"

namespace pexaro {

// Where a block stands in the document, by positions rather than by element: the
// index of its trial type in the document's ST list, then its 0-based position
// among the BLOC siblings of each level, from the trial type's top block list
// down. A path holds no pointer into the document: it stays a plain value across
// edits, undo, reloads and a replaced document, and is resolved against the
// document as it stands each time it is used. After an insertion or a deletion
// before it, it names whatever block is now at that place.
struct TBlockPath {
    int TrialType = -1;
    std::vector<int> Blocks;

    // No block: no trial type, or no position below it.
    bool IsNull() const { return TrialType < 0 || Blocks.empty(); }
    // The path of its position-th nested block.
    TBlockPath Child(int position) const;

    friend bool operator==(const TBlockPath& a, const TBlockPath& b) {
        return a.TrialType == b.TrialType && a.Blocks == b.Blocks;
    }
    friend bool operator!=(const TBlockPath& a, const TBlockPath& b) { return !(a == b); }
};

// A function instance: its block, then its 0-based position among the block's
// FONCTION children.
struct TInstancePath {
    TBlockPath Block;
    int Instance = -1;

    bool IsNull() const { return Block.IsNull() || Instance < 0; }

    friend bool operator==(const TInstancePath& a, const TInstancePath& b) {
        return a.Instance == b.Instance && a.Block == b.Block;
    }
    friend bool operator!=(const TInstancePath& a, const TInstancePath& b) { return !(a == b); }
};

// Making a path from an element: the position of a trial type among the ST
// children of its ROOT (-1 for a null one or one outside a document's list); the
// path of a block or an instance (a null path when it lies in no trial type, as
// in a clipboard copy). Each walks up the element's ancestors once.
int TrialTypeIndex(const TXMLSTType& trialType);
TBlockPath MakeBlockPath(const TXMLBLOCType& block);
TInstancePath MakeInstancePath(const TXMLFONCTIONType& instance);

// Resolving a path against the document as it stands, in one walk down: linear
// in the trial-type index, the depth and the positions on the way. Nothing (an
// empty optional) when the path no longer leads to an element.
std::optional<TXMLSTType> FindTrialType(const TXMLROOTType& root, int index);
std::optional<TXMLBLOCType> FindBlock(const TXMLROOTType& root, const TBlockPath& path);
std::optional<TXMLFONCTIONType> FindInstance(const TXMLROOTType& root, const TInstancePath& path);

// The same, for a caller that cannot go on without the element: throws EPexaro
// with a French message saying that it is no longer in the document.
TXMLSTType ResolveTrialType(const TXMLROOTType& root, int index);
TXMLBLOCType ResolveBlock(const TXMLROOTType& root, const TBlockPath& path);
TXMLFONCTIONType ResolveInstance(const TXMLROOTType& root, const TInstancePath& path);

// A path as text, for the widgets that carry it (tree nodes, drag data): the
// trial-type index then each block position, separated by "/", and for an
// instance ":" and its position ("1/2/0:3"). Parsing takes only that form, with
// no sign, blank or number above 999999999, and gives nothing otherwise.
std::string PathText(const TBlockPath& path);
std::string PathText(const TInstancePath& path);
std::optional<TBlockPath> ParseBlockPath(const std::string& text);
std::optional<TInstancePath> ParseInstancePath(const std::string& text);

}  // namespace pexaro
