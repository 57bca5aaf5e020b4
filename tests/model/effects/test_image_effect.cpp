/*
 * Runs small pictures through QKImageEffect and compares the result with colours worked out here.
 * Most expected values come from lin and enc, which turn a byte into linear light and back, so
 * gains and luma weights are applied to light and not to stored bytes. The remaining tests cover
 * the size and repeatability of type 4, types that hand back the input itself, and a null input.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "model/QKImageEffect/QKImageEffect.h"

namespace {

QImage solid(QRgb colour, int w = 16, int h = 16)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Reference transfer functions, independent of the tables under test.
double lin(int v)
{
    // For 128 this gives about 0.216, well below the 0.502 of the stored byte. That gap is why the
    // gains must be applied in linear light.
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int enc(double v)
{
    // Gains can push a channel above 1. Without the clamp the result would pass 255.
    v = std::clamp(v, 0.0, 1.0);
    const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return int(std::lround(s * 255));
}

} // namespace

TEST(QKImageEffect, SolidColoursTakeTheLookOfTheirType)
{
    const double g = lin(128);
    const double redLuma = 0.2126;
    struct Case {
        int type;
        QRgb input;
        int r, gr, b;
    };
    // Traced for type 2: 128 is about 0.216 in linear light, times 1.2 is 0.259, and encoded again
    // that is 139 for red. For type 6 with 250, the linear 0.956 times 1.1 is 1.05, which clamps
    // to 255, while blue has no gain and stays 250.
    const Case cases[] = {
        {1, qRgb(255, 0, 0), enc(redLuma), enc(redLuma), enc(redLuma)}, // about 127, not 54
        {1, qRgb(255, 255, 255), 255, 255, 255},
        {2, qRgb(128, 128, 128), enc(1.2 * g), enc(1.38 * g), enc(1.15 * g)},
        {6, qRgb(128, 128, 128), enc(1.2 * g), enc(1.1 * g), 128},
        {6, qRgb(250, 250, 250), 255, 255, 250}, // above 1 clamps
        {7, qRgb(128, 128, 128), enc(1.0 * g), enc(0.95 * g), enc(1.0 * g)},
        {3, qRgb(128, 128, 128), 128, 128, 128}, // nothing to sharpen
        {5, qRgb(90, 160, 20), 90, 160, 20},     // the middle of a flat picture
    };
    for (const Case& c : cases) {
        const QImage out = QKImageEffect(solid(c.input), c.type).outImage();
        ASSERT_EQ(out.size(), QSize(16, 16)) << c.type;
        // The middle pixel is read because the type 5 row holds only there.
        const QRgb p = out.pixel(8, 8);
        EXPECT_NEAR(qRed(p), c.r, 1) << "type " << c.type;
        EXPECT_NEAR(qGreen(p), c.gr, 1) << "type " << c.type;
        EXPECT_NEAR(qBlue(p), c.b, 1) << "type " << c.type;
        EXPECT_EQ(qAlpha(p), 255) << "type " << c.type;
    }
    // A literal 127 checks the luma case without leaning on enc. Weighting the stored bytes would
    // give 0.2126 × 255, about 54.
    EXPECT_NEAR(qRed(QKImageEffect(solid(qRgb(255, 0, 0)), 1).outImage().pixel(0, 0)), 127, 1);
}

TEST(QKImageEffect, OldPictureKeepsTheExtentAndIsTheSameEveryTime)
{
    QImage photo(123, 77, QImage::Format_RGB32);
    photo.fill(qRgb(180, 140, 100));
    const QImage a = QKImageEffect(photo, 4).outImage();
    EXPECT_EQ(a.size(), photo.size());
    // Two separate runs must match pixel for pixel, so whatever type 4 adds may not differ from
    // run to run.
    EXPECT_EQ(a, QKImageEffect(photo, 4).outImage());
    // Sepia-toned underneath: warmer than it is blue on average.
    double r = 0, b = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            r += qRed(a.pixel(x, y));
            b += qBlue(a.pixel(x, y));
        }
    EXPECT_GT(r, b);
}

TEST(QKImageEffect, OtherTypesGiveTheInputItselfAndNoInputGivesNothing)
{
    const QImage photo = solid(qRgb(10, 20, 30));
    for (int type : {0, 8, -1, 1000}) {
        const QImage out = QKImageEffect::initWithImage_effectType(photo, type)->outImage();
        // Equal cache keys mean the same shared pixel data: the input is handed back, neither
        // copied nor converted.
        EXPECT_EQ(out.cacheKey(), photo.cacheKey()) << type;
    }
    // The range takes in types 1 to 7 and a neighbour on either side, so no type may invent a
    // picture from a null one.
    for (int type = -1; type <= 8; ++type)
        EXPECT_TRUE(QKImageEffect(QImage(), type).outImage().isNull()) << type;
}
