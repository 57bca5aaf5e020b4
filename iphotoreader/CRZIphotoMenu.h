#pragma once

#include "iphotoreader/CRZIphotoArray.h"
#include "iphotoreader/RZIphotoReaderExport.h"
#include "platform/rzcorelib/CRZObject.h"

class CRZIphotoItem;

// One album. Its photos are borrowed from the item manager and never deleted
// here.
class RZIPHOTOREADER_EXPORT CRZIphotoMenu : public CRZObject {
public:
    CRZIphotoMenu();
    ~CRZIphotoMenu() override;
    CRZIphotoMenu(const CRZIphotoMenu&) = delete;
    CRZIphotoMenu& operator=(const CRZIphotoMenu&) = delete;

    void setName(const char* name);
    const char* getName() const;
    void addItem(CRZIphotoItem* item);
    int getItemCount() const;
    CRZIphotoItem* getItemByIndex(int index) const;

private:
    char* m_name = nullptr;
    CRZIphotoArray m_itemArray;
};
