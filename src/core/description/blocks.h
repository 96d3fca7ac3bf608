#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/model/root.h"

namespace pexaro {

class TInfoCanaux;

// The bound blocks open and close every trial type and are never redefined,
// deleted or given nested blocks.
bool IsBoundBlock(const TXMLBLOCType& block);

// Blocks nest at most this deep, well within what a document may hold when it is
// read again (elements nest at most kMaxElementDepth levels).
constexpr int kMaxBlockNesting = 150;

// Where a block stands below whatever holds it: its 0-based position among the
// blocks of its parent, from the top level down (its size is the block's depth).
// The place of a block in the document, with its trial type, and its resolution
// are in core/description/paths.h.
std::vector<int> BlockPath(const TXMLBLOCType& block);

// A new "BLOC - NORMAL" block (all nine attributes written) before the block, or
// before its next sibling; and as the last nested block of it.
TXMLBLOCType InsertBlockBefore(TXMLBLOCType current);
TXMLBLOCType InsertBlockAfter(TXMLBLOCType current);
TXMLBLOCType IncludeBlock(TXMLBLOCType current);

// Removes the block with all it holds, then deletes the stimulus files of the
// Stimulus instances it held (nested blocks included) that no other Stimulus of the
// document uses, as long as they are ".dat" files of the experiment directory.
struct TFileDeletions {
    std::vector<std::string> Deleted;
    std::vector<std::string> Kept;  // French: why each other file was kept
};
TFileDeletions DeleteBlock(TXMLBLOCType block);
// Whether a Stimulus of the document (the one holding anyNode) uses that file.
bool StimulusFileInUse(pugi::xml_node anyNode, TXMLDocument* document, const std::string& path);

// What a block definition must hold for its program to compile, checked against
// the channel table before anything is written: no empty parameter; a FOR counter
// that is an integer channel (not an array); FOR bounds that are numbers or
// channels. The operand and compared value of DO and IF stay free text, since they
// may name a generated variable such as "Nouveau_" + channel. Throws the French
// reason.
void CheckBlockDefinition(const TInfoCanaux& info, const std::string& genre, const std::string& p1,
                          const std::string& p2, const std::string& p3);

// Sets a block's kind and parameters (NORMAL takes none) and rebuilds its texts.
void DefineBlock(TXMLBLOCType block, const std::string& genre, const std::string& p1, const std::string& p2,
                 const std::string& p3);

// The block clipboard of the description page: one deep copy, pasted once.
class TBlockClipboard {
public:
    bool HasCopy() const { return static_cast<bool>(copy_.document_element()); }
    void Copy(TXMLBLOCType block);
    // Onto the current block: unless one of the two is bound, the current block
    // takes the copy's kind, parameters and texts; the copy's instances, then its
    // nested blocks, are appended after the current block's own. Empties the clipboard.
    void Paste(TXMLBLOCType current);

private:
    pugi::xml_document copy_;
};

// The stimulus file of a Stimulus instance as a path on disk: relative paths are
// taken from the document's directory.
std::string StimulusFilePath(const TXMLFONCTIONType& instance);

}  // namespace pexaro
