#pragma once

#include <iterator>
#include <string>

#include <pugixml.hpp>

namespace pexaro {

class TXMLDocument;

// A small handle over one element of a document. Getters read the DOM, setters
// write it and mark the document modified; nothing is cached. Reading an absent
// attribute or single child throws EPexaro "Noeud \"<name>\" non trouvé".
// Handles stay valid until their document is reloaded (New, Open, Save As, Close).
class TXMLNode {
public:
    TXMLNode() = default;
    TXMLNode(pugi::xml_node node, TXMLDocument* document) : node_(node), document_(document) {}

    pugi::xml_node Node() const { return node_; }
    TXMLDocument* Document() const { return document_; }
    bool IsNull() const { return !node_; }
    bool operator==(const TXMLNode& other) const { return node_ == other.node_; }
    bool operator!=(const TXMLNode& other) const { return node_ != other.node_; }

    bool HasAttribute(const char* name) const;

protected:
    std::string ReadText(const char* name) const;
    void WriteText(const char* name, const std::string& value);
    int ReadInt(const char* name) const;
    void WriteInt(const char* name, int value);
    double ReadReal(const char* name) const;
    void WriteReal(const char* name, double value);

    pugi::xml_node SingleChild(const char* tag) const;
    std::string ReadChildText(const char* tag) const;
    void WriteChildText(const char* tag, const std::string& value);

    void MarkModified() const;

    pugi::xml_node node_;
    TXMLDocument* document_ = nullptr;
};

// Marks the document of a handle modified (no-op for nodes outside a document,
// such as clipboard copies).
void MarkModified(TXMLDocument* document);

// The text of an attribute, read in place rather than copied: for passes over a
// whole document that read an attribute of every element. Valid until the
// attribute is written. Throws like the getters when the attribute is absent.
const char* AttributeText(pugi::xml_node node, const char* name);

// The repeated children of one parent that carry one tag, in document order.
// Iterate with range-for in whole-document work: Items(i) walks the siblings.
template <class T>
class TXMLNodeList {
public:
    TXMLNodeList(pugi::xml_node parent, const char* tag, TXMLDocument* document)
        : parent_(parent), tag_(tag), document_(document) {}

    // Appends a new element as the last child of the parent.
    T Add() {
        MarkModified(document_);
        return T(parent_.append_child(tag_), document_);
    }
    // Creates a new element before the item at index (index == Count() appends).
    T Insert(int index) {
        if (index == Count()) return Add();
        pugi::xml_node before = ItemNode(index);
        MarkModified(document_);
        return T(parent_.insert_child_before(tag_, before), document_);
    }
    T Items(int index) const { return T(ItemNode(index), document_); }
    T operator[](int index) const { return Items(index); }
    int Count() const {
        int n = 0;
        for (pugi::xml_node c = parent_.child(tag_); c; c = c.next_sibling(tag_)) ++n;
        return n;
    }
    bool Empty() const { return !parent_.child(tag_); }
    int IndexOf(const T& item) const {
        int i = 0;
        for (pugi::xml_node c = parent_.child(tag_); c; c = c.next_sibling(tag_), ++i)
            if (c == item.Node()) return i;
        return -1;
    }
    void Delete(int index) {
        pugi::xml_node node = ItemNode(index);
        MarkModified(document_);
        parent_.remove_child(node);
    }
    void Remove(const T& item) {
        if (item.Node().parent() != parent_) return;
        MarkModified(document_);
        parent_.remove_child(item.Node());
    }
    void Clear() {
        pugi::xml_node c = parent_.child(tag_);
        if (c) MarkModified(document_);
        while (c) {
            pugi::xml_node next = c.next_sibling(tag_);
            parent_.remove_child(c);
            c = next;
        }
    }
    // Appends a deep copy of an element of the same tag (from this or another tree).
    T AddCopy(const T& source) {
        MarkModified(document_);
        return T(parent_.append_copy(source.Node()), document_);
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;
        iterator(pugi::xml_node node, const char* tag, TXMLDocument* document)
            : node_(node), tag_(tag), document_(document) {}
        T operator*() const { return T(node_, document_); }
        iterator& operator++() {
            node_ = node_.next_sibling(tag_);
            return *this;
        }
        bool operator==(const iterator& o) const { return node_ == o.node_; }
        bool operator!=(const iterator& o) const { return node_ != o.node_; }

    private:
        pugi::xml_node node_;
        const char* tag_;
        TXMLDocument* document_;
    };
    iterator begin() const { return iterator(parent_.child(tag_), tag_, document_); }
    iterator end() const { return iterator(pugi::xml_node(), tag_, document_); }

    pugi::xml_node Parent() const { return parent_; }
    const char* Tag() const { return tag_; }
    TXMLDocument* Document() const { return document_; }

protected:
    pugi::xml_node ItemNode(int index) const;

    pugi::xml_node parent_;
    const char* tag_;
    TXMLDocument* document_;
};

[[noreturn]] void ThrowListIndexError(int index);

template <class T>
pugi::xml_node TXMLNodeList<T>::ItemNode(int index) const {
    if (index >= 0) {
        int i = 0;
        for (pugi::xml_node c = parent_.child(tag_); c; c = c.next_sibling(tag_), ++i)
            if (i == index) return c;
    }
    ThrowListIndexError(index);
}

// The six channel lists give every new channel the default transfer buffer size.
template <class T>
class TXMLChannelList : public TXMLNodeList<T> {
public:
    using TXMLNodeList<T>::TXMLNodeList;
    static constexpr int kDefaultBufferSize = 1000;
    T Add() {
        T item = TXMLNodeList<T>::Add();
        item.SetTAILLETAMPON(kDefaultBufferSize);
        return item;
    }
    T Insert(int index) {
        T item = TXMLNodeList<T>::Insert(index);
        item.SetTAILLETAMPON(kDefaultBufferSize);
        return item;
    }
};

}  // namespace pexaro

// Accessors of the element classes. Each element lists its attributes once, as
// FIELDS(F) entries F(Kind, NAME) with Kind Text, Int or Real; the same list
// declares the getters and setters here and the document schema that
// `pexaro-cli check` verifies.
#define PEXARO_ACCESSOR_Text(NAME)                                    \
    std::string NAME() const { return ReadText(#NAME); }              \
    void Set##NAME(const std::string& value) { WriteText(#NAME, value); }
#define PEXARO_ACCESSOR_Int(NAME)                        \
    int NAME() const { return ReadInt(#NAME); }          \
    void Set##NAME(int value) { WriteInt(#NAME, value); }
#define PEXARO_ACCESSOR_Real(NAME)                          \
    double NAME() const { return ReadReal(#NAME); }         \
    void Set##NAME(double value) { WriteReal(#NAME, value); }
#define PEXARO_ACCESSORS(KIND, NAME) PEXARO_ACCESSOR_##KIND(NAME)

#define PEXARO_CHILD(CLASS, TAG) \
    CLASS TAG() const { return CLASS(SingleChild(#TAG), document_); }
#define PEXARO_CHILD_TEXT(TAG)                                  \
    std::string TAG() const { return ReadChildText(#TAG); }     \
    void Set##TAG(const std::string& value) { WriteChildText(#TAG, value); }
#define PEXARO_LIST(CLASS, TAG) \
    CLASS TAG() const { return CLASS(node_, #TAG, document_); }
