/*
 * Gives a node's text as a C string, either pointing into the libxml2 tree or joined from several
 * pieces into an owned string. The constructor picks one of the two, and c_str and equals read
 * whichever was chosen.
 */
#include "iphotoreader/RZIphotoNodeText.h"

#include <cstring>

namespace {
bool isTextLike(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

const xmlChar* kEmpty = reinterpret_cast<const xmlChar*>("");
}

RZIphotoNodeText::RZIphotoNodeText(const xmlNode* node)
{
    if (!node)
        return;
    switch (node->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        // Missing content becomes an empty string, which keeps null for a null node alone.
        m_borrowed = node->content ? node->content : kEmpty;
        return;
    case XML_ELEMENT_NODE:
        break;
    default:
        m_borrowed = kEmpty;
        return;
    }
    const xmlNode* first = node->children;
    if (!first) {
        m_borrowed = kEmpty;
        return;
    }
    // A lone text child is borrowed, while "a" followed by a CDATA section "b" is two children and
    // is joined as "ab".
    if (!first->next && isTextLike(first)) {
        m_borrowed = first->content ? first->content : kEmpty;
        return;
    }
    // Set even if nothing gets appended: an element holding only an empty element must give "",
    // and m_borrowed is still null here.
    m_isOwned = true;
    append(first);
}

void RZIphotoNodeText::append(const xmlNode* node)
{
    // Iterative over siblings, recursive over depth: the parser caps the depth
    // of a document, not the length of a sibling list.
    for (const xmlNode* n = node; n; n = n->next) {
        if (isTextLike(n)) {
            if (n->content)
                m_owned.append(reinterpret_cast<const char*>(n->content));
        } else if (n->type == XML_ELEMENT_NODE && n->children) {
            append(n->children);
        }
    }
}

const char* RZIphotoNodeText::c_str() const
{
    if (m_isOwned)
        return m_owned.c_str();
    return reinterpret_cast<const char*>(m_borrowed);
}

bool RZIphotoNodeText::equals(const char* text) const
{
    const char* mine = c_str();
    if (!mine || !text)
        return false;
    return std::strcmp(mine, text) == 0;
}
