/*
 * Finds nodes of a libxml2 tree by name, along a sibling list or among a node's children; both
 * searches return null for a null node, so calls can be nested.
 */
#include "iphotoreader/RZIphotoNodeSearch.h"

#include <libxml/xmlstring.h>

#include "iphotoreader/RZIphotoNodeText.h"

namespace {
const xmlChar* asXml(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
}

xmlNode* getNextNodeForKey(xmlNode* node, const char* name, bool includeSelf)
{
    if (!node)
        return nullptr;
    for (xmlNode* n = includeSelf ? node : node->next; n; n = n->next) {
        if (xmlStrcmp(n->name, asXml(name)) == 0)
            return n;
    }
    return nullptr;
}

xmlNode* getChildNodeByInfo(xmlNode* node, const char* content, const char* name)
{
    if (!node || !name)
        return nullptr;
    xmlNode* parent = node;
    // If whitespace precedes the top-level "dict", the root's first child is that text node, and
    // stepping to the next sibling reaches the "dict" whose children are wanted.
    if (xmlStrcmp(node->name, asXml("text")) == 0) {
        parent = node->next;
        if (!parent)
            return nullptr;
    }
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (xmlStrcmp(child->name, asXml(name)) != 0)
            continue;
        if (!content || RZIphotoNodeText(child).equals(content))
            return child;
    }
    return nullptr;
}
