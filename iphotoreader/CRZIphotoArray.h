#pragma once

#include <cstdint>

#include "iphotoreader/RZIphotoReaderExport.h"
#include "platform/rzcorelib/CRZObject.h"

// A growable list of object pointers that does not own its elements: only
// removeAllObjectAndMemory deletes them.
class RZIPHOTOREADER_EXPORT CRZIphotoArray : public CRZObject {
public:
    CRZIphotoArray();
    ~CRZIphotoArray() override;
    CRZIphotoArray(const CRZIphotoArray&) = delete;
    CRZIphotoArray& operator=(const CRZIphotoArray&) = delete;

    int getCount() const;
    CRZObject* getObjectByIndex(int index) const;
    bool addObject(CRZObject* object);
    void removeAllObjectAndMemory();

private:
    CRZObject** m_items = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};
