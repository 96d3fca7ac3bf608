#include "core/model/xml_document.h"

#include <algorithm>
#include <cstring>

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/root.h"
#include "core/model/xml_writer.h"

namespace pexaro {

namespace {

// Line ends are kept as they are, so that a CR LF file is written back with CR LF.
const unsigned kParseOptions = (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* StatusText(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_out_of_memory: return "mémoire insuffisante";
        case pugi::status_unrecognized_tag: return "balise non reconnue";
        case pugi::status_bad_pi: return "instruction de traitement incorrecte";
        case pugi::status_bad_comment: return "commentaire incorrect";
        case pugi::status_bad_cdata: return "section CDATA incorrecte";
        case pugi::status_bad_doctype: return "déclaration de type de document incorrecte";
        case pugi::status_bad_pcdata: return "texte incorrect";
        case pugi::status_bad_start_element: return "balise ouvrante incorrecte";
        case pugi::status_bad_attribute: return "attribut incorrect";
        case pugi::status_bad_end_element: return "balise fermante incorrecte";
        case pugi::status_end_element_mismatch: return "la balise fermante ne correspond pas à la balise ouvrante";
        case pugi::status_no_document_element: return "aucun élément racine";
        default: return "erreur de lecture";
    }
}

// The encoding named by the XML declaration, if the bytes start with one.
std::string DeclaredEncoding(const std::string& bytes, size_t start) {
    if (bytes.compare(start, 5, "<?xml") != 0) return "";
    size_t end = bytes.find("?>", start);
    if (end == std::string::npos) return "";
    std::string decl = bytes.substr(start, end - start);
    size_t pos = decl.find("encoding");
    if (pos == std::string::npos) return "";
    pos = decl.find_first_of("\"'", pos);
    if (pos == std::string::npos) return "";
    size_t close = decl.find(decl[pos], pos + 1);
    if (close == std::string::npos) return "";
    return decl.substr(pos + 1, close - pos - 1);
}

// Offset of the root element's '<' in the raw bytes: after the declaration,
// processing instructions, comments and a document type declaration.
size_t RootStart(const std::string& bytes, size_t i) {
    while (i < bytes.size()) {
        if (IsXmlBlank(bytes[i])) {
            ++i;
        } else if (bytes.compare(i, 2, "<?") == 0) {
            size_t e = bytes.find("?>", i);
            if (e == std::string::npos) return i;
            i = e + 2;
        } else if (bytes.compare(i, 4, "<!--") == 0) {
            size_t e = bytes.find("-->", i);
            if (e == std::string::npos) return i;
            i = e + 3;
        } else if (bytes.compare(i, 9, "<!DOCTYPE") == 0) {
            size_t gt = bytes.find('>', i);
            size_t bracket = bytes.find('[', i);
            size_t e = (bracket != std::string::npos && bracket < gt) ? bytes.find("]>", i) : gt;
            if (e == std::string::npos) return i;
            i = e + (bytes[e] == ']' ? 2 : 1);
        } else {
            return i;
        }
    }
    return i;
}

// Offset just past the root element's end in the raw bytes: what follows can only
// be blanks, comments and processing instructions, read from the end.
size_t RootEnd(const std::string& bytes) {
    size_t end = bytes.size();
    for (;;) {
        while (end > 0 && IsXmlBlank(bytes[end - 1])) --end;
        if (end >= 3 && bytes.compare(end - 3, 3, "-->") == 0) {
            const size_t open = bytes.rfind("<!--", end - 3);
            if (open == std::string::npos) return end;
            end = open;
        } else if (end >= 2 && bytes.compare(end - 2, 2, "?>") == 0) {
            const size_t open = bytes.rfind("<?", end - 2);
            if (open == std::string::npos) return end;
            end = open;
        } else {
            return end;
        }
    }
}

// The deepest element of a tree, walked without recursion (the tree is not yet
// known to be shallow); null when every element is within the limit.
pugi::xml_node TooDeep(const pugi::xml_document& dom, int limit) {
    pugi::xml_node node = dom.first_child();
    int depth = 1;
    while (node) {
        if (node.type() == pugi::node_element && depth > limit) return node;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) node = node.next_sibling();
    }
    return pugi::xml_node();
}

// memchr rather than a byte loop: on a large document the byte loop cost a
// quarter of the parse itself.
std::vector<uint32_t> LineStarts(const std::string& text) {
    std::vector<uint32_t> starts{0};
    const char* p = text.data();
    const char* const end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr)
        starts.push_back(static_cast<uint32_t>(++p - text.data()));
    return starts;
}

}  // namespace

void TXMLDocument::LoadFromFile(const std::string& path) {
    if (!FileExists(path)) throw EPexaro("Le fichier \"" + path + "\" n'existe pas !");
    LoadFromBytes(ReadFileBytes(path), path);
}

