/*
 * Pins the output formats of the shared QKOutImageFormat table: the order of the two lists, the
 * type number of each row, and the lookups between extension, description and type. Texts the
 * table does not hold are answered with PNG.
 */
#include <gtest/gtest.h>

#include "model/QKOutImageFormat.h"

namespace {

TEST(OutImageFormat, TableAndLookups)
{
    const QKOutImageFormat& formats = *QKOutImageFormat::outImageFormat();
    EXPECT_EQ(formats.supportFormatExt(), (QStringList{"jpeg", "jp2", "png", "bmp", "tiff", "gif"}));
    EXPECT_EQ(formats.supportFormatDescription(),
              (QStringList{"JPEG", "JPEG-2000", "PNG", "Bitmap", "TIFF", "GIF"}));
    EXPECT_EQ(formats.defaultOutImageFormatExt(), "png");

    // Type numbers do not follow the list order: "jpeg" comes first but has type 3, and "tiff" has
    // 0. Neither can be worked out from the other.
    const struct {
        QString description, ext;
        int type;
    } rows[] = {
        {"JPEG", "jpeg", 3}, {"JPEG-2000", "jp2", 5}, {"PNG", "png", 4},
        {"Bitmap", "bmp", 1}, {"TIFF", "tiff", 0},     {"GIF", "gif", 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.description.toStdString());
        EXPECT_EQ(formats.formatExtFromDescription(r.description), r.ext);
        EXPECT_EQ(formats.formatExtToDescription(r.ext), r.description);
        EXPECT_EQ(formats.formatTypeWithExt(r.ext), r.type);
        EXPECT_EQ(formats.formatTypeWithDescription(r.description), r.type);
    }
}

TEST(OutImageFormat, UnknownTextsFallBackToPng)
{
    const QKOutImageFormat& formats = *QKOutImageFormat::outImageFormat();
    // Matching is exact: "jpg" is not taken for "jpeg", nor "bitmap" for "Bitmap". The fallback
    // looks just like a real PNG match.
    for (const QString text : {"jpg", "JPG", "Jpeg", "jpeg2000", "", "bitmap", "tif"}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(formats.formatExtToDescription(text), "PNG");
        EXPECT_EQ(formats.formatTypeWithExt(text), 4);
        EXPECT_EQ(formats.formatExtFromDescription(text), "png");
        EXPECT_EQ(formats.formatTypeWithDescription(text), 4);
    }
}

} // namespace
