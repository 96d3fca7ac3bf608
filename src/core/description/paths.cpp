/*
 * Converts between elements of the document tree and position-based paths, and resolves such paths
 * back. Making a path climbs from the element to its ST, recording each level's rank among
 * same-tag siblings with SiblingPosition. Resolving walks down with NthChild from the ROOT through
 * ST, each BLOC and finally FONCTION. The Find functions give an empty optional when a step is
 * missing, while the Resolve functions throw EPexaro with a French message. PathText writes the
 * "1/2/0:3" form, and ParseBlockPath and ParseInstancePath read it back.
 */
#include "core/description/paths.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"

namespace pexaro {

namespace {

bool Named(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The 0-based position of an element among the siblings of its own tag.
int SiblingPosition(pugi::xml_node node) {
    // Only earlier siblings with the same tag are counted, so other elements between them do not
    // shift the position. In BLOC, FONCTION, BLOC, the second BLOC is at 1.
    int position = 0;
    for (pugi::xml_node before = node.previous_sibling(node.name()); before;
         before = before.previous_sibling(node.name()))
        ++position;
    return position;
}

// The position-th child of that tag, or a null node.
pugi::xml_node NthChild(pugi::xml_node parent, const char* tag, int position) {
    // A negative position gives a null node, so default -1 paths always fail to resolve.
    if (position < 0) return pugi::xml_node();
    pugi::xml_node node = parent.child(tag);
    // Stops as soon as the siblings run out, leaving a null node.
    for (int k = 0; k < position && node; ++k) node = node.next_sibling(tag);
    return node;
}

// The block at a path below its trial type's element, or a null node.
pugi::xml_node BlockNode(pugi::xml_node trialType, const std::vector<int>& blocks) {
    // An empty list names no block, in line with IsNull. Without this check the trial type element
    // itself would come back as a block.
    if (blocks.empty()) return pugi::xml_node();
    pugi::xml_node node = trialType;
    for (int position : blocks) {
        node = NthChild(node, "BLOC", position);
        if (!node) break;
    }
    return node;
}

[[noreturn]] void ThrowTrialTypeGone() {
    throw EPexaro("Cette séquence type n'est plus dans le document : elle a été supprimée ou remplacée.");
}

// Digits only, at most nine of them.
std::optional<int> ParseIndex(const std::string& text, size_t begin, size_t end) {
    // Rejects an empty range. At most nine digits keeps the value below 10^9, within int.
    if (end <= begin || end - begin > 9) return std::nullopt;
    int value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

TBlockPath TBlockPath::Child(int position) const {
    TBlockPath child = *this;
    child.Blocks.push_back(position);
    return child;
}

int TrialTypeIndex(const TXMLSTType& trialType) {
    const pugi::xml_node node = trialType.Node();
    // The ST must be an element under an element parent. A copy held directly by a document has
    // the document node as its parent and gets -1.
    if (!node || !Named(node, "ST") || node.parent().type() != pugi::node_element) return -1;
    return SiblingPosition(node);
}

TBlockPath MakeBlockPath(const TXMLBLOCType& block) {
    TBlockPath path;
    pugi::xml_node node = block.Node();
    // Climbs while the element is a BLOC, recording positions innermost first; they are reversed
    // below.
    for (; node && Named(node, "BLOC"); node = node.parent()) path.Blocks.push_back(SiblingPosition(node));
    // Stopping anywhere but at an ST (a clipboard document, for instance) gives a null path.
    if (path.Blocks.empty() || !node || !Named(node, "ST")) return TBlockPath();
    path.TrialType = TrialTypeIndex(TXMLSTType(node, block.Document()));
    if (path.TrialType < 0) return TBlockPath();
    std::reverse(path.Blocks.begin(), path.Blocks.end());
    return path;
}

TInstancePath MakeInstancePath(const TXMLFONCTIONType& instance) {
    const pugi::xml_node node = instance.Node();
    if (!node || !Named(node, "FONCTION")) return TInstancePath();
    // The FONCTION's parent is taken as a block. If that parent is not a BLOC under an ST, the
    // block path is null, and so is the result.
    TInstancePath path{MakeBlockPath(TXMLBLOCType(node.parent(), instance.Document())), SiblingPosition(node)};
    return path.Block.IsNull() ? TInstancePath() : path;
}

std::optional<TXMLSTType> FindTrialType(const TXMLROOTType& root, int index) {
    const pugi::xml_node node = NthChild(root.Node(), "ST", index);
    if (!node) return std::nullopt;
    return TXMLSTType(node, root.Document());
}

std::optional<TXMLBLOCType> FindBlock(const TXMLROOTType& root, const TBlockPath& path) {
    // A negative or missing trial type gives a null ST node. NthChild on a null parent stays null,
    // so the result is nullopt.
    const pugi::xml_node node = BlockNode(NthChild(root.Node(), "ST", path.TrialType), path.Blocks);
    if (!node) return std::nullopt;
    return TXMLBLOCType(node, root.Document());
}

std::optional<TXMLFONCTIONType> FindInstance(const TXMLROOTType& root, const TInstancePath& path) {
    const std::optional<TXMLBLOCType> block = FindBlock(root, path.Block);
    if (!block) return std::nullopt;
    const pugi::xml_node node = NthChild(block->Node(), "FONCTION", path.Instance);
    if (!node) return std::nullopt;
    return TXMLFONCTIONType(node, root.Document());
}

TXMLSTType ResolveTrialType(const TXMLROOTType& root, int index) {
    if (std::optional<TXMLSTType> trialType = FindTrialType(root, index)) return *trialType;
    // ThrowTrialTypeGone never returns, so no return statement follows.
    ThrowTrialTypeGone();
}

TXMLBLOCType ResolveBlock(const TXMLROOTType& root, const TBlockPath& path) {
    const TXMLSTType trialType = ResolveTrialType(root, path.TrialType);
    const pugi::xml_node node = BlockNode(trialType.Node(), path.Blocks);
    if (!node)
        throw EPexaro("Ce bloc n'est plus dans la séquence type \"" + std::string(trialType.Node().attribute("NOM").value()) +
                      "\" : il a été supprimé ou déplacé.");
    return TXMLBLOCType(node, root.Document());
}

TXMLFONCTIONType ResolveInstance(const TXMLROOTType& root, const TInstancePath& path) {
    const TXMLBLOCType block = ResolveBlock(root, path.Block);
    const pugi::xml_node node = NthChild(block.Node(), "FONCTION", path.Instance);
    if (!node)
        throw EPexaro("Cette fonction n'est plus dans le bloc \"" + std::string(block.Node().attribute("NOM").value()) +
                      "\" : elle a été supprimée ou déplacée.");
    return TXMLFONCTIONType(node, root.Document());
}

std::string PathText(const TBlockPath& path) {
    std::string text = std::to_string(path.TrialType);
    for (int position : path.Blocks) text += "/" + std::to_string(position);
    return text;
}

std::string PathText(const TInstancePath& path) { return PathText(path.Block) + ":" + std::to_string(path.Instance); }

std::optional<TBlockPath> ParseBlockPath(const std::string& text) {
    TBlockPath path;
    size_t begin = 0;
    bool first = true;
    while (true) {
        // find gives npos when no "/" remains, and min turns that into the end of the text.
        const size_t end = std::min(text.find('/', begin), text.size());
        const std::optional<int> index = ParseIndex(text, begin, end);
        if (!index) return std::nullopt;
        if (first)
            path.TrialType = *index;
        else
            path.Blocks.push_back(*index);
        first = false;
        // "1/2/0" gives TrialType 1 and Blocks {2, 0}. An empty segment, as in "1//2" or a
        // trailing "/", fails in ParseIndex.
        if (end == text.size()) return path;
        begin = end + 1;
    }
}

std::optional<TInstancePath> ParseInstancePath(const std::string& text) {
    // The last colon splits off the instance. Any earlier colon stays in the block part, where
    // ParseIndex rejects it as a non-digit.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::optional<TBlockPath> block = ParseBlockPath(text.substr(0, colon));
    const std::optional<int> instance = ParseIndex(text, colon + 1, text.size());
    if (!block || !instance) return std::nullopt;
    return TInstancePath{*block, *instance};
}

}  // namespace pexaro
