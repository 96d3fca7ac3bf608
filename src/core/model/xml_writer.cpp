/*
 * Serializes a pugixml node and its subtree into a std::string by recursive descent. Write
 * dispatches on the node type, elements recurse over their children, and AppendEscaped handles
 * text and attribute values. AppendXml runs it with no flush. WriteXml passes a callback that
 * Write calls after any child once the buffer reaches kFlushSize, so pieces break only between
 * nodes. Whatever remains after the last child stays in the buffer for the caller.
 */
#include "core/model/xml_writer.h"

#include <cstring>

namespace pexaro {

namespace {

void AppendEscaped(std::string& out, const char* text, bool attribute) {
    // Plain runs are copied whole: most values hold no character to escape.
    const char* special = attribute ? "&<>\"\r\n\t" : "&<>";
    for (const char* p = text; *p; ++p) {
        // strcspn gives the length of the run before the next special character or the terminator.
        // For "a<b" it gives 1, so "a" is copied and '<' becomes "&lt;" before the loop's ++p
        // steps past it.
        const size_t run = std::strcspn(p, special);
        out.append(p, run);
        p += run;
        if (*p == '\0') break;
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // Only attribute values stop at these.
            case '"': out += "&quot;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            default: out += "&#9;"; break;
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

const size_t kFlushSize = 1 << 20;

void Write(std::string& out, const pugi::xml_node& node, const TXmlFlush* flush) {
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
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                Write(out, child, flush);
                // The check runs after each child, never inside a text value, so a flush cannot
                // split a node; a single text node over 1 MiB is still handed over whole.
                if (flush && out.size() >= kFlushSize) (*flush)(out);
            }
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

}  // namespace

void AppendXml(std::string& out, const pugi::xml_node& node) { Write(out, node, nullptr); }

void WriteXml(std::string& buffer, const pugi::xml_node& node, const TXmlFlush& flush) {
    Write(buffer, node, &flush);
}

}  // namespace pexaro
