#include "core/model/xml_writer.h"

namespace pexaro {

namespace {

void AppendEscaped(std::string& out, const char* text, bool attribute) {
    for (const char* p = text; *p; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': attribute ? out += "&quot;" : out += '"'; break;
            case '\r': attribute ? out += "&#13;" : out += '\r'; break;
            case '\n': attribute ? out += "&#10;" : out += '\n'; break;
            case '\t': attribute ? out += "&#9;" : out += '\t'; break;
            default: out += *p;
        }
    }
}

void AppendAttributes(std::string& out, const pugi::xml_node& node) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscaped(out, a.value(), true);
        out += '"';
    }
}

}  // namespace

void AppendXml(std::string& out, const pugi::xml_node& node) {
    switch (node.type()) {
        case pugi::node_element:
            out += '<';
            out += node.name();
            AppendAttributes(out, node);
            if (!node.first_child()) {
                out += "/>";
                break;
            }
            out += '>';
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) AppendXml(out, child);
            out += "</";
            out += node.name();
            out += '>';
            break;
        case pugi::node_pcdata:
            AppendEscaped(out, node.value(), false);
            break;
        case pugi::node_cdata:
            out += "<![CDATA[";
            out += node.value();
            out += "]]>";
            break;
        case pugi::node_comment:
            out += "<!--";
            out += node.value();
            out += "-->";
            break;
        case pugi::node_pi:
            out += "<?";
            out += node.name();
            if (*node.value()) {
                out += ' ';
                out += node.value();
            }
            out += "?>";
            break;
        case pugi::node_declaration:
            out += "<?";
            out += node.name();
            AppendAttributes(out, node);
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE ";
            out += node.value();
            out += '>';
            break;
        default:
            break;
    }
}

}  // namespace pexaro
