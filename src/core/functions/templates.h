#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace pexaro {

// The code templates of a library function, read from its ".inf" (ADbasic) or
// ".pnf" (Pascal) file: per code section, the lines in key order.
struct TCodeTemplates {
    // In the order of kCodeSections: INCLUDE, IMPORT, VAR, LOWINIT, CODE, FINISH, FCTSSP, LIBRARY.
    std::array<std::vector<std::string>, 8> Sections;
    bool Found = false;  // the file exists and has its "CONFIG" section
    const std::vector<std::string>& Section(const std::string& tag) const;
};

// How each code section is found in a template file: the "CONFIG" key(s) that
// enable it, the file section and the key prefix of its numbered lines.
struct TTemplateSection {
    const char* Tag;         // the target list of the instance's code
    const char* ConfigKey;   // "CONFIG" key that enables it
    const char* ConfigKey2;  // a second key that also enables it, or null
    const char* FileSection;
    const char* Prefix;
};
extern const TTemplateSection kTemplateSections[8];

// Reads a template file. A missing file, or one without "CONFIG", gives no line.
// Lines are read from prefix + "1" up to the first missing or empty key; a value
// loses its surrounding blanks and enclosing quotes.
TCodeTemplates ReadCodeTemplates(const std::string& path);

// Template files read once for a run of many expansions (a generation, a channel
// change), instead of once per instance.
class TTemplateCache {
public:
    const TCodeTemplates& Get(const std::string& path);

private:
    std::unordered_map<std::string, TCodeTemplates> files_;
};

}  // namespace pexaro
