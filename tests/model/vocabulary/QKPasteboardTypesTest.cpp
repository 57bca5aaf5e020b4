/*
 * Checks which archive classes each pasteboard type may decode: an array type lists both the
 * container and its element class, and names match by exact case, so QKMatterdragtype counts as no
 * archive type.
 */
#include <gtest/gtest.h>

#include "model/vocabulary/QKPasteboardTypes.h"

TEST(QKPasteboardTypes, AllowedClasses)
{
    EXPECT_EQ(QKPasteboardAllowedClasses(QStringLiteral("QKMatterDragType")),
              (QStringList{QStringLiteral("NSArray"), QStringLiteral("NSString")}));
    EXPECT_EQ(QKPasteboardAllowedClasses(QStringLiteral("qk_image_indexs_data")),
              QStringList{QStringLiteral("NSIndexSet")});
    EXPECT_EQ(QKPasteboardAllowedClasses(QStringLiteral("QKTemplateCopyType")), QStringList{QStringLiteral("QKTemplate")});
    // Plain-string and file types carry no archive.
    for (const char* type : {"QKClipArtDragType", "QKFrameDragType", "text/uri-list", "QKMatterdragtype", ""})
        EXPECT_FALSE(QKPasteboardTypeIsArchive(QString::fromLatin1(type))) << type;
}
