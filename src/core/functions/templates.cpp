/*
 * Reads the code templates of library functions from ini-style ".inf" or ".pnf" files. For each
 * code section that a "CONFIG" key enables, ReadCodeTemplates keeps the numbered lines both as
 * written and compiled by CompileTemplateLine into text pieces and XX_…_XX marks, which an
 * instance's binding later fills. CodeSectionOf and TCodeTemplates::Section map the tags of
 * kCodeSections to the eight section slots. TTemplateCache parses each file once per path and also
 * indexes the result by function name and language for the current directory.
 */
#include "core/functions/templates.h"

#include <cstring>

#include "core/base/convert.h"
#include "core/base/files.h"
#include "core/base/ini_file.h"
#include "core/model/trial_type.h"

namespace pexaro {

// FCTSSP and FINISH share the prefix "F": they are told apart by their file section.
const TTemplateSection kTemplateSections[8] = {
    {"INCLUDE", "INCLUDE", nullptr, "INCLUDE", "INC"},   {"IMPORT", "IMPORT", nullptr, "IMPORT", "IMP"},
    {"VAR", "VAR", nullptr, "VAR", "VAR"},               {"LOWINIT", "LOWINIT", nullptr, "LOWINIT", "LI"},
    {"CODE", "CODE", nullptr, "CODE", "C"},              {"FINISH", "FINISH", nullptr, "FINISH", "F"},
    {"FCTSSP", "FCT", "SSP", "FCTSSP", "F"},             {"LIBRARY", "LIBRARY", nullptr, "LIBRARY", "L"},
};

// Told apart by their first letters before one comparison: a generation reads
// the tag of every stored line.
int CodeSectionOf(const char* tag) {
    TCodeSection s;
    switch (tag[0]) {
        case 'C': s = kSecCode; break;
        case 'V': s = kSecVar; break;
        case 'L': s = tag[1] == 'O' ? kSecLowInit : kSecLibrary; break;
        case 'I': s = tag[1] == 'N' ? kSecInclude : kSecImport; break;
        case 'F': s = tag[1] == 'I' ? kSecFinish : kSecFctSsp; break;
        default: return -1;
    }
    // The letter switch only picks a candidate, which strcmp then confirms: "LIBRARY" gives 'L'
    // then 'I', so kSecLibrary, and matches; "LOOP" gives kSecLowInit, fails strcmp and returns
    // -1.
    return std::strcmp(tag, kCodeSections[s]) == 0 ? s : -1;
}

const std::vector<std::string>& TCodeTemplates::Section(const std::string& tag) const {
    for (size_t i = 0; i < 8; ++i)
        if (tag == kCodeSections[i]) return Sections[i];
    // An unknown tag gets one shared empty list, so the returned reference stays valid for any
    // caller.
    static const std::vector<std::string> none;
    return none;
}

namespace {

struct TMark {
    const char* Tag;
    TTemplateSegment::TKind Kind;
};
// Longer tags first where one could begin another ("NUMENTREE" is not "ENTREE").
const TMark kMarks[] = {{"NUMENTREE", TTemplateSegment::kInputNumber},
                        {"NUMSORTIE", TTemplateSegment::kOutputNumber},
                        {"NUMFCT", TTemplateSegment::kFunctionNumber},
                        {"ENTREE", TTemplateSegment::kInput},
                        {"SORTIE", TTemplateSegment::kOutput},
                        {"PARAM", TTemplateSegment::kParameter}};

}  // namespace

// Scans for each "XX_" in turn. "a=XX_ENTREE2_XX;" gives text "a=", a kInput mark of Index 1, then
// text ";". An "XX_" followed by no known tag is kept as text, and the scan goes on just after it.
TTemplateLine CompileTemplateLine(const std::string& line) {
    TTemplateLine compiled;
    std::string text;
    size_t i = 0;
    for (;;) {
        const size_t at = line.find("XX_", i);
        if (at == std::string::npos) {
            text.append(line, i, std::string::npos);
            break;
        }
        text.append(line, i, at - i);
        const TMark* mark = nullptr;
        size_t j = at + 3;
        for (const TMark& m : kMarks) {
            const size_t length = std::strlen(m.Tag);
            if (line.compare(j, length, m.Tag) == 0) {
                mark = &m;
                j += length;
                break;
            }
        }
        if (mark == nullptr) {
            text += "XX_";
            i = at + 3;
            continue;
        }
        size_t digits = j;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        // The marks are written with the plain decimal number: "XX_ENTREE01_XX" is
        // no mark, and neither is a function number other than 1.
        const bool plain = digits > j && line[j] != '0' && digits - j <= 6 && line.compare(digits, 3, "_XX") == 0;
        // At most six digits always fit in an int. A first digit other than '0' makes n at least
        // 1, so the Index n - 1 below cannot wrap.
        const size_t n = plain ? static_cast<size_t>(std::stoi(line.substr(j, digits - j))) : 0;
        if (!plain || (mark->Kind == TTemplateSegment::kFunctionNumber && n != 1)) {
            // The first mark that cannot be filled ends the scan. The pieces gathered so far stay
            // in Segments, but the line as a whole is flagged Dropped.
            compiled.Dropped = true;
            return compiled;
        }
        if (!text.empty()) compiled.Segments.push_back({TTemplateSegment::kText, 0, std::move(text)});
        text.clear();
        compiled.Segments.push_back({mark->Kind, n - 1, std::string()});
        i = digits + 3;
    }
    if (!text.empty()) compiled.Segments.push_back({TTemplateSegment::kText, 0, std::move(text)});
    return compiled;
}

TCodeTemplates ReadCodeTemplates(const std::string& path) {
    TCodeTemplates templates;
    // Found stays false for a missing file or one without "CONFIG", and every section is then
    // empty.
    if (!FileExists(path)) return templates;
    TIniFile ini(path);
    if (!ini.SectionExists("CONFIG")) return templates;
    templates.Found = true;
    for (const TTemplateSection& s : kTemplateSections) {
        const bool enabled =
            ini.ReadBool("CONFIG", s.ConfigKey, false) || (s.ConfigKey2 && ini.ReadBool("CONFIG", s.ConfigKey2, false));
        if (!enabled) continue;
        std::vector<std::string>* lines = nullptr;
        for (size_t i = 0; i < 8; ++i)
            if (std::string(kCodeSections[i]) == s.Tag) lines = &templates.Sections[i];
        for (int k = 1;; ++k) {
            // Keys are prefix + 1, 2, …, for example "C1", "C2": the first empty value ends the
            // section, so a gap in the numbering hides every later line.
            const std::string value = ini.ReadString(s.FileSection, s.Prefix + IntToStr(k), "");
            if (value.empty()) break;
            lines->push_back(value);
            TTemplateLine compiled = CompileTemplateLine(value);
            for (const TTemplateSegment& segment : compiled.Segments)
                if (segment.Kind == TTemplateSegment::kInputNumber || segment.Kind == TTemplateSegment::kOutputNumber)
                    templates.UsesChannelNumbers = true;
            // The slot is taken from the position of `lines` in Sections, so Compiled[i] always
            // lines up with Sections[i], one entry per stored line.
            templates.Compiled[static_cast<size_t>(lines - templates.Sections.data())].push_back(std::move(compiled));
        }
    }
    return templates;
}

const TCodeTemplates& TTemplateCache::Get(const std::string& path) {
    auto it = files_.find(path);
    // Each path is parsed only on its first request. A missing file is cached too, as templates
    // without Found.
    if (it == files_.end()) it = files_.emplace(path, ReadCodeTemplates(path)).first;
    return it->second;
}

const TCodeTemplates& TTemplateCache::Function(const std::string& dir, std::string_view name, int language) {
    if (dir != functionsDir_) {
        // A new directory empties only the name index. The parsed files stay in files_, keyed by
        // their full path.
        functions_.clear();
        functionsDir_ = dir;
    }
    auto it = functions_.find(name);
    // The transparent comparator lets the string_view be looked up directly, and a std::string is
    // built only when a name is first seen.
    if (it == functions_.end()) it = functions_.emplace(std::string(name), std::array<const TCodeTemplates*, 2>{}).first;
    // Slot 0 holds language 0; any other language value uses slot 1, the ".pnf" file.
    const TCodeTemplates*& templates = it->second[language == 0 ? 0 : 1];
    // Entries of the file map stay where they are when it grows.
    if (templates == nullptr) templates = &Get(dir + it->first + (language == 0 ? ".inf" : ".pnf"));
    return *templates;
}

}  // namespace pexaro
