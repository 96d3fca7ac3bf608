/*
 * Reads the XML exchange file into a TExchange and writes it back. On reading, the parsed document
 * is kept as Source beside the extracted fields. On writing, Source is copied, FICHIER, DUREE,
 * GENRE, TITRE and the ENTREE, SORTIE and PARAM lists are replaced, an encoding is chosen, and the
 * whole text replaces the file through a temporary file and a rename. A write therefore depends on
 * the Source that ReadExchange produced. The number helpers turn parameter text into int or double
 * and back into the point-separated form the file stores.
 */
#include "exchange_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <sstream>

#include <pugixml.hpp>

namespace fs = std::filesystem;

namespace pexaro::plugin {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// pugixml describes its errors in English; users read French.
const char* ParseProblem(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_out_of_memory: return "mémoire insuffisante";
        case pugi::status_unrecognized_tag: return "balise non reconnue";
        case pugi::status_bad_pi: return "instruction de traitement mal formée";
        case pugi::status_bad_comment: return "commentaire mal formé";
        case pugi::status_bad_cdata: return "section CDATA mal formée";
        case pugi::status_bad_doctype: return "déclaration de type de document mal formée";
        case pugi::status_bad_pcdata: return "texte mal formé";
        case pugi::status_bad_start_element: return "balise ouvrante mal formée";
        case pugi::status_bad_attribute: return "attribut mal formé";
        case pugi::status_bad_end_element: return "balise fermante mal formée";
        case pugi::status_end_element_mismatch: return "balise fermante sans balise ouvrante correspondante";
        case pugi::status_no_document_element: return "aucun élément racine";
        case pugi::status_append_invalid_root: return "contenu invalide à la racine";
        // Any other status gets a generic phrase, so a message is always produced.
        default: return "erreur de lecture";
    }
}

int LineOf(const std::string& bytes, std::ptrdiff_t offset) {
    offset = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(bytes.size()));
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

// An absent attribute yields an empty string, so missing values read as empty rather than failing.
std::string Attribute(const pugi::xml_node& node, const char* name) { return node.attribute(name).value(); }

// Collects NOM in document order. A child without NOM still adds an empty entry, which keeps the
// positions that the dialog matches ports by.
std::vector<std::string> Names(const pugi::xml_node& fonction, const char* tag) {
    std::vector<std::string> names;
    for (pugi::xml_node item : fonction.children(tag)) names.push_back(Attribute(item, "NOM"));
    return names;
}

// Reusing an existing attribute keeps its place among the element's attributes; only a new one is
// appended at the end.
void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a.set_value(value.c_str());
}

// Empty values are not added where the host wrote none: an instance keeps its shape.
void SetIfPresentOrFilled(pugi::xml_node node, const char* name, const std::string& value) {
    // For example, an empty title is skipped when there is no TITRE, but it clears an existing
    // TITRE to "".
    if (!value.empty() || node.attribute(name)) SetAttribute(node, name, value);
}

// Exact, case-sensitive comparison of the element name.
bool IsOneOf(const pugi::xml_node& node, std::initializer_list<const char*> tags) {
    for (const char* tag : tags)
        if (std::strcmp(node.name(), tag) == 0) return true;
    return false;
}

// The new list takes the place of the old one; a list that was absent goes where
// the host puts it (ENTREE, SORTIE, PARAM, then the code sections), so that the
// file reads as the host's own copy of the instance.
void ReplaceList(pugi::xml_node fonction, const char* tag, const std::vector<std::string>& names,
                 std::initializer_list<const char*> after) {
    // The old items are gathered before any insertion, so the new items are never mistaken for old
    // ones and removed.
    std::vector<pugi::xml_node> old;
    for (pugi::xml_node item : fonction.children(tag)) old.push_back(item);
    // New items go before the first old one, even when old items are scattered; otherwise they go
    // before the first element named in `after`, or at the end.
    pugi::xml_node anchor = old.empty() ? pugi::xml_node() : old.front();
    if (!anchor)
        for (pugi::xml_node child : fonction.children())
            if (child.type() == pugi::node_element && IsOneOf(child, after)) {
                anchor = child;
                break;
            }
    for (const std::string& name : names) {
        // Each item is inserted before the same anchor, so the names keep their order. Example:
        // ENTREE A, ENTREE B, PARAM with names {X} becomes ENTREE X, PARAM.
        pugi::xml_node item = anchor ? fonction.insert_child_before(tag, anchor) : fonction.append_child(tag);
        item.append_attribute("NOM").set_value(name.c_str());
    }
    // Removal comes last because the anchor is itself an old item. An empty list of names simply
    // deletes the old list.
    for (pugi::xml_node item : old) fonction.remove_child(item);
}

