/*
 * Checks the photo containers on their own: who owns the objects put in, which strings are copied,
 * and what null or an index out of range gives. Array and menu receive pointers to objects the
 * tests own, and comparing pointers shows that the same objects come back in order. The item
 * manager is fed a parsed XML tree instead and queried by id.
 */
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>

#include "iphotoreader/CRZIphotoArray.h"
#include "iphotoreader/CRZIphotoItem.h"
#include "iphotoreader/CRZIphotoItemMgr.h"
#include "iphotoreader/CRZIphotoMenu.h"

namespace {

// Adds one to a counter of the test when destroyed, so deletions made by the array can be counted.
// The counter is held by reference and must outlive the object.
class Counted : public CRZObject {
public:
    explicit Counted(int& deaths)
        : m_deaths(deaths)
    {
    }
    ~Counted() override { ++m_deaths; }

private:
    int& m_deaths;
};

TEST(CRZIphotoArrayTest, KeepsOrderPastItsFirstSlotsAndDeletesOnlyWhenAsked)
{
    int deaths = 0;
    std::vector<Counted*> objects;
    {
        CRZIphotoArray array;
        EXPECT_FALSE(array.addObject(nullptr));
        EXPECT_EQ(array.getCount(), 0);
        // The null refused above took no slot, so the first of these twenty lands at index 0 and
        // the valid range is 0 to 19.
        for (int i = 0; i < 20; ++i) {
            objects.push_back(new Counted(deaths));
            ASSERT_TRUE(array.addObject(objects.back()));
        }
        ASSERT_EQ(array.getCount(), 20);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(array.getObjectByIndex(i), objects[static_cast<size_t>(i)]);
        EXPECT_EQ(array.getObjectByIndex(-1), nullptr);
        EXPECT_EQ(array.getObjectByIndex(20), nullptr);
    }
    // The array held the objects without owning them.
    EXPECT_EQ(deaths, 0);

    CRZIphotoArray array;
    for (Counted* o : objects)
        array.addObject(o);
    array.removeAllObjectAndMemory();
    EXPECT_EQ(deaths, 20);
    EXPECT_EQ(array.getCount(), 0);
    EXPECT_EQ(array.getObjectByIndex(0), nullptr);
    // Lives on the stack and is destroyed before the array, which works only because the array's
    // destructor leaves its elements alone.
    Counted again(deaths);
    EXPECT_TRUE(array.addObject(&again));
    EXPECT_EQ(array.getObjectByIndex(0), &again);
}

TEST(CRZIphotoItemTest, CopiesItsStringsAndKeepsNullAsNull)
{
    char id[] = "42";
    CRZIphotoItem item(id, nullptr);
    // Changing the caller's buffer after construction shows that the item kept its own copy.
    id[0] = 'X';
    EXPECT_STREQ(item.getID(), "42");
    EXPECT_EQ(item.getPath(), nullptr);
    CRZIphotoItem other(nullptr, "/p.jpg");
    EXPECT_EQ(other.getID(), nullptr);
    EXPECT_STREQ(other.getPath(), "/p.jpg");
}

TEST(CRZIphotoMenuTest, NameAndPhotos)
{
    CRZIphotoMenu menu;
    EXPECT_EQ(menu.getName(), nullptr);
    menu.setName(nullptr);
    EXPECT_EQ(menu.getName(), nullptr);
    menu.setName("One");
    // Null leaves an existing name as it is; it does not clear it.
    menu.setName(nullptr);
    EXPECT_STREQ(menu.getName(), "One");
    menu.setName("Two");
    EXPECT_STREQ(menu.getName(), "Two");

    CRZIphotoItem a("a", "/a"), b("b", "/b");
    menu.addItem(&a);
    menu.addItem(nullptr);
    menu.addItem(&b);
    // A null is dropped but a repeat is kept: a, null, b, a gives three entries.
    menu.addItem(&a);
    ASSERT_EQ(menu.getItemCount(), 3);
    EXPECT_EQ(menu.getItemByIndex(0), &a);
    EXPECT_EQ(menu.getItemByIndex(1), &b);
    EXPECT_EQ(menu.getItemByIndex(2), &a);
    EXPECT_EQ(menu.getItemByIndex(3), nullptr);
    EXPECT_EQ(menu.getItemByIndex(-1), nullptr);
}

TEST(CRZIphotoItemMgrTest, FindsTheFirstPhotoOfAnId)
{
    // Key 7 occurs twice and the earlier path must win; key 8 has no ImagePath and yields no item;
    // an empty key is a usable id.
    const std::string xml = "<dict>\n"
                            "  <key>7</key> <dict><key>ImagePath</key> <string>/first.jpg</string></dict>\n"
                            "  <key>8</key> <dict><key>Caption</key><string>no path</string></dict>\n"
                            "  <key>7</key> <dict><key>ImagePath</key><string>/second.jpg</string></dict>\n"
                            "  <key></key> <dict><key>ImagePath</key><string>/unnamed.jpg</string></dict>\n"
                            "</dict>";
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    CRZIphotoItemMgr mgr;
    mgr.loadItemForXmlNode(nullptr);
    EXPECT_EQ(mgr.getItemByID("7"), nullptr);
    mgr.loadItemForXmlNode(xmlDocGetRootElement(doc));
    // Freed before the lookups, so the items must not point into the tree.
    xmlFreeDoc(doc);

    ASSERT_NE(mgr.getItemByID("7"), nullptr);
    EXPECT_STREQ(mgr.getItemByID("7")->getPath(), "/first.jpg");
    ASSERT_NE(mgr.getItemByID(""), nullptr);
    EXPECT_STREQ(mgr.getItemByID("")->getPath(), "/unnamed.jpg");
    EXPECT_EQ(mgr.getItemByID("8"), nullptr);
    EXPECT_EQ(mgr.getItemByID("9"), nullptr);
    EXPECT_EQ(mgr.getItemByID(nullptr), nullptr);
}

} // namespace
