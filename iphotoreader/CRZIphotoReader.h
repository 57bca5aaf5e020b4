#pragma once

#include "iphotoreader/RZIphotoReaderExport.h"

class CRZIphotoArray;
class CRZIphotoItemMgr;
class CRZIphotoMenu;
struct _xmlNode;

// Reads the photo application's album database (AlbumData.xml in its library
// folder) and answers which albums exist, how many photos each holds and where
// each photo's file is. Strings handed out belong to the reader and live as
// long as it does.
class RZIPHOTOREADER_EXPORT CRZIphotoReader {
public:
    CRZIphotoReader();
    ~CRZIphotoReader();
    CRZIphotoReader(const CRZIphotoReader&) = delete;
    CRZIphotoReader& operator=(const CRZIphotoReader&) = delete;

    // Appends the photos and albums of the database to what is already there.
    bool loadIphotoData();
    void loadMenu(_xmlNode* node);

    int getMenuCount() const;
    const char* getMenuName(int menuIndex) const;
    int getPhotoCount(int menuIndex) const;
    int getPhotoCount(const char* menuName) const;
    const char* getPhotoPath(int photoIndex, int menuIndex) const;
    const char* getPhotoPath(int photoIndex, const char* menuName) const;

private:
    CRZIphotoMenu* menuAt(int menuIndex) const;
    CRZIphotoMenu* menuNamed(const char* menuName) const;

    CRZIphotoArray* m_menus = nullptr;
    CRZIphotoItemMgr* m_itemMgr = nullptr;
};