// Compares byte by byte with ASCII case folding, so "utf-8" matches "UTF-8".
bool SameText(std::string a, std::string b) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(std::move(a)) == lower(std::move(b));
}

// The file keeps the encoding it declares when pugixml can write it; otherwise it
// becomes UTF-8 and says so, rather than declaring what it is not.
pugi::xml_encoding EncodingToWrite(pugi::xml_document& doc) {
    pugi::xml_node declaration = doc.first_child();
    // The declaration survives reading only because ReadExchange parses with parse_declaration;
    // without one, the file is written as UTF-8.
    if (declaration.type() != pugi::node_declaration) return pugi::encoding_utf8;
    pugi::xml_attribute encoding = declaration.attribute("encoding");
    if (!encoding) return pugi::encoding_utf8;
    std::string declared = encoding.value();
    if (SameText(declared, "ISO-8859-1") || SameText(declared, "latin1")) return pugi::encoding_latin1;
    // Any other declared name is rewritten to "UTF-8" in the document itself, so this must run
    // before the document is saved.
    if (!SameText(declared, "UTF-8")) encoding.set_value("UTF-8");
    return pugi::encoding_utf8;
}

[[noreturn]] void WriteFailed(const std::string& path, int error) {
    throw EExchange("Impossible d'écrire le fichier d'échange " + Quoted(path) + " : " + std::strerror(error) + ".");
}

// The host reads the file back as soon as the plug-in returns; a half-written file
// would cost the user the instance, so the old file stays until the new one is whole.
void WriteAtomic(const std::string& target, const std::string& bytes) {
    std::error_code ec;
    std::string path = target;
    // A symlink is resolved so that the rename replaces the file it points to, not the link. If
    // resolution fails, the path is used as given.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec && !resolved.empty()) path = resolved.string();
    }
    fs::path p(path);
    // The temporary file sits in the target's directory so the rename stays within one file
    // system.
    std::string dir = p.has_parent_path() ? p.parent_path().string() + "/" : std::string("./");
    std::string pattern = dir + "." + p.filename().string() + ".XXXXXX";
    // mkstemp overwrites the trailing six X in place, hence the writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) WriteFailed(path, errno);
    const std::string tmp(name.data());

    int error = 0;
    const char* data = bytes.data();
    size_t left = bytes.size();
    // write may store only part of the buffer, so the loop continues from where it stopped. EINTR
    // is retried, and a return of zero is reported as ENOSPC so the loop cannot spin.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // Flushing before the rename puts the new contents on disk before they replace the old file.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // mkstemp creates the file private; the host may run as another user's tool.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask));
    if (::close(fd) != 0 && error == 0) error = errno;
    // The rename is attempted only when every earlier step succeeded, so the target is either the
    // whole new file or untouched.
    if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        WriteFailed(path, error);
    }
}

}  // namespace

TExchange ReadExchange(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) throw EExchange("Le fichier d'échange " + Quoted(path) + " est introuvable.");
    std::ifstream in;
    // Only regular files are opened. A directory leaves the stream closed and gets the "cannot
    // open" message.
    if (fs::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open())
        throw EExchange("Le fichier d'échange " + Quoted(path) + " est illisible : impossible de l'ouvrir.");
    // The raw bytes are kept so that a parse error's offset can be turned into a line number.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EExchange("Le fichier d'échange " + Quoted(path) + " est illisible : erreur de lecture.");

    // Shared ownership lets copies of the TExchange, such as the dialog's result, point at the
    // same read-only document.
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result parsed =
        doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration);
    if (!parsed)
        throw EExchange("Le fichier d'échange " + Quoted(path) + " est illisible : " + ParseProblem(parsed.status) +
                        " (ligne " + std::to_string(LineOf(bytes, parsed.offset)) + ").");
    // ROOT must be the document element's name. Only the first FONCTION is read, while CANAL
    // elements are taken from ROOT itself.
    pugi::xml_node root = doc->child("ROOT");
    if (!root) throw EExchange("Le fichier d'échange " + Quoted(path) + " ne contient pas d'élément ROOT.");
    pugi::xml_node fonction = root.child("FONCTION");
    if (!fonction)
        throw EExchange("Le fichier d'échange " + Quoted(path) + " ne contient pas de fonction (élément FONCTION).");

    TExchange exchange;
    exchange.File = Attribute(fonction, "FICHIER");
    exchange.Genre = Attribute(fonction, "GENRE");
    exchange.Title = Attribute(fonction, "TITRE");
    exchange.Duration = Attribute(fonction, "DUREE");
    exchange.Inputs = Names(fonction, "ENTREE");
    exchange.Outputs = Names(fonction, "SORTIE");
    exchange.Parameters = Names(fonction, "PARAM");
    for (pugi::xml_node canal : root.children("CANAL"))
        exchange.Channels.push_back({Attribute(canal, "NOM"), Attribute(canal, "SORTE")});
    exchange.Source = std::move(doc);
    return exchange;
}

