/*
 * Loads the album database into two stores, photos in the item manager and albums in an array, and
 * answers queries from them by index or by name. Loading finds the file, parses the XML and reads
 * the photos before the albums, because an album lists only ids, which are looked up among the
 * photos already loaded. The XML tree is freed when loading ends, since names, ids and paths have
 * been copied by then. Queries turn a bad index or an unknown name into null or zero.
 */
#include "iphotoreader/CRZIphotoReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

#include "iphotoreader/CRZIphotoArray.h"
#include "iphotoreader/CRZIphotoItem.h"
#include "iphotoreader/CRZIphotoItemMgr.h"
#include "iphotoreader/CRZIphotoMenu.h"
#include "iphotoreader/RZIphotoNodeSearch.h"
#include "iphotoreader/RZIphotoNodeText.h"
#include "iphotoreader/RZIphotoResourceConfig.h"

CRZIphotoReader::CRZIphotoReader()
    : m_menus(new CRZIphotoArray)
    , m_itemMgr(new CRZIphotoItemMgr)
{
}

CRZIphotoReader::~CRZIphotoReader()
{
    // The array's destructor does not delete its elements, so the albums have to go first.
    m_menus->removeAllObjectAndMemory();
    delete m_menus;
    delete m_itemMgr;
}

bool CRZIphotoReader::loadIphotoData()
{
    char path[kRZIphotoPathBufferSize] = {};
    if (!getIphotoResourceConfigFilePath(path, sizeof path))
        return false;

    // The database comes from outside: no network, no entity substitution and
    // no DTD loading, so a crafted file can neither reach other files nor grow
    // without bound. The parser's own messages are silenced: a damaged file
    // would otherwise print a line per fault to the application's error
    // output, where the reader logs one line for an unreadable file only.
    // COMPACT only changes how short texts are stored.
    const int options =
        XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    xmlDoc* doc = xmlReadFile(path, "UTF-8", options);
    if (!doc) {
        CRZObject::LogMessage(RZLogTypeWarning, "ERR:(RZIphotoReader) read iphoto configfile err");
        return false;
    }
    // With recovery on, a damaged file can still yield a document, so a missing root is checked
    // separately.
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root) {
        xmlFreeDoc(doc);
        return false;
    }

    xmlNode* imagesKey = getChildNodeByInfo(root->children, "Master Image List", "key");
    // Must run before loadMenu: an id that is not yet in the manager resolves to null and its
    // photo would be left out of the album.
    m_itemMgr->loadItemForXmlNode(imagesKey ? getNextNodeForKey(imagesKey, "dict", false) : nullptr);

    xmlNode* albumsKey = getChildNodeByInfo(root->children, "List of Albums", "key");
    loadMenu(albumsKey ? getNextNodeForKey(albumsKey, "array", false) : nullptr);

    xmlFreeDoc(doc);
    // A missing image list or album list is not a failure; that part simply adds nothing.
    return true;
}

void CRZIphotoReader::loadMenu(_xmlNode* node)
{
    if (!node)
        return;
    // The first child may itself be a "dict", so the search starts on it; later steps exclude the
    // current album, or the loop would return it forever.
    for (xmlNode* album = getNextNodeForKey(node->children, "dict", true); album;
         album = getNextNodeForKey(album, "dict", false)) {
        // A missing key gives null, which getNextNodeForKey passes on, so one check of the result
        // covers both a missing key and a missing value.
        xmlNode* type = getNextNodeForKey(getChildNodeByInfo(album, "Album Type", "key"), "string", false);
        if (!type || RZIphotoNodeText(type).equals("Event"))
            continue;
        xmlNode* name = getNextNodeForKey(getChildNodeByInfo(album, "AlbumName", "key"), "string", false);
        if (!name)
            continue;

        auto* menu = new CRZIphotoMenu;
        menu->setName(RZIphotoNodeText(name).c_str());
        xmlNode* keyList = getNextNodeForKey(getChildNodeByInfo(album, "KeyList", "key"), "array", false);
        // An album without a key list is still added, with no photos.
        if (keyList) {
            // Photos keep the order of the key list, but unknown ids leave no gap: with ids A, B,
            // C and no photo for B, C gets index 1 and the count is 2.
            for (xmlNode* id = getNextNodeForKey(keyList->children, "string", true); id;
                 id = getNextNodeForKey(id, "string", false))
                menu->addItem(m_itemMgr->getItemByID(RZIphotoNodeText(id).c_str()));
        }
        // On success the array holds the only pointer to the album, and the reader's destructor
        // deletes it through there.
        if (!m_menus->addObject(menu))
            delete menu;
    }
}

int CRZIphotoReader::getMenuCount() const { return m_menus->getCount(); }

CRZIphotoMenu* CRZIphotoReader::menuAt(int menuIndex) const
{
    // Only albums are ever added, so the downcast is exact.
    return static_cast<CRZIphotoMenu*>(m_menus->getObjectByIndex(menuIndex));
}

// Compares names exactly and returns the first match, so a later album with the same name can be
// reached only by its index.
CRZIphotoMenu* CRZIphotoReader::menuNamed(const char* menuName) const
{
    if (!menuName)
        return nullptr;
    for (int i = 0; i < m_menus->getCount(); ++i) {
        CRZIphotoMenu* menu = menuAt(i);
        if (menu && menu->getName() && std::strcmp(menu->getName(), menuName) == 0)
            return menu;
    }
    return nullptr;
}

const char* CRZIphotoReader::getMenuName(int menuIndex) const
{
    CRZIphotoMenu* menu = menuAt(menuIndex);
    return menu ? menu->getName() : nullptr;
}

int CRZIphotoReader::getPhotoCount(int menuIndex) const
{
    CRZIphotoMenu* menu = menuAt(menuIndex);
    return menu ? menu->getItemCount() : 0;
}

int CRZIphotoReader::getPhotoCount(const char* menuName) const
{
    CRZIphotoMenu* menu = menuNamed(menuName);
    return menu ? menu->getItemCount() : 0;
}

const char* CRZIphotoReader::getPhotoPath(int photoIndex, int menuIndex) const
{
    CRZIphotoMenu* menu = menuAt(menuIndex);
    CRZIphotoItem* item = menu ? menu->getItemByIndex(photoIndex) : nullptr;
    return item ? item->getPath() : nullptr;
}

const char* CRZIphotoReader::getPhotoPath(int photoIndex, const char* menuName) const
{
    CRZIphotoMenu* menu = menuNamed(menuName);
    CRZIphotoItem* item = menu ? menu->getItemByIndex(photoIndex) : nullptr;
    return item ? item->getPath() : nullptr;
}