void TXMLDocument::LoadFromBytes(std::string bytes, const std::string& fileName) {
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        throw EPexaro("Le fichier \"" + fileName + "\" est en UTF-16, encodage non pris en charge.");
    size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;

    TCodePage page = TCodePage::Utf8;
    std::string declared = DeclaredEncoding(bytes, start);
    if (!declared.empty() && !CodePageFromName(declared, page))
        throw EPexaro("Le fichier \"" + fileName + "\" déclare l'encodage \"" + declared +
                      "\", qui n'est pas pris en charge (UTF-8, ISO-8859-1 ou windows-1252).");

    // What lies around the root is kept as raw bytes; comments after the root,
    // with the line breaks around them, as they were read: the parser keeps no
    // blanks outside the root.
    std::string prolog = bytes.substr(0, RootStart(bytes, start));
    std::string epilog = bytes.substr(RootEnd(bytes));

    // The parser works in place on a buffer it owns, filled once the file's own
    // bytes are no longer needed: a document of tens of megabytes is then held
    // once, not twice, while its tree is built.
    std::string text = page == TCodePage::Utf8 ? std::move(bytes) : ToUtf8(bytes, page);
    bytes = std::string();
    std::vector<uint32_t> starts = LineStarts(text);
    const size_t size = text.size();
    void* buffer = pugi::get_memory_allocation_function()(size > 0 ? size : 1);
    if (buffer == nullptr) throw EPexaro("Mémoire insuffisante pour lire le fichier \"" + fileName + "\".");
    std::memcpy(buffer, text.data(), size);
    text = std::string();
    pugi::xml_document dom;
    pugi::xml_parse_result result = dom.load_buffer_inplace_own(buffer, size, kParseOptions, pugi::encoding_utf8);
    if (!result) {
        auto offset = static_cast<uint32_t>(std::max<ptrdiff_t>(result.offset, 0));
        auto it = std::upper_bound(starts.begin(), starts.end(), offset);
        size_t line = static_cast<size_t>(it - starts.begin());
        size_t column = offset - starts[line - 1] + 1;
        throw EPexaro("Le fichier \"" + fileName + "\" n'est pas un document XML bien formé : " +
                      StatusText(result.status) + " (ligne " + std::to_string(line) + ", colonne " +
                      std::to_string(column) + ").");
    }

    // Every reader and generator of the program follows the element tree down; no
    // protocol needs more than a few dozen levels, and a file with thousands would
    // exhaust their stack. Such a file is refused here, once for all of them.
    if (const pugi::xml_node deep = TooDeep(dom, kMaxElementDepth)) {
        auto it = std::upper_bound(starts.begin(), starts.end(), static_cast<uint32_t>(deep.offset_debug()));
        throw EPexaro("Le fichier \"" + fileName + "\" imbrique ses éléments sur plus de " +
                      std::to_string(kMaxElementDepth) + " niveaux (ligne " + std::to_string(it - starts.begin()) +
                      ") : ce n'est pas un protocole que Pexaro peut lire.");
    }
    dom_ = std::move(dom);
    prolog_ = std::move(prolog);
    epilog_ = std::move(epilog);
    lineStarts_ = std::move(starts);
    encoding_ = page;
    fileName_ = fileName;
    active_ = true;
    modified_ = false;
}

void TXMLDocument::Produce(const std::function<void(const std::string& bytes)>& emit) const {
    emit(prolog_);
    std::string buffer;
    const TXmlFlush flush = [this, &emit](std::string& text) {
        emit(FromUtf8(text, encoding_, TUnmappable::XmlCharRef));
        text.clear();
    };
    WriteXml(buffer, dom_.document_element(), flush);
    flush(buffer);
    emit(epilog_);
}

std::string TXMLDocument::SaveToBytes() const {
    std::string bytes;
    Produce([&bytes](const std::string& piece) { bytes += piece; });
    return bytes;
}

void TXMLDocument::WriteTo(const std::string& path) const {
    // Written piece by piece: a large document is never held twice in memory.
    WriteFileAtomic(path, [this](const TChunkWriter& write) {
        Produce([&write](const std::string& piece) { write(piece.data(), piece.size()); });
    });
    // A save killed on its way (power cut, crash) left its temporary file beside
    // the document; the next one that succeeds clears it away.
    RemoveStaleTemporaries(path);
}

void TXMLDocument::Save() {
    if (fileName_.empty()) throw EPexaro("Le document n'a pas de nom de fichier.");
    WriteTo(fileName_);
    modified_ = false;
}

void TXMLDocument::SaveAs(const std::string& path) {
    WriteTo(path);
    Close();
    LoadFromFile(path);
}

void TXMLDocument::Close() {
    dom_.reset();
    prolog_.clear();
    epilog_.clear();
    lineStarts_.clear();
    encoding_ = TCodePage::Utf8;
    fileName_.clear();
    active_ = false;
    modified_ = false;
}

TXMLROOTType TXMLDocument::Root() {
    pugi::xml_node root = dom_.document_element();
    if (!active_ || std::string(root.name()) != "ROOT") throw EPexaro("Noeud \"ROOT\" non trouvé");
    return TXMLROOTType(root, this);
}

int TXMLDocument::LineOf(const pugi::xml_node& node) const {
    ptrdiff_t offset = node.offset_debug();
    if (offset < 0 || lineStarts_.empty()) return 0;
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<uint32_t>(offset));
    return static_cast<int>(it - lineStarts_.begin());
}

}  // namespace pexaro
