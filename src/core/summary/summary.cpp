/*
 * Renders a protocol document's XML text to HTML by applying an XSLT style sheet with libxml2 and
 * libxslt. The steps run in a fixed order: parse the style sheet, parse the document, transform,
 * then serialize. Each libxml object is held in a unique_ptr with its library deleter, so a throw
 * at any step frees whatever was already built.
 */
#include "core/summary/summary.h"

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>

#include "core/base/error.h"

namespace pexaro {

namespace {

// The transform result is also an xmlDoc, so it is freed through this same deleter.
struct TFreeDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct TFreeStyle {
    void operator()(xsltStylesheet* s) const { xsltFreeStylesheet(s); }
};
using TDocPtr = std::unique_ptr<xmlDoc, TFreeDoc>;
using TStylePtr = std::unique_ptr<xsltStylesheet, TFreeStyle>;

// libxml2 reports on stderr by default; the summary reports through its exception.
void Silent(void*, const char*, ...) {}

}  // namespace

std::string RenderSummary(const std::string& documentXml, const std::string& styleSheetPath) {
    // These handlers are global library settings, so they also silence later libxml2 and libxslt
    // calls made elsewhere.
    xmlSetGenericErrorFunc(nullptr, Silent);
    xsltSetGenericErrorFunc(nullptr, Silent);

    TStylePtr style(xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(styleSheetPath.c_str())));
    if (!style) throw EPexaro("La feuille de style du résumé \"" + styleSheetPath + "\" ne peut pas être lue.");

    // "document.dcm" is only the base name the parser records. XML_PARSE_NONET prevents any
    // network fetch during parsing.
    TDocPtr doc(xmlReadMemory(documentXml.data(), static_cast<int>(documentXml.size()), "document.dcm", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) throw EPexaro("Le document ne peut pas être lu pour en faire le résumé.");

    TDocPtr result(xsltApplyStylesheet(style.get(), doc.get(), nullptr));
    if (!result) throw EPexaro("La feuille de style du résumé n'a pas pu être appliquée au document.");

    xmlChar* text = nullptr;
    int length = 0;
    // Passing the style sheet lets its xsl:output settings decide the serialization.
    if (xsltSaveResultToString(&text, &length, result.get(), style.get()) != 0 || text == nullptr)
        throw EPexaro("Le résumé du document n'a pas pu être produit.");
    // The text is copied with its byte length before xmlFree, since libxml2 owns the buffer.
    std::string html(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    xmlFree(text);
    return html;
}

}  // namespace pexaro
