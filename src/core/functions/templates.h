#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pexaro {

// The code sections by their place in kCodeSections.
enum TCodeSection { kSecInclude, kSecImport, kSecVar, kSecLowInit, kSecCode, kSecFinish, kSecFctSsp, kSecLibrary };
// The section of a stored code line by its tag, or -1 for another element.
int CodeSectionOf(const char* tag);

// A piece of a template line: text as written, or a mark that an instance's
// binding replaces ("XX_ENTREE2_XX" is the input of Index 1).
struct TTemplateSegment {
    enum TKind { kText, kInput, kOutput, kParameter, kInputNumber, kOutputNumber, kFunctionNumber };
    TKind Kind = kText;
    size_t Index = 0;  // 0-based
    std::string Text;
};

// A template line cut at its marks once, so that expanding it for an instance is
// a matter of joining pieces. Dropped: it holds a mark no instance can fill (a
// number written "01", a function number other than 1).
struct TTemplateLine {
    std::vector<TTemplateSegment> Segments;
    bool Dropped = false;
};
TTemplateLine CompileTemplateLine(const std::string& line);

// The code templates of a library function, read from its ".inf" (ADbasic) or
// ".pnf" (Pascal) file: per code section, the lines in key order.
struct TCodeTemplates {
    // In the order of kCodeSections: INCLUDE, IMPORT, VAR, LOWINIT, CODE, FINISH, FCTSSP, LIBRARY.
    std::array<std::vector<std::string>, 8> Sections;
    std::array<std::vector<TTemplateLine>, 8> Compiled;  // the same lines, cut at their marks
    bool Found = false;  // the file exists and has its "CONFIG" section
    // Some line holds a channel-number mark: the code then depends on the channel
    // table (hardware numbers, data indices), not only on the instance.
    bool UsesChannelNumbers = false;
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
    // The templates of a library function in `dir`: its ".inf" file for language
    // 0, its ".pnf" file for 1. Found by the function's name, without building a
    // path, since a generation asks for every instance.
    const TCodeTemplates& Function(const std::string& dir, std::string_view name, int language);

private:
    std::unordered_map<std::string, TCodeTemplates> files_;
    std::string functionsDir_;
    std::map<std::string, std::array<const TCodeTemplates*, 2>, std::less<>> functions_;
};

}  // namespace pexaro
