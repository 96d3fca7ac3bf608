/*
 * Implements the attribute and child access behind the generated getters and setters of the
 * element classes. Reads throw EPexaro naming the missing attribute or child. Writes create what
 * is absent and then mark the owning document modified. Int and Real values are stored as text and
 * converted on every read and write.
 */
#include "core/model/xml_node.h"

#include "core/base/convert.h"
#include "core/base/error.h"
#include "core/model/xml_document.h"

namespace pexaro {

namespace {

[[noreturn]] void ThrowNotFound(const char* name) {
    throw EPexaro(std::string("Noeud \"") + name + "\" non trouvé");
}

}  // namespace

void MarkModified(TXMLDocument* document) {
    if (document) document->SetModified(true);
}

void ThrowListIndexError(int index) {
    throw EPexaro("Index de liste hors limites (" + std::to_string(index) + ")");
}

const char* AttributeText(pugi::xml_node node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) ThrowNotFound(name);
    return a.value();
}

bool TXMLNode::HasAttribute(const char* name) const { return static_cast<bool>(node_.attribute(name)); }

std::string TXMLNode::ReadText(const char* name) const {
    pugi::xml_attribute a = node_.attribute(name);
    if (!a) ThrowNotFound(name);
    return a.value();
}

// A missing attribute is appended after the element's existing ones, so attributes already present
// keep their order.
void TXMLNode::WriteText(const char* name, const std::string& value) {
    pugi::xml_attribute a = node_.attribute(name);
    if (!a) a = node_.append_attribute(name);
    a.set_value(value.c_str());
    MarkModified();
}

int TXMLNode::ReadInt(const char* name) const { return StrToInt(ReadText(name)); }

void TXMLNode::WriteInt(const char* name, int value) { WriteText(name, IntToStr(value)); }

double TXMLNode::ReadReal(const char* name) const { return StrToFloat(ReadText(name)); }

void TXMLNode::WriteReal(const char* name, double value) { WriteText(name, FloatToStr(value)); }

pugi::xml_node TXMLNode::SingleChild(const char* tag) const {
    pugi::xml_node c = node_.child(tag);
    if (!c) ThrowNotFound(tag);
    return c;
}

// The child itself must exist, but a child with no text reads as an empty string.
std::string TXMLNode::ReadChildText(const char* tag) const { return SingleChild(tag).text().get(); }

// Unlike the read, an absent child is created here, as the element's last child.
void TXMLNode::WriteChildText(const char* tag, const std::string& value) {
    pugi::xml_node c = node_.child(tag);
    if (!c) c = node_.append_child(tag);
    c.text().set(value.c_str());
    MarkModified();
}

// The pexaro:: qualification reaches the free function; unqualified, the name would find this
// member and call itself.
void TXMLNode::MarkModified() const { pexaro::MarkModified(document_); }

}  // namespace pexaro
