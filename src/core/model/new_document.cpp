#include "core/model/new_document.h"

#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/xml_document.h"

namespace pexaro {

namespace {

// Replaces the text of line `index` (0-based), keeping every line end as it was.
// Returns false when the text has fewer lines.
bool ReplaceLine(std::string& text, size_t index, const std::string& line) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) return false;
        start = nl + 1;
    }
    if (start >= text.size()) return false;
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    text.replace(start, end - start, line);
    return true;
}

// Rewrites one line of a shipped file; an installation without write access keeps
// its file as it is, which only matters to viewers outside the program.
std::string RewriteLine(const std::string& path, size_t index, const std::string& line) {
    std::string text = ReadFileBytes(path);
    std::string original = text;
    if (ReplaceLine(text, index, line) && text != original) {
        try {
            WriteFileAtomic(path, text);
        } catch (const EPexaro&) {
        }
    }
    return text;
}

}  // namespace

std::string TemplatePath(const std::string& appDir) { return IncludeTrailingSlash(appDir) + "Prototype.dcm"; }

std::string StyleSheetInstruction(const std::string& appDir) {
    return "<?xml-stylesheet type=\"text/xsl\" href=\"" + FileUrl(IncludeTrailingSlash(appDir)) +
           "Aide/Resume/Pexaro.xsl\"?>";
}

std::string StyleSheetCssLink(const std::string& appDir) {
    return "<link rel=\"stylesheet\" type=\"text/css\" href=\"" + FileUrl(IncludeTrailingSlash(appDir)) +
           "Aide/Resume/Pexaro.css\"/>";
}

void NewDocument(TXMLDocument& document, const std::string& appDir) {
    const std::string templatePath = TemplatePath(appDir);
    if (!FileExists(templatePath))
        throw EPexaro("Le modèle de protocole \"" + templatePath + "\" est introuvable.");
    std::string bytes = RewriteLine(templatePath, 1, StyleSheetInstruction(appDir));
    const std::string xsl = IncludeTrailingSlash(appDir) + "Aide/Resume/Pexaro.xsl";
    if (FileExists(xsl)) RewriteLine(xsl, 4, StyleSheetCssLink(appDir));
    document.LoadFromBytes(bytes, templatePath);
}

}  // namespace pexaro
