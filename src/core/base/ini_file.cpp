#include "core/base/ini_file.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <list>

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/base/strings.h"

namespace pexaro {

struct TIniFile::TImpl {
    // Case-insensitive names, one value per key, no multi-line values.
    CSimpleIniA ini{false, false, false};
    // SimpleIni attaches each comment to the entry that follows it, so comment lines
    // after the last entry would vanish at the next write; they are put back by hand.
    std::string trailingComment;
    bool byteOrderMark = false;  // kept on writing
};

namespace {

const std::string kUtf8Bom = "\xEF\xBB\xBF";

bool IsCommentLine(const std::string& trimmed) {
    return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#');
}

// The comment lines (and the blank lines between them) after the last entry. In a
// file without any entry, the first block is SimpleIni's own file comment and is skipped.
std::string TrailingComment(const std::string& text) {
    std::vector<std::string> lines = SplitLines(text);
    size_t begin = lines.size();
    while (begin > 0) {
        std::string t = Trim(lines[begin - 1]);
        if (!t.empty() && !IsCommentLine(t)) break;
        --begin;
    }
    if (begin == 0) {
        while (begin < lines.size() && Trim(lines[begin]).empty()) ++begin;
        while (begin < lines.size() && IsCommentLine(Trim(lines[begin]))) ++begin;
    }
    while (begin < lines.size() && Trim(lines[begin]).empty()) ++begin;
    size_t end = lines.size();
    while (end > begin && Trim(lines[end - 1]).empty()) --end;
    std::string out;
    for (size_t i = begin; i < end; ++i) out += lines[i] + "\n";
    return out;
}

// What the INI parser would drop or misread, mended before it reads, each mend
// said in French: a NUL byte (the parser would stop there and the next write lose
// the rest), a section header without "]" (its keys would join another section),
// a line that is neither a section, a key nor a comment (the parser would drop it;
// it is kept as a comment instead, so that a write does not lose it).
std::string MendedText(const std::string& bytes, std::vector<std::string>& warnings) {
    std::string text = bytes;
    if (text.find('\0') != std::string::npos) {
        std::replace(text.begin(), text.end(), '\0', ' ');
        warnings.push_back("le fichier contient des caractères nuls, lus comme des blancs.");
    }
    std::string out;
    out.reserve(text.size() + 16);
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] == '[' && trimmed.find(']') == std::string::npos) {
            warnings.push_back("ligne " + IntToStr(static_cast<long long>(number)) + " : il manque \"]\" à \"" +
                               trimmed + "\", lue comme l'en-tête de section \"" + trimmed + "]\".");
            line = trimmed + "]";
        } else if (!trimmed.empty() && trimmed[0] != '[' && !IsCommentLine(trimmed) &&
                   trimmed.find('=') == std::string::npos) {
            warnings.push_back("ligne " + IntToStr(static_cast<long long>(number)) + " : \"" + trimmed +
                               "\" n'est ni une section ni une clé ; elle est gardée comme commentaire.");
            line = "; " + trimmed;
        }
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace

TIniFile::TIniFile(const std::string& path) : TIniFile(path, TCodePage::Utf8) {}

TIniFile::TIniFile(const std::string& path, TCodePage page)
    : impl_(std::make_unique<TImpl>()), path_(path), page_(page) {
    // ReadString strips one pair of enclosing quotes itself; letting SimpleIni strip
    // them too would remove a second pair and rewrite quoted values of untouched keys.
    impl_->ini.SetQuotes(false);
    impl_->ini.SetSpaces(false);
    if (FileExists(path)) {
        existed_ = true;
        std::string raw = ReadFileBytes(path);
        // A byte order mark (spreadsheets write one) is not part of the first line.
        if (page == TCodePage::Utf8 && StartsWith(raw, kUtf8Bom)) {
            raw.erase(0, 3);
            impl_->byteOrderMark = true;
        }
        const std::string bytes = MendedText(ToUtf8(raw, page), warnings_);
        if (impl_->ini.LoadData(bytes) < 0)
            throw EPexaro("Le fichier de configuration \"" + path + "\" ne peut pas être lu.");
        impl_->trailingComment = TrailingComment(bytes);
    }
}

TIniFile::~TIniFile() = default;

bool TIniFile::SectionExists(const std::string& section) const {
    return impl_->ini.GetSection(section.c_str()) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::vector<std::string> TIniFile::ReadSections() const {
    CSimpleIniA::TNamesDepend names;
    impl_->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& n : names) out.emplace_back(n.pItem);
    return out;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    CSimpleIniA::TNamesDepend keys;
    impl_->ini.GetAllKeys(section.c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& k : keys) out.emplace_back(k.pItem);
    return out;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const char* v = impl_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (v == nullptr) return def;
    // Quotes are stripped only when they enclose the whole value.
    std::string s = Trim(v);
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') || (s.front() == '\'' && s.back() == '\'')))
        s = s.substr(1, s.size() - 2);
    return s;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    impl_->ini.SetValue(section.c_str(), key.c_str(), value.c_str(), nullptr, true);
    dirty_ = true;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
    if (impl_->ini.Delete(section.c_str(), key.c_str())) dirty_ = true;
}

void TIniFile::EraseSection(const std::string& section) {
    if (impl_->ini.Delete(section.c_str(), nullptr)) dirty_ = true;
}

void TIniFile::UpdateFile() {
    if (!dirty_) return;
    std::string out;
    if (impl_->ini.Save(out, false) < 0)
        throw EPexaro("Impossible d'écrire le fichier de configuration \"" + path_ + "\".");
    if (!impl_->trailingComment.empty()) out += "\n" + impl_->trailingComment;
    ForceDirectories(ExtractFileDir(path_).empty() ? "." : ExtractFileDir(path_));
    WriteFileAtomic(path_, (impl_->byteOrderMark ? kUtf8Bom : "") + FromUtf8(out, page_));
    existed_ = true;
    dirty_ = false;
}

}  // namespace pexaro
