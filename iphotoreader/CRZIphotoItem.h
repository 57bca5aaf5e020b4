#pragma once

#include "iphotoreader/RZIphotoReaderExport.h"
#include "platform/rzcorelib/CRZObject.h"

// One photo of the library: its key in the master image list and its image
// file path, both exactly as the database gives them.
class RZIPHOTOREADER_EXPORT CRZIphotoItem : public CRZObject {
public:
    CRZIphotoItem(const char* id, const char* path);
    ~CRZIphotoItem() override;
    CRZIphotoItem(const CRZIphotoItem&) = delete;
    CRZIphotoItem& operator=(const CRZIphotoItem&) = delete;

    const char* getID() const;
    const char* getPath() const;

private:
    char* m_id = nullptr;
    char* m_path = nullptr;
};
