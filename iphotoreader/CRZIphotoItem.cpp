#include "iphotoreader/CRZIphotoItem.h"

#include <cstdlib>
#include <cstring>

CRZIphotoItem::CRZIphotoItem(const char* id, const char* path)
    : m_id(id ? strdup(id) : nullptr)
    , m_path(path ? strdup(path) : nullptr)
{
}

CRZIphotoItem::~CRZIphotoItem()
{
    std::free(m_id);
    std::free(m_path);
}

const char* CRZIphotoItem::getID() const { return m_id; }

const char* CRZIphotoItem::getPath() const { return m_path; }
