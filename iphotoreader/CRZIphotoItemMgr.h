#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "iphotoreader/CRZIphotoArray.h"
#include "iphotoreader/RZIphotoReaderExport.h"
#include "platform/rzcorelib/CRZObject.h"

class CRZIphotoItem;
struct _xmlNode;

// Owns every photo of the library, in the order of the master image list.
class RZIPHOTOREADER_EXPORT CRZIphotoItemMgr : public CRZObject {
public:
    CRZIphotoItemMgr();
    ~CRZIphotoItemMgr() override;
    CRZIphotoItemMgr(const CRZIphotoItemMgr&) = delete;
    CRZIphotoItemMgr& operator=(const CRZIphotoItemMgr&) = delete;

    // Appends a photo for every entry of the master image list dictionary.
    void loadItemForXmlNode(_xmlNode* node);
    // The first photo, in list order, with this id.
    CRZIphotoItem* getItemByID(const char* id) const;

private:
    void addItem(const char* id, const std::shared_ptr<const char[]>& path);

    CRZIphotoArray m_itemArray;
    // First photo of each id; keys point into the photos' own id strings.
    std::unordered_map<std::string_view, CRZIphotoItem*> m_firstById;
};
