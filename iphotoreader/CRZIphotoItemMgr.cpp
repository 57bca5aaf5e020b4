#include "iphotoreader/CRZIphotoItemMgr.h"

#include <libxml/tree.h>

#include <vector>

#include "iphotoreader/CRZIphotoItem.h"
#include "iphotoreader/RZIphotoNodeSearch.h"
#include "iphotoreader/RZIphotoNodeText.h"

namespace {
bool isNamed(const xmlNode* node, const char* name)
{
    return xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}
}

CRZIphotoItemMgr::CRZIphotoItemMgr() = default;

CRZIphotoItemMgr::~CRZIphotoItemMgr() { m_itemArray.removeAllObjectAndMemory(); }

void CRZIphotoItemMgr::loadItemForXmlNode(_xmlNode* node)
{
    if (!node)
        return;
    // Each key takes the first "dict" sibling after it. Collecting the keys
    // until that dict arrives visits every sibling once, where looking ahead
    // from each key would revisit the same run of keys again and again in a
    // list of keys without dictionaries.
    std::vector<xmlNode*> pendingKeys;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (isNamed(child, "key")) {
            pendingKeys.push_back(child);
            continue;
        }
        if (!isNamed(child, "dict") || pendingKeys.empty())
            continue;
        xmlNode* pathKey = getChildNodeByInfo(child, "ImagePath", "key");
        xmlNode* pathString = getNextNodeForKey(pathKey, "string", false);
        if (pathString) {
            // One copy of the path for all the keys that take it: a run of
            // keys before one dictionary with a long path must not cost
            // their number times its length.
            const std::shared_ptr<const char[]> path =
                CRZIphotoItem::sharedText(RZIphotoNodeText(pathString).c_str());
            for (xmlNode* key : pendingKeys)
                addItem(RZIphotoNodeText(key).c_str(), path);
        }
        pendingKeys.clear();
    }
}

void CRZIphotoItemMgr::addItem(const char* id, const std::shared_ptr<const char[]>& path)
{
    if (!id || !path)
        return;
    auto* item = new CRZIphotoItem(id, path);
    if (!item->getID() || !item->getPath() || !m_itemArray.addObject(item)) {
        delete item;
        return;
    }
    m_firstById.emplace(std::string_view(item->getID()), item);
}

CRZIphotoItem* CRZIphotoItemMgr::getItemByID(const char* id) const
{
    if (!id)
        return nullptr;
    const auto found = m_firstById.find(std::string_view(id));
    return found == m_firstById.end() ? nullptr : found->second;
}
