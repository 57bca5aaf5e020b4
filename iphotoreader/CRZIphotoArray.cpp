/*
 * Stores object pointers in one C-allocated block, where the first m_count of m_capacity slots are
 * in use. Adding appends and grows the block when it is full, and lookups are checked against the
 * count, not the capacity. The destructor frees the block alone, so whoever owns the elements must
 * call removeAllObjectAndMemory first.
 */
#include "iphotoreader/CRZIphotoArray.h"

#include <cstdlib>
#include <limits>

namespace {
constexpr int32_t kInitialCapacity = 8;
}

CRZIphotoArray::CRZIphotoArray()
    : m_items(static_cast<CRZObject**>(std::calloc(kInitialCapacity, sizeof(CRZObject*))))
    , m_capacity(m_items ? kInitialCapacity : 0)
{
}

CRZIphotoArray::~CRZIphotoArray() { std::free(m_items); }

int CRZIphotoArray::getCount() const { return m_count; }

CRZObject* CRZIphotoArray::getObjectByIndex(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_items[index];
}

bool CRZIphotoArray::addObject(CRZObject* object)
{
    if (!object)
        return false;
    if (m_count >= m_capacity) {
        // Doubling rather than a fixed step: a library of tens of thousands of
        // photos would otherwise copy the whole list thousands of times.
        if (m_capacity > std::numeric_limits<int32_t>::max() / 2)
            return false;
        // Capacity is 0 if the constructor's calloc failed, so growth restarts at 8; otherwise 8
        // becomes 16, then 32.
        const int32_t capacity = m_capacity < kInitialCapacity ? kInitialCapacity : m_capacity * 2;
        void* grown = std::realloc(m_items, static_cast<size_t>(capacity) * sizeof(CRZObject*));
        if (!grown)
            return false;
        // Assigned only after success, because a failed realloc leaves the old block valid and
        // still in use.
        m_items = static_cast<CRZObject**>(grown);
        m_capacity = capacity;
    }
    m_items[m_count++] = object;
    return true;
}

void CRZIphotoArray::removeAllObjectAndMemory()
{
    for (int32_t i = 0; i < m_count; ++i) {
        delete m_items[i];
        m_items[i] = nullptr;
    }
    m_count = 0;
}
