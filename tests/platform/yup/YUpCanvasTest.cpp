#include <gtest/gtest.h>

#include "platform/image/YUpCanvas.h"

using platform::Rect;

namespace {
QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}
} // namespace

// A y-up rectangle at the bottom of the canvas lands in the last rows of the
// y-down image, and a picture drawn there keeps its own top row on top.
TEST(YUpCanvas, FillAndImagesAreYUpAndUpright)
{
    QImage out = blank(10, 10);
    QImage pic(2, 2, QImage::Format_ARGB32_Premultiplied);
    pic.setPixel(0, 0, qRgb(255, 0, 0)); // top row red
    pic.setPixel(1, 0, qRgb(255, 0, 0));
    pic.setPixel(0, 1, qRgb(0, 0, 255)); // bottom row blue
    pic.setPixel(1, 1, qRgb(0, 0, 255));
    {
        platform::YUpCanvas canvas(out);
        canvas.painter().setRenderHint(QPainter::SmoothPixmapTransform, false);
        canvas.fillRect(Rect{{0, 0}, {10, 2}}, 0, 1, 0, 1);   // bottom two rows green
        canvas.drawImage(Rect{{4, 4}, {2, 2}}, pic);            // y-up rows 4..5 = image rows 4..5
    }
    EXPECT_EQ(out.pixelColor(5, 9), QColor(0, 255, 0));
    EXPECT_EQ(out.pixelColor(5, 7).alpha(), 0);
    EXPECT_EQ(out.pixelColor(4, 4), QColor(255, 0, 0)); // upper row in y-down space = red
    EXPECT_EQ(out.pixelColor(4, 5), QColor(0, 0, 255));
}

// concat works in y-up space: a translation by +y moves drawing up.
TEST(YUpCanvas, ConcatIsInYUpSpace)
{
    QImage out = blank(10, 10);
    {
        platform::YUpCanvas canvas(out);
        canvas.concat(platform::AffineTransform::translation(3, 5));
        canvas.fillRect(Rect{{0, 0}, {1, 1}}, 1, 1, 1, 1);
    }
    EXPECT_EQ(out.pixelColor(3, 4), QColor(255, 255, 255)); // y-up 5 is row 10-5-1 = 4
    EXPECT_EQ(out.pixelColor(3, 5).alpha(), 0);
}
