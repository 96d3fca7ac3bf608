/*
 * Builds a one-page HTML outline of a trial type and writes it into the experiment directory.
 * OverviewPage walks the trial type's top blocks with WriteBlock, which recurses into nested
 * blocks and writes one division per block and per function title. Every name goes through
 * Escaped, which decodes UTF-8 with NextCodePoint and turns characters above 0xFF into numeric
 * references. The text is built as UTF-8 in a TPage and converted to Latin-1 only at the end.
 * WriteOverview gets its path from OverviewPath, which checks the name, and then writes the page
 * atomically.
 */
#include "core/description/overview.h"

#include <cstdint>

#include "core/base/encoding.h"
#include "core/base/error.h"
#include "core/base/files.h"
#include "core/model/trial_type.h"
#include "core/model/trial_type_names.h"

namespace pexaro {

namespace {

const char* const kPictures = "Aide/Resume/Images/";

// The next code point of valid UTF-8 (the document's text is), advancing i.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte gives the number of continuation bytes: 0xF0 and above gives 3, 0xE0 and above
    // gives 2, and any other non-ASCII byte gives 1.
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    // Keeps the lead byte's payload bits. For a two-byte "é" (C3 A9), 0xC3 & 0x1F = 3, then (3 <<
    // 6) | 0x29 = 0xE9 = 233.
    uint32_t cp = b & (0x3F >> extra);
    // Stops at the end of the string, so a truncated sequence never reads past it.
    for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// A name or title as page text, in UTF-8 still but holding only Latin-1 characters.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = NextCodePoint(text, i);
        switch (cp) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Code points up to 0xFF keep their original UTF-8 bytes, which the final Latin-1
                // conversion can map. Larger ones become references: "€" (8364) is written
                // "&#8364;".
                if (cp > 0xFF)
                    out += "&#" + std::to_string(cp) + ";";
                else
                    out.append(text, start, i - start);
        }
    }
    return out;
}

struct TPage {
    std::string AppDir;
    std::string Text;

    // Lines end with a CR alone, as the page format promises.
    void Line(const std::string& s) { Text += s + "\r"; }
    std::string Picture(const char* name) const {
        // The file URL is escaped too, because it lands inside a quoted attribute.
        return "<img src=\"" + Escaped(FileUrl(AppDir + kPictures + name)) + "\"/>";
    }
};

const char* BlockPicture(TXMLBLOCType block, bool topLevel) {
    const std::string name = block.NOM();
    // The start and end pictures apply only to top-level blocks with exactly these names. A nested
    // block of the same name falls through to its GENRE.
    if (topLevel && name == "BLOC - DEBUT") return "bloc_debut.bmp";
    if (topLevel && name == "BLOC - FIN") return "bloc_fin.bmp";
    const std::string genre = block.GENRE();
    if (genre == "IF") return "bloc_if.bmp";
    if (genre == "FOR" || genre == "DO") return "bloc_for_do.bmp";
    // Null means no picture, and the caller then writes the name alone.
    return nullptr;
}

const char* FunctionPicture(const std::string& genre) {
    if (genre == "A") return "Action.bmp";
    if (genre == "S") return "Stimulus.bmp";
    if (genre == "T") return "Traitement.bmp";
    return nullptr;
}

// Blocks nest no deeper than the document loader allows, which bounds the recursion.
void WriteBlock(TPage& page, TXMLBLOCType block, bool topLevel) {
    const char* picture = BlockPicture(block, topLevel);
    page.Line("<div id=\"BLOC\">" + (picture ? page.Picture(picture) : std::string()) + Escaped(block.NOM()));
    for (TXMLFONCTIONType f : block.FONCTION()) {
        // Functions of top-level blocks are listed without a kind picture.
        const char* kind = topLevel ? nullptr : FunctionPicture(f.GENRE());
        page.Line("<div id=\"FONCTION\">" + (kind ? page.Picture(kind) : std::string()) + Escaped(f.TITRE()) +
                  "</div>");
    }
    for (TXMLBLOCType child : block.BLOC()) WriteBlock(page, child, false);
    page.Line("</div>");
}

}  // namespace

std::string OverviewPage(TXMLROOTType root, int trialType, const std::string& appDir) {
    TXMLSTType st = root.ST().Items(trialType);
    const std::string name = Escaped(st.NOM());
    // The trailing slash lets kPictures and the stylesheet path be appended directly.
    TPage page{IncludeTrailingSlash(appDir), std::string()};
    page.Line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    page.Line("<html>");
    page.Line("<head>");
    page.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">");
    page.Line("<title>Séquence type \"" + name + "\"</title>");
    page.Line("<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
              Escaped(FileUrl(page.AppDir + "Aide/Resume/vueGlobaleST.css")) + "\" />");
    page.Line("</head>");
    page.Line("<body>");
    // No line end: the first block's division follows on the heading's line.
    page.Text += "<h1> Expérience : " + Escaped(root.EXPERIENCE().NOM()) + " - Séquence type : " + name + "</h1>";
    for (TXMLBLOCType block : st.BLOC()) WriteBlock(page, block, true);
    page.Line("</body>");
    page.Line("</html>");
    // The conversion comes last: by now escaping has left only characters that Latin-1 holds.
    return FromUtf8(page.Text, TCodePage::Latin1);
}

std::string OverviewPath(TXMLROOTType root, int trialType, const std::string& experimentDir) {
    const std::string name = root.ST().Items(trialType).NOM();
    // Checked before the path is built, so a name that cannot be a file name throws before
    // anything is written.
    CheckTrialTypeName(name);
    return IncludeTrailingSlash(experimentDir) + name + ".html";
}

std::string WriteOverview(TXMLROOTType root, int trialType, const std::string& experimentDir,
                          const std::string& appDir) {
    const std::string path = OverviewPath(root, trialType, experimentDir);
    WriteFileAtomic(path, OverviewPage(root, trialType, appDir));
    return path;
}

}  // namespace pexaro
