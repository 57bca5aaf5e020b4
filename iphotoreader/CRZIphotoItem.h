#pragma once

#include <memory>

#include "iphotoreader/RZIphotoReaderExport.h"
#include "platform/rzcorelib/CRZObject.h"

// One photo of the library: its key in the master image list and its image
// file path, both exactly as the database gives them.
class RZIPHOTOREADER_EXPORT CRZIphotoItem : public CRZObject {
public:
    CRZIphotoItem(const char* id, const char* path);
    // A photo whose path text is shared with other photos (see sharedText).
    CRZIphotoItem(const char* id, std::shared_ptr<const char[]> path);
    ~CRZIphotoItem() override;
    CRZIphotoItem(const CRZIphotoItem&) = delete;
    CRZIphotoItem& operator=(const CRZIphotoItem&) = delete;

    const char* getID() const;
    const char* getPath() const;

    // A copy of `text` that several photos can hold; null for null.
    static std::shared_ptr<const char[]> sharedText(const char* text);

private:
    char* m_id = nullptr;
    // Several keys of the master list may take one entry's path: each of
    // their photos holds the same copy.
    std::shared_ptr<const char[]> m_path;
};
