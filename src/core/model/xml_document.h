#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/base/encoding.h"

namespace pexaro {

class TXMLROOTType;

// The one protocol document of the process: a DOM tree plus what is needed to write
// it back exactly as it was read. The lines before the root element (declaration and
// style-sheet instruction) are kept byte for byte, the declared encoding is kept, and
// whitespace inside the root stays in place, so that loading and saving an untouched
// document gives the same bytes. Nodes created at run time get no indentation.
// Elements nested deeper than this are refused when a document is read: blocks
// nest inside blocks, and a few dozen levels are all a protocol uses.
constexpr int kMaxElementDepth = 200;

class TXMLDocument {
public:
    TXMLDocument() = default;
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // Replaces the current tree. On any failure (missing file, not well-formed,
    // unsupported encoding) throws EPexaro naming the file and the position, and
    // leaves the current tree and state untouched.
    void LoadFromFile(const std::string& path);
    void LoadFromBytes(std::string bytes, const std::string& fileName);

    std::string SaveToBytes() const;
    // Writes to FileName() atomically and clears the modified mark.
    void Save();
    // Writes to path, then reloads the written file as the new tree: wrappers taken
    // before SaveAs are invalid afterwards, take Root() again.
    void SaveAs(const std::string& path);
    // No document: inactive, no file name, empty tree.
    void Close();

    bool Active() const { return active_; }
    const std::string& FileName() const { return fileName_; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    TCodePage Encoding() const { return encoding_; }

    // The typed root; throws "Noeud \"ROOT\" non trouvé" when the document has none.
    TXMLROOTType Root();

    // 1-based line of a node in the file it was loaded from; 0 for a node created since.
    int LineOf(const pugi::xml_node& node) const;

    pugi::xml_document& Dom() { return dom_; }

private:
    void Produce(const std::function<void(const std::string& bytes)>& emit) const;
    void WriteTo(const std::string& path) const;

    pugi::xml_document dom_;
    std::string prolog_;  // raw bytes before the root element, in the file's encoding
    std::string epilog_;  // raw bytes after the root element: blanks, comments, instructions
    std::vector<uint32_t> lineStarts_;
    TCodePage encoding_ = TCodePage::Utf8;
    std::string fileName_;
    bool active_ = false;
    bool modified_ = false;
};

}  // namespace pexaro
