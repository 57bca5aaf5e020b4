/*
 * Holds one photo's id as its own copy and its path as a reference-counted buffer, which is either
 * built here from plain text or handed in already shared.
 */
#include "iphotoreader/CRZIphotoItem.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

CRZIphotoItem::CRZIphotoItem(const char* id, const char* path) : CRZIphotoItem(id, sharedText(path)) {}

CRZIphotoItem::CRZIphotoItem(const char* id, std::shared_ptr<const char[]> path)
    : m_id(id ? strdup(id) : nullptr)
    , m_path(std::move(path))
{
}

CRZIphotoItem::~CRZIphotoItem() { std::free(m_id); }

std::shared_ptr<const char[]> CRZIphotoItem::sharedText(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    std::shared_ptr<char[]> copy(new (std::nothrow) char[size]);
    // A failed allocation looks the same as null text, so getPath returning null covers both
    // cases.
    if (!copy)
        return nullptr;
    std::memcpy(copy.get(), text, size);
    return copy;
}

const char* CRZIphotoItem::getID() const { return m_id; }

const char* CRZIphotoItem::getPath() const { return m_path.get(); }
