#include "core/description/blocks.h"

#include "core/base/files.h"
#include "core/model/block_texts.h"
#include "core/model/xml_document.h"

namespace pexaro {

namespace {

// The nine attributes of a fresh NORMAL block, on an element just created.
TXMLBLOCType FreshBlock(pugi::xml_node node, TXMLDocument* document) {
    TXMLBLOCType b(node, document);
    for (const char* attr : {"NOM", "ADBASICCODE1", "ADBASICCODE2", "DELPHICODE1", "DELPHICODE2", "GENRE", "PARAM1",
                             "PARAM2", "PARAM3"})
        node.append_attribute(attr) = "";
    b.SetNOM("BLOC - NORMAL");
    b.SetGENRE("NORMAL");
    return b;
}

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
    pugi::xml_node node = next ? current.Node().parent().insert_child_before("BLOC", next)
                               : current.Node().parent().insert_child_after("BLOC", current.Node());
    MarkModified(current.Document());
    return FreshBlock(node, current.Document());
}

TXMLBLOCType IncludeBlock(TXMLBLOCType current) {
    pugi::xml_node node = current.Node().append_child("BLOC");
    MarkModified(current.Document());
    return FreshBlock(node, current.Document());
}

std::string StimulusFilePath(const TXMLFONCTIONType& instance) {
    const std::string file = instance.FICHIER();
    if (file.empty() || file[0] == '/' || instance.Document() == nullptr) return file;
    return ExtractFileDir(instance.Document()->FileName()) + file;
}

std::vector<std::string> DeleteBlock(TXMLBLOCType block) {
    std::vector<std::string> files;
    CollectStimulusFiles(block, files);
    MarkModified(block.Document());
    block.Node().parent().remove_child(block.Node());
    for (const auto& file : files) DeleteFileIfExists(file);
    return files;
}

void DefineBlock(TXMLBLOCType block, const std::string& genre, const std::string& p1, const std::string& p2,
                 const std::string& p3) {
    const bool normal = genre == "NORMAL";
    block.SetGENRE(genre);
    block.SetPARAM1(normal ? "" : p1);
    block.SetPARAM2(normal ? "" : p2);
    block.SetPARAM3(normal ? "" : p3);
    RebuildBlockTexts(block);
}

void TBlockClipboard::Copy(TXMLBLOCType block) {
    copy_.reset();
    copy_.append_copy(block.Node());
}

void TBlockClipboard::Paste(TXMLBLOCType current) {
    const TXMLBLOCType copy(copy_.document_element(), nullptr);
    if (!IsBoundBlock(copy) && !IsBoundBlock(current)) {
        current.SetGENRE(copy.GENRE());
        current.SetNOM(copy.NOM());
        current.SetADBASICCODE1(copy.ADBASICCODE1());
        current.SetADBASICCODE2(copy.ADBASICCODE2());
        current.SetDELPHICODE1(copy.DELPHICODE1());
        current.SetDELPHICODE2(copy.DELPHICODE2());
        current.SetPARAM1(copy.PARAM1());
        current.SetPARAM2(copy.PARAM2());
        current.SetPARAM3(copy.PARAM3());
    }
    for (TXMLFONCTIONType f : copy.FONCTION()) current.FONCTION().AddCopy(f);
    for (TXMLBLOCType b : copy.BLOC()) current.BLOC().AddCopy(b);
    copy_.reset();
}

}  // namespace pexaro