void WriteExchange(const std::string& path, const TExchange& exchange) {
    pugi::xml_document doc;
    pugi::xml_node root;
    pugi::xml_node fonction;
    if (exchange.Source) {
        // A deep copy is edited, so Source stays as read and the same exchange can be written
        // again.
        doc.reset(*exchange.Source);
        root = doc.child("ROOT");
        fonction = root.child("FONCTION");
    }
    // Without a usable Source, a skeleton is built. Its empty ADBASIC and PASCAL sections serve as
    // anchors, so ENTREE, SORTIE, then PARAM end up before them. The CANAL elements are written
    // only on this path.
    if (!fonction) {
        doc.reset();
        pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        declaration.append_attribute("encoding").set_value("UTF-8");
        root = doc.append_child("ROOT");
        fonction = root.append_child("FONCTION");
        fonction.append_child("ADBASIC");
        fonction.append_child("PASCAL");
        for (const TChannel& channel : exchange.Channels) {
            pugi::xml_node canal = root.append_child("CANAL");
            canal.append_attribute("NOM").set_value(channel.Name.c_str());
            canal.append_attribute("SORTE").set_value(channel.Kind.c_str());
        }
    }
    // The host reads DUREE as a real whatever the function: it must be there.
    SetAttribute(fonction, "DUREE", exchange.Duration.empty() ? std::string("0") : exchange.Duration);
    SetAttribute(fonction, "FICHIER", exchange.File);
    SetIfPresentOrFilled(fonction, "GENRE", exchange.Genre);
    SetIfPresentOrFilled(fonction, "TITRE", exchange.Title);
    // Each list names the tags it must precede, so the result does not depend on the order of
    // these three calls.
    ReplaceList(fonction, "ENTREE", exchange.Inputs, {"SORTIE", "PARAM", "ADBASIC", "PASCAL"});
    ReplaceList(fonction, "SORTIE", exchange.Outputs, {"PARAM", "ADBASIC", "PASCAL"});
    ReplaceList(fonction, "PARAM", exchange.Parameters, {"ADBASIC", "PASCAL"});

    const pugi::xml_encoding encoding = EncodingToWrite(doc);
    std::ostringstream out;
    // The text is built in memory first so that the file is replaced in a single step.
    doc.save(out, "\t", pugi::format_indent, encoding);
    WriteAtomic(path, out.str());
}

// Trims blanks, allows one leading '+', and requires the whole rest to be a decimal integer that
// fits in int. For example, "  +42 " gives 42, while "12abc", "+", "" and "3000000000" give
// nothing. Parsing as long long lets out-of-range values be refused rather than wrapped.
std::optional<int> ParseInteger(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && blank(*first)) ++first;
    while (last != first && blank(last[-1])) --last;
    // from_chars takes a '-' of its own but not a '+'; "+-5" must still fail.
    if (first != last && *first == '+' && ++first != last && *first == '-') return std::nullopt;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// Trims blanks and reads a comma as the decimal point, so "3,5" gives 3.5 and "1,000" gives 1.0.
// Exponents such as "1e3" are accepted; infinities, NaN and overflowing values are refused.
std::optional<double> ParseReal(const std::string& text) {
    std::string t = text;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    t.erase(t.begin(), std::find_if_not(t.begin(), t.end(), blank));
    t.erase(std::find_if_not(t.rbegin(), t.rend(), blank).base(), t.end());
    // Both separators at once is a grouped number ("1.000,5"), not a value we can trust.
    if (t.empty() || (t.find('.') != std::string::npos && t.find(',') != std::string::npos)) return std::nullopt;
    std::replace(t.begin(), t.end(), ',', '.');
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // Dereferencing is valid here because an empty text has already been refused.
    if (*first == '+' && ++first != last && *first == '-') return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (first == last || ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatReal(double value) {
    if (value == 0) return "0";  // also folds -0, which would reach generated code as "-0"
    char buf[64];
    // Fifteen significant digits with trailing zeros dropped: 0.1 gives "0.1", 1.0/3 gives
    // "0.333333333333333", and 1e20 gives "1e+20".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

}  // namespace pexaro::plugin
