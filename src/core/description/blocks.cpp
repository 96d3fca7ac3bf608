/*
 * Edits the blocks of a trial type in the XML document: inserting, nesting, defining, deleting,
 * copying and pasting them. Edits that deepen nesting (IncludeBlock, Paste) first compare
 * BlockPath's depth with kMaxBlockNesting, so a refused edit changes nothing. Deleting resolves
 * the stimulus files of the Stimulus instances inside before removing the block. It then deletes
 * only those that no remaining Stimulus of the document resolves to. The clipboard keeps one deep
 * copy in its own pugi document, which is independent of the source, and empties it when pasting.
 */
#include "core/description/blocks.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"
#include "core/model/block_texts.h"
#include "core/model/channel_info.h"
#include "core/model/document_files.h"
#include "core/model/xml_document.h"

namespace pexaro {

namespace {

// The nine attributes of a fresh NORMAL block, on an element just created.
TXMLBLOCType FreshBlock(pugi::xml_node node, TXMLDocument* document) {
    // All nine attributes are appended empty before the name and kind are set, so the element
    // carries the full set even while its parameters and code texts stay empty.
    TXMLBLOCType b(node, document);
    for (const char* attr : {"NOM", "ADBASICCODE1", "ADBASICCODE2", "DELPHICODE1", "DELPHICODE2", "GENRE", "PARAM1",
                             "PARAM2", "PARAM3"})
        node.append_attribute(attr) = "";
    b.SetNOM("BLOC - NORMAL");
    b.SetGENRE("NORMAL");
    return b;
}

// Depth-first over the block and its nested blocks; a Stimulus (GENRE "S") without a file adds
// nothing. Paths go through StimulusFilePath so they compare equal to those StimulusFileInUse
// builds.
void CollectStimulusFiles(TXMLBLOCType block, std::vector<std::string>& files) {
    for (TXMLFONCTIONType f : block.FONCTION())
        if (f.GENRE() == "S" && !f.FICHIER().empty()) files.push_back(StimulusFilePath(f));
    for (TXMLBLOCType nested : block.BLOC()) CollectStimulusFiles(nested, files);
}

}  // namespace

bool IsBoundBlock(const TXMLBLOCType& block) {
    const std::string genre = block.GENRE();
    return genre == "DEBUT" || genre == "FIN";
}

TXMLBLOCType InsertBlockBefore(TXMLBLOCType current) {
    pugi::xml_node node = current.Node().parent().insert_child_before("BLOC", current.Node());
    MarkModified(current.Document());
    return FreshBlock(node, current.Document());
}

TXMLBLOCType InsertBlockAfter(TXMLBLOCType current) {
    pugi::xml_node next = current.Node().next_sibling("BLOC");
    // Inserting before the next BLOC sibling, rather than right after current, puts the new block
    // after any non-BLOC children lying between the two. With no next BLOC it goes right after
    // current.
    pugi::xml_node node = next ? current.Node().parent().insert_child_before("BLOC", next)
                               : current.Node().parent().insert_child_after("BLOC", current.Node());
    MarkModified(current.Document());
    return FreshBlock(node, current.Document());
}

namespace {

// The levels of blocks below a block, itself included.
int BlockHeight(pugi::xml_node block) {
    // Walks with an explicit stack instead of recursion. For example, a block holding a block that
    // holds another yields levels 1, 2 and 3, so the height is 3.
    int height = 0;
    std::vector<std::pair<pugi::xml_node, int>> pending{{block, 1}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (pugi::xml_node nested = node.child("BLOC"); nested; nested = nested.next_sibling("BLOC"))
            pending.emplace_back(nested, level + 1);
    }
    return height;
}

// A document whose blocks nest too deep could not be read back: the edit that
// would do it is refused before anything changes.
void CheckNestingRoom(const TXMLBLOCType& parent, int addedLevels) {
    // BlockPath's size is the parent's depth. For example, a parent at depth 150 refuses
    // IncludeBlock (150 + 1 > 150), while depth 149 allows it.
    if (static_cast<int>(BlockPath(parent).size()) + addedLevels > kMaxBlockNesting)
        throw EPexaro("Les blocs ne peuvent pas être imbriqués sur plus de " + std::to_string(kMaxBlockNesting) +
                      " niveaux.");
}

}  // namespace

TXMLBLOCType IncludeBlock(TXMLBLOCType current) {
    CheckNestingRoom(current, 1);
    pugi::xml_node node = current.Node().append_child("BLOC");
    MarkModified(current.Document());
    return FreshBlock(node, current.Document());
}

std::string StimulusFilePath(const TXMLFONCTIONType& instance) {
    const std::string file = instance.FICHIER();
    // Empty names, absolute paths (leading '/') and instances without a document come back
    // unchanged; any other name is appended to the document file's directory.
    if (file.empty() || file[0] == '/' || instance.Document() == nullptr) return file;
    return ExtractFileDir(instance.Document()->FileName()) + file;
}

bool StimulusFileInUse(pugi::xml_node anyNode, TXMLDocument* document, const std::string& path) {
    // The XPath search starts from the root of the whole document, so anyNode may be any node
    // still attached, such as the parent of a removed block.
    for (pugi::xpath_node n : anyNode.root().select_nodes("//FONCTION[@GENRE='S']"))
        if (StimulusFilePath(TXMLFONCTIONType(n.node(), document)) == path) return true;
    return false;
}

TFileDeletions DeleteBlock(TXMLBLOCType block) {
    std::vector<std::string> files;
    CollectStimulusFiles(block, files);
    MarkModified(block.Document());
    // The files are gathered before the block is removed, and checked after. This way the block's
    // own Stimulus instances no longer count as users of those files.
    pugi::xml_node parent = block.Node().parent();
    parent.remove_child(block.Node());
    // A copied block shares its stimulus files with the original: a file that
    // another Stimulus still uses stays.
    TFileDeletions result;
    for (const auto& file : files) {
        if (StimulusFileInUse(parent, block.Document(), file)) continue;
        // An empty result means the file was deleted; otherwise it is the reason it was kept.
        const std::string kept = DeleteNamedFile(block.Document(), file, ".dat");
        if (kept.empty())
            result.Deleted.push_back(file);
        else
            result.Kept.push_back(kept);
    }
    return result;
}

namespace {

// A number as ADbasic writes it: optional sign, digits, an optional decimal point
// with digits, an optional exponent. A comma is no decimal separator there.
bool IsAdbasicNumber(const std::string& text) {
    // Examples: "-1.5e3", ".5" and "3." pass; "e5", "1,5", "1e", "." and "" fail.
    size_t i = 0;
    auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool any = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        // digits() comes first, so it consumes the fractional digits even when any is already
        // true. A point alone, with digits on neither side, leaves any false.
        any = digits() || any;
    }
    if (!any) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

void CheckFilled(const std::string& value, const std::string& what) {
    // The value is trimmed first, so text of blanks only counts as empty.
    if (Trim(value).empty()) throw EPexaro(what + " est vide : le programme ne pourrait pas être compilé.");
}

}  // namespace

std::vector<int> BlockPath(const TXMLBLOCType& block) {
    std::vector<int> path;
    // Climbs while the node is a BLOC, counting only preceding BLOC siblings (FONCTION siblings
    // are ignored). Each position is pushed to the front, so the top level comes first. For
    // example, the first block nested in the second top-level block gives {1, 0}.
    for (pugi::xml_node node = block.Node(); node && std::strcmp(node.name(), "BLOC") == 0; node = node.parent()) {
        int position = 0;
        for (pugi::xml_node before = node.previous_sibling("BLOC"); before; before = before.previous_sibling("BLOC"))
            ++position;
        path.insert(path.begin(), position);
    }
    return path;
}

void CheckBlockDefinition(const TInfoCanaux& info, const std::string& genre, const std::string& p1,
                          const std::string& p2, const std::string& p3) {
    if (genre == "FOR") {
        CheckFilled(p1, "La variable de la boucle FOR");
        CheckFilled(p2, "La valeur de départ de la boucle FOR (\"allant de\")");
        CheckFilled(p3, "La valeur de fin de la boucle FOR (\"à\")");
        const int row = info.IndexOfName(Trim(p1));
        // The counter must name a row of the channel table whose ValueType is "int" and whose
        // IsArray is not "1".
        if (row < 0 || info.ValueType[static_cast<size_t>(row)] != "int" || info.IsArray[static_cast<size_t>(row)] == "1")
            throw EPexaro("La variable de la boucle FOR doit être un canal entier (entrée ou sortie numérique, canal "
                          "interne ou paramètre au format Entier) : \"" + p1 + "\" n'en est pas un.");
        const std::pair<const char*, const std::string*> bounds[] = {{"de départ", &p2}, {"de fin", &p3}};
        for (const auto& bound : bounds) {
            const std::string value = Trim(*bound.second);
            // Each bound is trimmed, then accepted as an ADbasic number or an existing channel
            // name. So "1,5" is refused unless a channel bears that name.
            if (!IsAdbasicNumber(value) && info.IndexOfName(value) < 0)
                throw EPexaro(std::string("La valeur ") + bound.first + " de la boucle FOR (\"" + *bound.second +
                              "\") doit être un nombre (avec un point décimal) ou le nom d'un canal.");
        }
    } else if (genre == "DO" || genre == "IF") {
        // DO and IF only need their three parameters filled; any other kind, NORMAL included,
        // passes unchecked.
        const std::string kind = genre == "DO" ? "de la boucle DO" : "de la condition IF";
        CheckFilled(p1, "La valeur testée " + kind);
        CheckFilled(p2, "L'opérateur " + kind);
        CheckFilled(p3, "La valeur comparée " + kind);
    }
}

void DefineBlock(TXMLBLOCType block, const std::string& genre, const std::string& p1, const std::string& p2,
                 const std::string& p3) {
    // NORMAL clears all three parameters, so values left from a previous kind never reach
    // RebuildBlockTexts.
    const bool normal = genre == "NORMAL";
    block.SetGENRE(genre);
    block.SetPARAM1(normal ? "" : p1);
    block.SetPARAM2(normal ? "" : p2);
    block.SetPARAM3(normal ? "" : p3);
    RebuildBlockTexts(block);
}

void TBlockClipboard::Copy(TXMLBLOCType block) {
    // Resetting first keeps exactly one copy; append_copy copies the block with everything nested
    // in it.
    copy_.reset();
    copy_.append_copy(block.Node());
}

void TBlockClipboard::Paste(TXMLBLOCType current) {
    // The copy belongs to no TXMLDocument, hence the null document pointer.
    const TXMLBLOCType copy(copy_.document_element(), nullptr);
    // The copy's own level merges into current; only its nested levels go below it. For example, a
    // copy holding one nested block has height 2 and adds 1 level.
    CheckNestingRoom(current, BlockHeight(copy.Node()) - 1);
    if (!IsBoundBlock(copy) && !IsBoundBlock(current)) {
        // All read before the first write, so that a copy lacking an attribute
        // leaves the block whole rather than half of each.
        const std::string values[] = {copy.GENRE(),        copy.NOM(),         copy.ADBASICCODE1(),
                                      copy.ADBASICCODE2(), copy.DELPHICODE1(), copy.DELPHICODE2(),
                                      copy.PARAM1(),       copy.PARAM2(),      copy.PARAM3()};
        current.SetGENRE(values[0]);
        current.SetNOM(values[1]);
        current.SetADBASICCODE1(values[2]);
        current.SetADBASICCODE2(values[3]);
        current.SetDELPHICODE1(values[4]);
        current.SetDELPHICODE2(values[5]);
        current.SetPARAM1(values[6]);
        current.SetPARAM2(values[7]);
        current.SetPARAM3(values[8]);
    }
    // Instances come first, then nested blocks, all after current's existing children. Paste also
    // applies when either block is bound, in which case only these contents are merged.
    for (TXMLFONCTIONType f : copy.FONCTION()) current.FONCTION().AddCopy(f);
    for (TXMLBLOCType b : copy.BLOC()) current.BLOC().AddCopy(b);
    // Emptying the copy makes HasCopy false, so the same copy cannot be pasted twice.
    copy_.reset();
}

}  // namespace pexaro
