#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/image/CascadeEyeDetector.h"
#include "platform/image/ImageOrientation.h"
#include "platform/image/RedEyeCorrection.h"
#include "tests/support/TestSupport.h"

using platform::ImageOrientation;
using platform::RedEyeCorrection;

namespace {

// A skin-coloured patch with a red disc of radius 6 centred at (30, 30).
QImage eyeFixture()
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(220, 170, 140));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 40));
    p.drawEllipse(QPointF(30, 30), 6, 6);
    return image;
}

} // namespace

TEST(RedEyeCorrection, CorrectsTheRedDiscInsideAndNothingOutside)
{
    const QImage before = eyeFixture();
    QImage image = before;
    ASSERT_TRUE(RedEyeCorrection::correct(image, QRect(15, 15, 30, 30)));
    const QRgb centre = image.pixel(30, 30);
    EXPECT_EQ(qRed(centre), (30 + 40) / 2);
    EXPECT_EQ(qGreen(centre), 30);
    EXPECT_EQ(qBlue(centre), 40);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const double d = std::hypot(x + 0.5 - 30, y + 0.5 - 30);
            if (d > 10) {
                EXPECT_EQ(image.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    // The input picture shared with `image` was not written.
    EXPECT_EQ(before.pixel(30, 30), eyeFixture().pixel(30, 30));
}

TEST(RedEyeCorrection, NoRedPupilNoCorrection)
{
    QImage plain(40, 40, QImage::Format_ARGB32_Premultiplied);
    plain.fill(qRgb(220, 170, 140));
    const QImage copy = plain.copy();
    EXPECT_FALSE(RedEyeCorrection::correct(plain, QRect(0, 0, 40, 40)));
    EXPECT_EQ(plain, copy);
    QImage eye = eyeFixture();
    EXPECT_FALSE(RedEyeCorrection::correct(eye, QRect(100, 100, 10, 10))); // box outside
    EXPECT_FALSE(RedEyeCorrection::correct(eye, QRect(0, 0, 10, 10)));     // box missing the disc
}

TEST(ImageOrientation, UprightTransformMapsTheStoredPictureOntoTheUprightOne)
{
    const QSize size(40, 30);
    struct Case {
        int orientation;
        QSize upright;
        QPointF topLeftGoesTo;
    };
    const Case cases[] = {
        {1, {40, 30}, {0, 0}},  {2, {40, 30}, {40, 0}}, {3, {40, 30}, {40, 30}}, {4, {40, 30}, {0, 30}},
        {5, {30, 40}, {0, 0}},  {6, {30, 40}, {30, 0}}, {7, {30, 40}, {30, 40}}, {8, {30, 40}, {0, 40}},
        {0, {40, 30}, {0, 0}},  {9, {40, 30}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QTransform t = ImageOrientation::uprightTransform(c.orientation, size);
        EXPECT_EQ(t.mapRect(QRectF(QPointF(0, 0), size)), QRectF(QPointF(0, 0), QSizeF(c.upright))) << c.orientation;
        EXPECT_EQ(t.map(QPointF(0, 0)), c.topLeftGoesTo) << c.orientation;
    }
}

TEST(CascadeEyeDetector, WithoutCascadeFilesFindsNothing)
{
    const QString empty = tessaly::test::freshDir("no-cascades");
    platform::CascadeEyeDetector detector(empty);
    EXPECT_FALSE(detector.isAvailable());
    EXPECT_TRUE(detector.findEyes(eyeFixture(), 1).empty());
}

TEST(CascadeEyeDetector, InstalledCascadesLoadAndFindNoEyesInAFlatPicture)
{
    platform::CascadeEyeDetector detector;
    if (!detector.isAvailable())
        GTEST_SKIP() << "opencv-data is not installed";
    QImage flat(640, 480, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgb(90, 120, 150));
    for (int orientation : {1, 6, 8})
        EXPECT_TRUE(detector.findEyes(flat, orientation).empty());
}
