/*
 * Checks the pixel filters, the rounded mask and the layer shadow on small synthetic pictures
 * whose results can be worked out by hand. Most expected values are computed in linear light with
 * the exact sRGB curve and turned back into 8-bit levels by two small helpers, so a filter that
 * worked directly on code values would fail. Tolerances of a level or so absorb 8-bit rounding,
 * while exact comparisons mark what must not move at all, such as flat areas and opaque middles.
 * The tests share no state beyond the helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

#include "platform/image/ImageFilters.h"
#include "platform/image/ImageShadow.h"
#include "platform/image/LinearLight.h"
#include "platform/image/NoiseField.h"
#include "platform/image/RoundedRectMask.h"

using platform::ImageFilters;
using platform::ImageShadow;
using platform::LinearLight;
using platform::LinearPixel;
using platform::RoundedRectMask;

namespace {

// The colour goes in as a raw pixel value, so a translucent one has to be premultiplied already:
// qRgba(128, 0, 0, 128) is full red at half coverage, not dark red.
QImage solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Rounds to the nearest level, so 0.5 of full light becomes 188 rather than 128. It uses the exact
// curve, which keeps the expectations independent of the filters' own encoding.
int srgb8(double linear) { return int(std::lround(LinearLight::linearToSrgbExact(linear) * 255.0)); }
// Inverse of srgb8 up to rounding: lin(180) is about 0.456.
double lin(int srgb) { return LinearLight::srgbToLinearExact(srgb / 255.0); }

} // namespace

TEST(LinearLight, EveryEightBitValueSurvivesARoundTrip)
{
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(LinearLight::toSrgb(LinearLight::toLinear(std::uint8_t(v))), v) << v;
    // Premultiplied pixels too, translucent ones within a level.
    for (QRgb p : {qRgba(10, 20, 30, 40), qRgba(128, 0, 64, 128), qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 0)}) {
        // Colour channels may move a level because they pass through the curve, but alpha is
        // coverage and has to come back exactly.
        const QRgb back = LinearLight::encode(LinearLight::decode(p));
        EXPECT_EQ(qAlpha(back), qAlpha(p));
        EXPECT_NEAR(qRed(back), qRed(p), 1);
        EXPECT_NEAR(qGreen(back), qGreen(p), 1);
        EXPECT_NEAR(qBlue(back), qBlue(p), 1);
    }
}

TEST(LinearLight, BlockEncoderAgreesWithThePixelEncoder)
{
    // Values in and far out of range, NaN and infinities, on every lane and
    // in the scalar tail (n = 7 leaves three after one vector step).
    const float special[] = {0.f, 1.f, -0.f, -1e-9f, 1e-9f, 0.5f, 0.99999f, 1.00001f, -3.f, 7.f,
                             std::nanf(""), INFINITY, -INFINITY, 0.0031308f, 0.2126f, 1.f / 255.f};
    std::vector<float> values(std::begin(special), std::end(special));
    // Steps evenly from -0.1 to 1.1, so both clamping ends and the whole valid range between them
    // are sampled.
    for (int i = 0; i <= 4096; ++i)
        values.push_back(i / 4096.f * 1.2f - 0.1f);
    const int n = 256;
    // Each start shifts the window by 97 while a window is 256 long, so consecutive windows
    // overlap and the same value lands on different lanes.
    for (size_t start = 0; start < values.size(); start += 97) {
        float r[n], g[n], b[n], a[n];
        for (int i = 0; i < n; ++i) {
            // The channels walk the list with different strides and offsets, wrapping at its end,
            // so a special value in one channel meets ordinary values in the others.
            r[i] = values[(start + size_t(i)) % values.size()];
            g[i] = values[(start + size_t(i) * 7 + 3) % values.size()];
            b[i] = values[(start + size_t(i) * 13 + 5) % values.size()];
            a[i] = values[(start + size_t(i) * 29 + 11) % values.size()];
        }
        // The count of 1 is too short for a vector step and exercises the scalar path alone. Only
        // the first count entries of out are written for comparison; the rest stay uninitialised
        // and must not be read.
        for (int count : {n, 7, 1}) {
            QRgb out[n];
            LinearLight::encodeBlock(r, g, b, a, count, out);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(out[i], LinearLight::encode({r[i], g[i], b[i], a[i]}))
                    << r[i] << " " << g[i] << " " << b[i] << " " << a[i];
        }
    }
}

TEST(ImageFilters, BoxBlurSpreadsAnImpulseOverTheSquareOfItsRadius)
{
    // Radius 5 gives an 11 x 11 window, so the single white pixel is shared out as 1/121 of full
    // light, which encodes to level 22. Averaging code values instead would give about 2.
    QImage image = solid(31, 31, qRgb(0, 0, 0));
    image.setPixel(15, 15, qRgb(255, 255, 255));
    const QImage out = ImageFilters::boxBlur(image, 5);
    ASSERT_EQ(out.size(), image.size());
    const int inside = srgb8(1.0 / 121.0);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            const bool in = std::abs(x - 15) <= 5 && std::abs(y - 15) <= 5;
            // Within a level: the encoding table steps by up to 0.8 of one.
            EXPECT_NEAR(qGreen(out.pixel(x, y)), in ? inside : 0, in ? 1 : 0) << x << "," << y;
            // Whatever level the table gives, the square has to be perfectly flat: each pixel in
            // it equals the centre, and each one outside equals the corner.
            EXPECT_EQ(qGreen(out.pixel(x, y)), qGreen(out.pixel(in ? 15 : 0, in ? 15 : 0)));
            // For x and y from 5 to 25 the window lies wholly within 0 to 30, so nothing
            // transparent is averaged in.
            if (std::abs(x - 15) <= 10 && std::abs(y - 15) <= 10) {
                EXPECT_EQ(qAlpha(out.pixel(x, y)), 255); // edges fade, the middle does not
            }
        }
}

TEST(ImageFilters, BoxBlurFadesEdgesToTransparent)
{
    // 36 of 121 window pixels make the corner's alpha about 76. Only coverage fades: once the
    // premultiplying is undone, red is still about 200, so the edge does not darken towards black.
    const QImage out = ImageFilters::boxBlur(solid(40, 40, qRgb(200, 100, 50)), 5);
    // A corner sees 6 x 6 of the 11 x 11 window.
    EXPECT_NEAR(qAlpha(out.pixel(0, 0)), 255.0 * 36 / 121, 1);
    const QColor c = QColor::fromRgba(out.pixel(0, 0)).toRgb();
    EXPECT_NEAR(qRed(qUnpremultiply(out.pixel(0, 0))), 200, 2) << c.name().toStdString();
    EXPECT_EQ(out.pixel(20, 20), qRgb(200, 100, 50));

    // Narrower and shorter than the window: every pixel sees the whole picture.
    const QImage small = ImageFilters::boxBlur(solid(4, 6, qRgb(200, 100, 50)), 5);
    // The farthest pixel is 5 rows away, exactly the radius, so the sum is the same 24 pixels
    // everywhere and alpha is about 51 throughout.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_NEAR(qAlpha(small.pixel(x, y)), 255.0 * 24 / 121, 1) << x << "," << y;
            EXPECT_NEAR(qRed(qUnpremultiply(small.pixel(x, y))), 200, 2) << x << "," << y;
        }
}

TEST(ImageFilters, PerPixelFiltersWorkInLinearLight)
{
    // Pure red has a luminance of 0.2126, and the black-to-white ramp returns that as linear
    // light, which encodes to level 127. Without the encoding it would be 54.
    const QImage red = solid(4, 4, qRgb(255, 0, 0));
    const QImage grey = ImageFilters::falseColor(red, {0, 0, 0, 1}, {1, 1, 1, 1});
    EXPECT_EQ(grey.pixel(1, 1), qRgb(srgb8(0.2126), srgb8(0.2126), srgb8(0.2126)));

    // Half-transparent red over blue mixes the light, not the code values.
    const QImage mixed = ImageFilters::sourceOverCompositing(solid(4, 4, qRgba(128, 0, 0, 128)),
                                                            solid(4, 4, qRgb(0, 0, 255)));
    // The share of light is 128/255, about 0.502, so red encodes to 188 and blue to 187. Mixing
    // the code values would give about 128 and 127.
    const double a = 128 / 255.0;
    EXPECT_NEAR(qRed(mixed.pixel(0, 0)), srgb8(a), 1);
    EXPECT_NEAR(qBlue(mixed.pixel(0, 0)), srgb8(1 - a), 1);

    // Multiplying by white changes nothing; by 50 % grey halves the light.
    const QImage photo = solid(4, 4, qRgb(180, 90, 30));
    EXPECT_EQ(ImageFilters::multiplyCompositing(solid(4, 4, qRgb(255, 255, 255)), photo).pixel(2, 2),
              qRgb(180, 90, 30));
    // The expectation uses lin(srgb8(0.5)) and not 0.5, because the grey is stored as level 188,
    // which is slightly more than half the light.
    const QImage halved = ImageFilters::multiplyCompositing(solid(4, 4, qRgb(srgb8(0.5), srgb8(0.5), srgb8(0.5))), photo);
    EXPECT_NEAR(qRed(halved.pixel(2, 2)), srgb8(lin(180) * lin(srgb8(0.5))), 1);

    // The curve is monotonic, so the smallest channel is the same one in either encoding and its
    // level 30 comes back exactly.
    const QImage minimum = ImageFilters::minimumComponent(photo);
    EXPECT_EQ(minimum.pixel(0, 0), qRgb(30, 30, 30));

    // Colour matrix with a bias.
    platform::ColorMatrix m;
    // Only two entries are set, and the green expectation still contains all of lin(90), so the
    // test relies on a default matrix passing channels through unchanged. The bias is added to
    // linear light: 0.102 + 0.25 encodes to level 160.
    m.r[0] = 0.5f;
    m.bias[1] = 0.25f;
    const QImage biased = ImageFilters::colorMatrix(photo, m);
    EXPECT_NEAR(qRed(biased.pixel(0, 0)), srgb8(0.5 * lin(180)), 1);
    EXPECT_NEAR(qGreen(biased.pixel(0, 0)), srgb8(lin(90) + 0.25), 1);
}

TEST(ImageFilters, SharpenLuminanceSteepensEdgesAndKeepsFlatAreasAndChroma)
{
    // Flat everywhere, the border too: the edges repeat, they do not fade.
    const QImage flat = ImageFilters::sharpenLuminance(solid(20, 20, qRgb(200, 120, 60)), 1.1f);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(flat.pixel(x, y), qRgb(200, 120, 60)) << x << "," << y;

    // A vertical edge between two colours of different luminance.
    const QRgb left = qRgb(150, 100, 80), right = qRgb(90, 140, 120);
    QImage edge = solid(40, 12, left);
    for (int y = 0; y < 12; ++y)
        for (int x = 20; x < 40; ++x)
            edge.setPixel(x, y, right);
    // The step lies between columns 19 and 20. The left colour has more red but less green, and
    // green weighs most in luminance, so the left side is the darker one.
    const QImage out = ImageFilters::sharpenLuminance(edge, 1.1f);
    auto l = [](QRgb p) {
        return ImageFilters::kLumaR * lin(qRed(p)) + ImageFilters::kLumaG * lin(qGreen(p))
            + ImageFilters::kLumaB * lin(qBlue(p));
    };
    // The first and last rows are checked beside a middle one, since a border that faded would
    // change the result there.
    for (int y : {0, 6, 11}) {
        EXPECT_LT(l(out.pixel(19, y)), l(left) - 0.01) << y; // the darker side darker
        EXPECT_GT(l(out.pixel(20, y)), l(right) + 0.01) << y; // the lighter side lighter
        // Columns 3 and 36 are each 17 pixels from the nearest pixel of the other colour, beyond
        // the sharpening's reach, so they must be untouched.
        EXPECT_EQ(out.pixel(3, y), left) << y;
        EXPECT_EQ(out.pixel(36, y), right) << y;
        // Only the luminance moves: the differences between channels stay.
        for (int x : {19, 20}) {
            // Adding one amount to all three linear channels leaves their differences alone. The
            // comparison has to be made in linear light, because equal steps of light are not
            // equal steps of code value.
            const QRgb before = edge.pixel(x, y), after = out.pixel(x, y);
            EXPECT_NEAR(lin(qRed(after)) - lin(qGreen(after)), lin(qRed(before)) - lin(qGreen(before)), 0.01) << x;
            EXPECT_NEAR(lin(qBlue(after)) - lin(qGreen(after)), lin(qBlue(before)) - lin(qGreen(before)), 0.01) << x;
        }
    }
}

TEST(ImageFilters, BlendWithMaskTakesInputOnWhiteAndBackgroundOnBlack)
{
    QImage mask = solid(8, 2, qRgb(0, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 4; x < 8; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    // The arguments are input, background, mask. With red and blue as the pictures, swapped
    // arguments would show at once.
    const QImage out = ImageFilters::blendWithMask(solid(8, 2, qRgb(255, 0, 0)), solid(8, 2, qRgb(0, 0, 255)), mask);
    EXPECT_EQ(out.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(6, 1), qRgb(255, 0, 0));
}

TEST(ImageFilters, CropTakesARectangleOfTheYUpExtent)
{
    QImage image = solid(10, 20, qRgb(0, 0, 0));
    for (int x = 0; x < 10; ++x)
        image.setPixel(x, 19, qRgb(255, 255, 255)); // bottom row
    // With y counted upwards, y 0 to 5 means picture rows 15 to 19, so the white row 19 ends up as
    // row 4 of the result.
    const QImage bottom = ImageFilters::crop(image, QRect(0, 0, 10, 5));
    ASSERT_EQ(bottom.size(), QSize(10, 5));
    EXPECT_EQ(bottom.pixel(3, 4), qRgb(255, 255, 255));
    // A rectangle reaching past the picture is cut down to it, and one that misses it gives a null
    // picture, not a transparent one.
    EXPECT_EQ(ImageFilters::crop(image, QRect(-5, -5, 100, 100)).size(), QSize(10, 20));
    EXPECT_TRUE(ImageFilters::crop(image, QRect(50, 50, 4, 4)).isNull());
}

TEST(ImageFilters, NoiseIsKeyedByPositionAndUniform)
{
    const QImage a = ImageFilters::randomGenerator(QSize(300, 300), 7);
    // The same seed must reproduce the picture exactly and another seed must change it. A window
    // generated at an origin equals the same area cut from a larger picture, so values depend on
    // position and seed, not on the size asked for.
    EXPECT_EQ(a, ImageFilters::randomGenerator(QSize(300, 300), 7));
    EXPECT_NE(a, ImageFilters::randomGenerator(QSize(300, 300), 8));
    EXPECT_EQ(ImageFilters::randomGenerator(QSize(20, 10), 7, QPoint(100, 50)), a.copy(100, 50, 20, 10));

    double alpha = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            alpha += qAlpha(a.pixel(x, y));
    // The mean of 90000 uniform values strays by only about 0.25, so a tolerance of 2 fails on a
    // real bias and not on an unlucky seed.
    EXPECT_NEAR(alpha / (300.0 * 300.0), 127.5, 2.0);
}

TEST(ImageFilters, OldPictureInOnePassEqualsTheChainOfFilters)
{
    // The size keeps the ramps in range: x * 2 peaks at 178 and y * 2 at 238, so no channel wraps
    // round.
    QImage photo(90, 120, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 2, y * 2, 128));
    // The seeds 11 and 12 feed the specks and the scratches in that order; the chain below has to
    // use them the same way.
    const QImage fused = ImageFilters::oldPicture(photo, 11, 12);

    const QImage sepia = ImageFilters::sepiaTone(photo, 1.f);
    platform::ColorMatrix greenAsGrey;
    // Each colour row is made to read green alone, which turns coloured noise into grey. The alpha
    // row keeps its default.
    for (float* v : {greenAsGrey.r, greenAsGrey.g, greenAsGrey.b}) {
        v[0] = 0;
        v[1] = 1;
        v[2] = 0;
        v[3] = 0;
    }
    const QImage specks = ImageFilters::colorMatrix(ImageFilters::randomGenerator(photo.size(), 11), greenAsGrey);
    const QImage speckled = ImageFilters::sourceOverCompositing(specks, sepia);
    // The noise is unbounded: the window starts one noise pixel out, since the
    // first rows and columns interpolate with it.
    const QImage noise = ImageFilters::randomGenerator(QSize(64, 8), 12, QPoint(-1, -1));
    // QTransform products apply the left factor first: the window is moved back to its true origin
    // at -1, then stretched. In the other order the shift would not be scaled, and the noise would
    // sit off by most of a noise pixel.
    const QImage stretched = ImageFilters::transformed(
        noise, QTransform::fromTranslate(-1, -1) * QTransform::fromScale(1.5, 25), photo.size());
    platform::ColorMatrix scratchMatrix;
    // Red becomes four times the noise, while green, blue and alpha become a constant 1, so the
    // minimum taken next is min(4 * red, 1). Noise of 0.1 gives a scratch of 0.4, and 0.25 or more
    // gives white, which leaves the picture alone when multiplied.
    scratchMatrix.r[0] = 4;
    scratchMatrix.g[1] = scratchMatrix.b[2] = scratchMatrix.a[3] = 0;
    scratchMatrix.bias[1] = scratchMatrix.bias[2] = scratchMatrix.bias[3] = 1;
    const QImage scratches = ImageFilters::minimumComponent(ImageFilters::colorMatrix(stretched, scratchMatrix));
    const QImage chained = ImageFilters::crop(ImageFilters::multiplyCompositing(scratches, speckled),
                                              QRect(QPoint(0, 0), photo.size()));

    ASSERT_EQ(fused.size(), chained.size());
    // The chain rounds to 8 bits between steps; the one pass does not.
    double total = 0;
    int far = 0, compared = 0;
    for (int y = 0; y < fused.height(); ++y)
        for (int x = 0; x < fused.width(); ++x) {
            const QRgb f = fused.pixel(x, y), c = chained.pixel(x, y);
            // A pixel's difference is that of its worst channel, so an error in one channel is not
            // diluted by the other three.
            const int d = std::max({std::abs(qRed(f) - qRed(c)), std::abs(qGreen(f) - qGreen(c)),
                                    std::abs(qBlue(f) - qBlue(c)), std::abs(qAlpha(f) - qAlpha(c))});
            // Where the scratch noise is nearly transparent its red does not
            // survive 8 bits in the chain; compare elsewhere.
            const int u = int(std::floor((x + 0.5) / 1.5 - 0.5)), v = int(std::floor((y + 0.5) / 25 - 0.5));
            // Uses the scratches' seed. (u, v) is the upper left of the four noise pixels
            // interpolated at this point: at x = 0 it is floor(0.33 - 0.5) = -1. One faint
            // neighbour among the four is enough to skip the pixel.
            const platform::NoiseField n(12);
            if (std::min({n.at(u, v).a, n.at(u + 1, v).a, n.at(u, v + 1).a, n.at(u + 1, v + 1).a}) < 0.25f)
                continue;
            ++compared;
            total += d;
            far += d > 4;
        }
    // Four independent alphas all reach 0.25 with a chance of 0.75 to the fourth, about 0.32, so a
    // quarter should remain. This also keeps the averages below from resting on a handful of
    // pixels or dividing by zero.
    ASSERT_GT(compared, fused.width() * fused.height() / 4);
    EXPECT_LT(total / compared, 1.0);
    EXPECT_LT(far, compared / 100);
}

TEST(RoundedRectMask, CoversTheRectangleWithRoundCorners)
{
    struct Case {
        QRectF rect;
        double radius;
        QPoint pixel;
        int low, high;
    };
    // Each case gives the range of alpha allowed at one pixel. Half coverage is 127.5, so either
    // rounding is accepted. With the radius held to 25, pixel (2, 2) is about 31 from the corner
    // circle's centre at (25, 25) and stays empty.
    const Case cases[] = {
        {QRectF(0, 0, 100, 50), 10, QPoint(50, 25), 255, 255},   // inside
        {QRectF(0, 0, 100, 50), 10, QPoint(0, 25), 255, 255},    // straight edge, whole pixel
        {QRectF(0, 0, 100, 50), 10, QPoint(0, 0), 0, 0},         // cut-off corner
        {QRectF(0, 0, 100, 50), 0, QPoint(0, 0), 255, 255},      // square corner
        {QRectF(0.5, 0, 99, 50), 0, QPoint(0, 10), 127, 128},    // half-covered edge pixel
        {QRectF(0, 0, 100, 50), 1000, QPoint(2, 2), 0, 0},       // radius clamped to 25
        {QRectF(0, 0, 100, 50), 1000, QPoint(1, 25), 255, 255},  // round end's middle
        {QRectF(10, 10, 20, 20), 5, QPoint(5, 5), 0, 0},         // outside the rectangle
    };
    for (const Case& c : cases) {
        const QImage mask = RoundedRectMask::make(QSize(100, 50), c.rect, c.radius, c.radius);
        const int v = qAlpha(mask.pixel(c.pixel));
        EXPECT_GE(v, c.low) << c.pixel.x() << "," << c.pixel.y() << " r " << c.radius;
        EXPECT_LE(v, c.high) << c.pixel.x() << "," << c.pixel.y() << " r " << c.radius;
    }
    // Anti-aliased: the corner's arc has partial pixels.
    const QImage mask = RoundedRectMask::make(QSize(40, 40), QRectF(0, 0, 40, 40), 12, 12);
    // Counts over the 12 x 12 block that holds the top left corner's arc; a hard-edged mask would
    // count 0.
    int partial = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            partial += qAlpha(mask.pixel(x, y)) > 0 && qAlpha(mask.pixel(x, y)) < 255;
    EXPECT_GE(partial, 8);

    const QImage clipped = RoundedRectMask::clip(solid(40, 40, qRgb(255, 0, 0)), mask);
    EXPECT_EQ(qAlpha(clipped.pixel(0, 0)), 0);
    EXPECT_EQ(clipped.pixel(20, 20), qRgb(255, 0, 0));
}

TEST(ImageShadow, ShadowIsTheBlurredTintedAlphaMovedYUp)
{
    QImage layer(60, 60, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // The temporary painter ends with this statement, so painting is finished before the layer is
    // read.
    QPainter(&layer).fillRect(20, 20, 10, 10, Qt::white);

    platform::ShadowStyle hard;
    hard.offset = QPointF(5, 5);
    hard.red = 1.f;
    hard.alpha = 1.f;
    // The square fills 20 to 29 on both axes, so its shadow fills columns 25 to 34 and rows 15 to
    // 24.
    const QImage shadow = ImageShadow::shadowFor(layer, hard);
    // y up: the shadow sits 5 to the right and 5 higher in the picture.
    EXPECT_EQ(shadow.pixel(25, 15), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(shadow.pixel(24, 15)), 0);
    // Row 30 would lie inside the shadow if the offset were taken as y down.
    EXPECT_EQ(qAlpha(shadow.pixel(25, 25 + 5)), 0);

    platform::ShadowStyle soft = hard;
    soft.offset = QPointF(0, 0);
    soft.blurRadius = 8; // sigma 4
    soft.alpha = 0.5f;
    const QImage blurred = ImageShadow::shadowFor(layer, soft);
    // Column 16 is four pixels, one sigma, outside the square. In the middle the square is too
    // small to hold the whole kernel, so alpha stays well under the colour's 0.5.
    EXPECT_GT(qAlpha(blurred.pixel(16, 25)), 0);              // spread outside the square
    EXPECT_LT(qAlpha(blurred.pixel(25, 25)), 128);            // never above the colour's alpha
    EXPECT_GT(qAlpha(blurred.pixel(25, 25)), qAlpha(blurred.pixel(19, 25)));

    const QImage composed = ImageShadow::withShadow(layer, hard);
    EXPECT_EQ(composed.pixel(22, 22), qRgb(255, 255, 255));  // the layer on top
    EXPECT_EQ(composed.pixel(32, 16), qRgba(255, 0, 0, 255)); // the shadow beside it
}

TEST(ImageFilters, AnyFormatAndTinyOrThinPicturesFilterLikeTheirArgbForm)
{
    using Filter = QImage (*)(const QImage&);
    // No lambda captures anything, which lets each convert to the plain function pointer the table
    // holds.
    const Filter filters[] = {
        [](const QImage& i) { return ImageFilters::boxBlur(i, 5); },
        [](const QImage& i) { return ImageFilters::sharpenLuminance(i, 1.1f); },
        [](const QImage& i) { return ImageFilters::falseColor(i, {0, 0, 0, 1}, {1, 1, 1, 1}); },
        [](const QImage& i) { return ImageFilters::oldPicture(i, 1, 2); },
        [](const QImage& i) { return ImageShadow::withShadow(i, {QPointF(2, 3), 6.0}); },
    };
    const QImage::Format formats[] = {QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB888,
                                      QImage::Format_RGBA64, QImage::Format_Grayscale16, QImage::Format_Mono,
                                      QImage::Format_RGB32};
    // The first three sizes have a side of one pixel, and all are smaller than the 11-pixel blur
    // window in at least one direction.
    for (QSize size : {QSize(1, 1), QSize(1, 40), QSize(40, 1), QSize(13, 9)}) {
        QImage base(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                base.setPixel(x, y, qRgba(x * 37 % 256, y * 53 % 256, (x + y) * 11 % 256, 255));
        for (QImage::Format format : formats) {
            const QImage input = base.convertToFormat(format);
            ASSERT_FALSE(input.isNull());
            // The reference is made from the converted input, not from base: formats such as Mono
            // and Grayscale8 have already lost colour, and that loss must not count against the
            // filter.
            const QImage reference = input.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (size_t f = 0; f < std::size(filters); ++f) {
                const QImage out = filters[f](input);
                EXPECT_EQ(out.size(), size) << f << " format " << format;
                // QImage equality compares format as well as pixels, so the output format may not
                // depend on the input's.
                EXPECT_EQ(out, filters[f](reference)) << f << " format " << format;
            }
        }
    }
}

TEST(ImageShadow, BlursWiderThanThePictureAndFarOffsetsStayInBounds)
{
    QImage layer(30, 20, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter(&layer).fillRect(10, 5, 10, 10, Qt::white);

    // sigma 50: the kernel reaches far past the picture. Each pixel is still
    // the Gaussian-weighted share of the square it sees.
    const double sigma = 50;
    const QImage blurred = ImageShadow::blurredAlpha(layer, sigma);
    ASSERT_EQ(blurred.size(), layer.size());
    auto g = [sigma](double d) { return std::exp(-0.5 * d * d / (sigma * sigma)); };
    double total = 0;
    // The weights are summed out to three sigma, 150 pixels each way, although the picture is only
    // 30 wide. What falls outside counts as transparent, so the result is not scaled up to make up
    // for it.
    for (int k = -150; k <= 150; ++k)
        total += g(k);
    for (QPoint p : {QPoint(0, 0), QPoint(15, 10), QPoint(29, 19)}) {
        // The Gaussian separates, so the share is the product of a column sum over 10 to 19 and a
        // row sum over 5 to 14. Near the middle each is about 10 of 125, which gives an alpha of
        // about 1.6.
        double sx = 0, sy = 0;
        for (int i = 10; i < 20; ++i)
            sx += g(p.x() - i);
        for (int j = 5; j < 15; ++j)
            sy += g(p.y() - j);
        EXPECT_NEAR(qAlpha(blurred.pixel(p)), 255.0 * sx / total * sy / total, 1.0) << p.x() << "," << p.y();
    }

    // Radii and offsets as large as a document can state.
    for (double radius : {1e9, 1e12, 1e300}) {
        // Spread this wide, the square's share of any pixel is next to nothing. 1e300 also
        // overflows a double when squared, so the blur has to cope with more than a long kernel.
        const QImage shadow = ImageShadow::shadowFor(layer, {QPointF(0, 0), radius});
        ASSERT_EQ(shadow.size(), layer.size()) << radius;
        EXPECT_LE(qAlpha(shadow.pixel(15, 10)), 1) << radius;
    }
    // 1e12 and 1e300 do not fit an int and NaN compares false with everything, so none can simply
    // be cast to a pixel count. (30, 20) is the layer's own size, a shift that just moves
    // everything out. Each must give a full-sized, fully transparent shadow.
    for (QPointF offset : {QPointF(1e12, 0), QPointF(0, -1e300), QPointF(30, 20), QPointF(std::nan(""), 0)}) {
        const QImage shadow = ImageShadow::shadowFor(layer, {offset, 0.0});
        ASSERT_EQ(shadow.size(), layer.size());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(qAlpha(shadow.pixel(x, y)), 0) << offset.x() << "," << offset.y();
    }
}

TEST(ImageFilters, NullPicturesGiveNullPictures)
{
    // A null QImage has no scan lines to read. The result has to be null too, whatever the other
    // arguments, so a failed load passes through a chain of filters unchanged.
    const QImage none;
    EXPECT_TRUE(ImageFilters::boxBlur(none, 5).isNull());
    EXPECT_TRUE(ImageFilters::sharpenLuminance(none, 1.1f).isNull());
    EXPECT_TRUE(ImageFilters::falseColor(none, {}, {}).isNull());
    EXPECT_TRUE(ImageFilters::oldPicture(none, 1, 2).isNull());
    EXPECT_TRUE(ImageShadow::shadowFor(none, {}).isNull());
}
