#include "core/functions/templates.h"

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

const std::vector<std::string>& TCodeTemplates::Section(const std::string& tag) const {
    for (size_t i = 0; i < 8; ++i)
        if (tag == kCodeSections[i]) return Sections[i];
    static const std::vector<std::string> none;
    return none;
}

TCodeTemplates ReadCodeTemplates(const std::string& path) {
    TCodeTemplates templates;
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
            const std::string value = ini.ReadString(s.FileSection, s.Prefix + IntToStr(k), "");
            if (value.empty()) break;
            lines->push_back(value);
        }
    }
    return templates;
}

const TCodeTemplates& TTemplateCache::Get(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) it = files_.emplace(path, ReadCodeTemplates(path)).first;
    return it->second;
}

}  // namespace pexaro
