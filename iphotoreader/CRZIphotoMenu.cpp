/*
 * Keeps an album's name as its own copy, next to a list of photo pointers that it never deletes.
 */
#include "iphotoreader/CRZIphotoMenu.h"

#include <cstdlib>
#include <cstring>

#include "iphotoreader/CRZIphotoItem.h"

CRZIphotoMenu::CRZIphotoMenu() = default;

CRZIphotoMenu::~CRZIphotoMenu() { std::free(m_name); }

void CRZIphotoMenu::setName(const char* name)
{
    if (!name)
        return;
    // Copied before the old name is freed, so a failed copy leaves the album's current name in
    // place.
    char* copy = strdup(name);
    if (!copy)
        return;
    std::free(m_name);
    m_name = copy;
}

const char* CRZIphotoMenu::getName() const { return m_name; }

// addObject refuses null, so an id lookup that found no photo can be passed straight in.
void CRZIphotoMenu::addItem(CRZIphotoItem* item) { m_itemArray.addObject(item); }

int CRZIphotoMenu::getItemCount() const { return m_itemArray.getCount(); }

CRZIphotoItem* CRZIphotoMenu::getItemByIndex(int index) const
{
    // Only photos are ever added, so the downcast is exact.
    return static_cast<CRZIphotoItem*>(m_itemArray.getObjectByIndex(index));
}
