#pragma once

#include <libxml/tree.h>

#include <string>

// The text of a node as libxml2's xmlNodeGetContent gives it (text and CDATA of
// the whole subtree, in document order), except that references to entities
// the document declares itself are left out. The database format declares no
// entities, and following such references is how a file of a few megabytes
// becomes gigabytes of text. The common case, an element holding one text node,
// is borrowed from the tree without a copy; the text lives as long as the node.
class RZIphotoNodeText {
public:
    explicit RZIphotoNodeText(const xmlNode* node);

    // Null only for a null node.
    const char* c_str() const;
    bool equals(const char* text) const;

private:
    void append(const xmlNode* node);

    const xmlChar* m_borrowed = nullptr;
    std::string m_owned;
    bool m_isOwned = false;
};
