/*
 * Pins down two searches over a parsed XML tree: one along siblings by node name, one for a child
 * by name and text. Small documents are parsed into an owning handle, and found nodes are turned
 * into a "name:content" string, or compared by pointer where identity matters. Nodes belong to
 * their document, so the handle must stay alive while they are used.
 */
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

#include "iphotoreader/RZIphotoNodeSearch.h"

namespace {

using Doc = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

// The handle is empty when parsing fails, so callers assert it before asking for the root.
Doc parse(const std::string& xml)
{
    return Doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET),
               &xmlFreeDoc);
}

std::string text(xmlNode* node)
{
    if (!node)
        return "<null>";
    xmlChar* content = xmlNodeGetContent(node);
    // Copied into a std::string first, because the buffer from xmlNodeGetContent is the caller's
    // to free.
    std::string out = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return std::string(reinterpret_cast<const char*>(node->name)) + ":" + out;
}

// The whitespace between elements is made of sibling nodes named "text"; the
// walks step over them, and over elements of other names, by name alone.
TEST(NodeSearch, NextNodeWalksSiblingsByName)
{
    const Doc doc = parse("<r>\n <a>1</a>\n <b>x</b>\n <a>2</a>\n</r>");
    ASSERT_TRUE(doc);
    xmlNode* first = xmlDocGetRootElement(doc.get())->children;
    ASSERT_EQ(text(first), "text:\n ");

    xmlNode* a1 = getNextNodeForKey(first, "a", true);
    EXPECT_EQ(text(a1), "a:1");
    // True lets the starting node itself match, false begins at its next sibling; so a1 finds
    // itself here and a2 below.
    EXPECT_EQ(getNextNodeForKey(a1, "a", true), a1);
    xmlNode* a2 = getNextNodeForKey(a1, "a", false);
    EXPECT_EQ(text(a2), "a:2");
    EXPECT_EQ(getNextNodeForKey(a2, "a", false), nullptr);
    EXPECT_EQ(text(getNextNodeForKey(a1, "text", false)), "text:\n ");
    EXPECT_EQ(text(getNextNodeForKey(first, "b", false)), "b:x");
    EXPECT_EQ(getNextNodeForKey(first, "text", false), a1->next);
    EXPECT_EQ(getNextNodeForKey(nullptr, "a", true), nullptr);
}

TEST(NodeSearch, ChildSearchFromATextNodeLooksIntoTheNextSibling)
{
    // With the newline the search starts on a text node, without it on the dict itself; both must
    // give the same answers.
    for (const std::string& xml : {std::string("<plist>\n<dict><key>K</key><key>L</key></dict>\n</plist>"),
                                   std::string("<plist><dict><key>K</key><key>L</key></dict></plist>")}) {
        SCOPED_TRACE(xml);
        const Doc doc = parse(xml);
        ASSERT_TRUE(doc);
        xmlNode* first = xmlDocGetRootElement(doc.get())->children;
        EXPECT_EQ(text(getChildNodeByInfo(first, "L", "key")), "key:L");
        // No text given means the first child of that name, K before L.
        EXPECT_EQ(text(getChildNodeByInfo(first, nullptr, "key")), "key:K");
        EXPECT_EQ(getChildNodeByInfo(first, "l", "key"), nullptr);
        EXPECT_EQ(getChildNodeByInfo(first, "L", "string"), nullptr);
        EXPECT_EQ(getChildNodeByInfo(first, "L", nullptr), nullptr);
        EXPECT_EQ(getChildNodeByInfo(nullptr, "L", "key"), nullptr);
    }

    // A text node with no sibling after it has nothing to search.
    const Doc doc = parse("<r><x><key>K</key></x>tail</r>");
    ASSERT_TRUE(doc);
    xmlNode* x = xmlDocGetRootElement(doc.get())->children;
    EXPECT_EQ(text(getChildNodeByInfo(x, "K", "key")), "key:K");
    ASSERT_EQ(text(x->next), "text:tail");
    EXPECT_EQ(getChildNodeByInfo(x->next, "K", "key"), nullptr);
}

} // namespace
