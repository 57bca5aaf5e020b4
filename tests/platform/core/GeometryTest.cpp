/*
 * Pins down the arithmetic of points, sizes, rectangles and affine transforms by comparing results
 * with values worked out by hand. The tests go from containment and intersection through the other
 * rectangle operations to transforms, then to text forms, the flip between y-up and y-down
 * coordinates, and Qt conversions. They share no state and can run in any order. Comparisons are
 * exact wherever the result is expected to be exact, and a tolerance is used where square roots or
 * rotations bring in rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Geometry.h"

using namespace platform;

namespace {

// Compares the stored origin and size field by field, without standardising, so a rectangle
// written with a negative size would not match its positive twin. The default tolerance leaves
// room for rounding in coordinates of about unit size.
void expectRectNear(const Rect& actual, const Rect& expected, double eps = 1e-12)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, eps);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, eps);
    EXPECT_NEAR(actual.size.width, expected.size.width, eps);
    EXPECT_NEAR(actual.size.height, expected.size.height, eps);
}

} // namespace

TEST(Geometry, PointInRectIsHalfOpen)
{
    const Rect r(10, 20, 30, 40); // x 10..40, y 20..60
    struct Case {
        Rect rect;
        Point p;
        bool inside;
        const char* what;
    };
    // The minimum edges belong to the rectangle and the maximum edges do not, so rectangles laid
    // side by side never both claim a point. Rect(40, 60, -30, -40) covers the same 10..40 by
    // 20..60 as r, and its written origin (40, 60) is therefore the excluded corner. With zero
    // width no x satisfies 10 <= x < 10, so even the origin is outside.
    const Case cases[] = {
        {r, {10, 20}, true, "min corner"},
        {r, {39.999, 59.999}, true, "just inside max corner"},
        {r, {40, 30}, false, "on max x edge"},
        {r, {20, 60}, false, "on max y edge"},
        {r, {9.999, 30}, false, "left of min x"},
        {r, {25, 19.999}, false, "below min y"},
        {Rect(40, 60, -30, -40), {10, 20}, true, "negative size is standardised"},
        {Rect(40, 60, -30, -40), {40, 60}, false, "negative size: max corner still outside"},
        {Rect(10, 20, 0, 40), {10, 20}, false, "zero width holds nothing"},
        {Rect(10, 20, 30, 0), {10, 20}, false, "zero height holds nothing"},
        {rectNull(), {0, 0}, false, "null rect"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectContainsPoint(c.rect, c.p), c.inside) << c.what;
}

TEST(Geometry, IntersectionTable)
{
    // Touching rectangles intersect in a zero-width or zero-height rectangle;
    // a rectangle of zero width or height intersects nothing at all.
    struct Case {
        Rect a;
        Rect b;
        bool intersects;
        Rect common;
        const char* what;
    };
    const Rect base(0, 0, 10, 10);
    // The common part runs from the larger minimum to the smaller maximum. For the right edge that
    // is x from max(0, 10) to min(10, 15), a width of 0 that still counts as intersecting.
    // Touching on one axis is not enough: the "apart below" rectangle reaches x = 0 but ends at y
    // = -1, so the result is null.
    const Case cases[] = {
        {base, Rect(5, 5, 10, 10), true, Rect(5, 5, 5, 5), "overlap"},
        {base, Rect(2, 3, 4, 5), true, Rect(2, 3, 4, 5), "inside"},
        {base, Rect(10, 0, 5, 10), true, Rect(10, 0, 0, 10), "touching right edge"},
        {base, Rect(0, 10, 10, 5), true, Rect(0, 10, 10, 0), "touching top edge"},
        {base, Rect(10, 10, 5, 5), true, Rect(10, 10, 0, 0), "touching corner"},
        {base, Rect(10.001, 0, 5, 10), false, rectNull(), "gap"},
        {base, Rect(-5, -5, 5, 4), false, rectNull(), "apart below"},
        {base, Rect(15, 15, -10, -10), true, Rect(5, 5, 5, 5), "negative size standardised"},
        {base, Rect(5, 5, 0, 0), false, rectNull(), "zero size inside"},
        {base, Rect(5, 0, 0, 10), false, rectNull(), "zero width inside"},
        {Rect(0, 0, 0, 0), Rect(0, 0, 0, 0), false, rectNull(), "both zero"},
        {base, rectNull(), false, rectNull(), "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectsIntersect(c.a, c.b), c.intersects) << c.what;
        // The answer must not depend on which rectangle comes first.
        EXPECT_EQ(rectsIntersect(c.b, c.a), c.intersects) << c.what << " (swapped)";
        const Rect common = rectIntersection(c.a, c.b);
        // A null result is recognised through isNull(), so the test does not fix which coordinates
        // a null rectangle carries.
        if (c.common.isNull())
            EXPECT_TRUE(common.isNull()) << c.what;
        else
            EXPECT_EQ(common, c.common) << c.what;
    }
}

TEST(Geometry, StandardizeAccessorsUnionInsetIntegral)
{
    // The accessors must answer for the standardised rectangle although neg itself keeps its
    // negative size: minX() is 40 - 30 = 10, and width() is 30, not -30.
    const Rect neg(40, 60, -30, -40);
    EXPECT_EQ(rectStandardize(neg), Rect(10, 20, 30, 40));
    EXPECT_EQ(neg.minX(), 10);
    EXPECT_EQ(neg.maxX(), 40);
    EXPECT_EQ(neg.midX(), 25);
    EXPECT_EQ(neg.minY(), 20);
    EXPECT_EQ(neg.maxY(), 60);
    EXPECT_EQ(neg.midY(), 40);
    EXPECT_EQ(neg.width(), 30);
    EXPECT_EQ(neg.height(), 40);

    // The union spans x 0..6 and y -2..1, hence the height of 3.
    EXPECT_EQ(rectUnion(Rect(0, 0, 1, 1), Rect(5, -2, 1, 1)), Rect(0, -2, 6, 3));
    // An empty operand adds nothing (it would otherwise stretch the union to the origin).
    EXPECT_EQ(rectUnion(Rect(0, 0, 0, 0), Rect(5, 5, 1, 1)), Rect(5, 5, 1, 1));
    // One zero dimension is enough to count as empty; the height of 7 does not pull the union out
    // to (100, 100).
    EXPECT_EQ(rectUnion(Rect(5, 5, 1, 1), Rect(100, 100, 0, 7)), Rect(5, 5, 1, 1));

    // The inset is taken from both sides, so the width is 10 - 2 * 2 = 6 and the height 10 - 2 * 3
    // = 4. Negative insets enlarge the rectangle. An inset of 6 would leave a width of -2, which
    // gives null rather than a flipped rectangle.
    EXPECT_EQ(rectInset(Rect(0, 0, 10, 10), 2, 3), Rect(2, 3, 6, 4));
    EXPECT_EQ(rectInset(Rect(0, 0, 10, 10), -1, -1), Rect(-1, -1, 12, 12));
    EXPECT_TRUE(rectInset(Rect(0, 0, 10, 10), 6, 0).isNull());
    EXPECT_EQ(rectOffset(Rect(1, 2, 3, 4), 10, -2), Rect(11, 0, 3, 4));
    // Edges are rounded outwards, not the size by itself: x 0.5..1.5 becomes 0..2 and y -0.5..0.5
    // becomes -1..1. Keeping the 1x1 size would no longer cover the source.
    EXPECT_EQ(rectIntegral(Rect(0.5, -0.5, 1, 1)), Rect(0, -1, 2, 2));

    // A rectangle contains itself, so shared maximum edges are allowed here, unlike for points.
    // The second one fails because its right edge is at 11.
    EXPECT_TRUE(rectContainsRect(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)));
    EXPECT_FALSE(rectContainsRect(Rect(0, 0, 10, 10), Rect(1, 1, 10, 1)));
    EXPECT_TRUE(rectEqualToRect(Rect(10, 10, -5, -5), Rect(5, 5, 5, 5)));
}

TEST(Geometry, AffineTransform)
{
    // Counter-clockwise in y-up space: +x turns to +y.
    const AffineTransform r90 = AffineTransform::rotationDegrees(90);
    // Quarter and half turns are compared without a tolerance, although cos(pi/2) computed in
    // doubles is about 6e-17 and not 0. The 45 degree case gets one because sqrt(0.5) has no exact
    // double.
    EXPECT_EQ(r90.apply(Point{1, 0}), (Point{0, 1}));
    EXPECT_EQ(AffineTransform::rotationDegrees(-270), r90);
    EXPECT_EQ(AffineTransform::rotationDegrees(180).apply(Point{1, 2}), (Point{-1, -2}));
    const Point p45 = AffineTransform::rotationDegrees(45).apply(Point{1, 0});
    EXPECT_NEAR(p45.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(p45.y, std::sqrt(0.5), 1e-15);

    // concat: the receiver acts first.
    const AffineTransform t = AffineTransform::translation(10, 0).concat(AffineTransform::scaling(2, 3));
    // (1 + 10) * 2 = 22. Scaling first would give 1 * 2 + 10 = 12, so the numbers tell the two
    // orders apart.
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{22, 3}));
    // translated(): the translation acts first, then the receiver.
    EXPECT_EQ(AffineTransform::scaling(2, 3).translated(10, 0).apply(Point{1, 1}), (Point{22, 3}));
    // scaled() follows the same rule as translated(): the scaling acts first, giving 1 * 2 + 5 = 7
    // and not (1 + 5) * 2 = 12.
    EXPECT_EQ(AffineTransform::translation(5, 5).scaled(2, 2).apply(Point{1, 1}), (Point{7, 7}));

    // A size goes through the linear part only.
    const AffineTransform moveAndScale = AffineTransform::translation(100, 200).concat(AffineTransform::scaling(2, 2));
    EXPECT_EQ(moveAndScale.apply(Size{3, 4}), (Size{6, 8}));
    // The sign is kept: a turned size is treated as a vector, not as a bounding box, so its width
    // may become negative.
    EXPECT_EQ(r90.apply(Size{3, 4}), (Size{-4, 3}));

    // A rectangle maps to the bounding box of its corners.
    expectRectNear(AffineTransform::rotationDegrees(45).apply(Rect(0, 0, 2, 2)),
                   Rect(-std::sqrt(2.0), 0, 2 * std::sqrt(2.0), 2 * std::sqrt(2.0)));
    // The turn takes the 3x1 rectangle to x -1..0 and y 0..3, and the shift by (1, 1) then moves
    // it to x 0..1 and y 1..4.
    EXPECT_EQ(r90.concat(AffineTransform::translation(1, 1)).apply(Rect(0, 0, 3, 1)), Rect(0, 1, 1, 3));

    // The step added last acts first: a point is moved, then scaled unevenly, then turned. Mixing
    // all three makes the inverse undo both the linear part and the offset.
    const AffineTransform m = AffineTransform::rotationDegrees(30).scaled(2, 0.5).translated(3, -7);
    const Point back = m.inverted().apply(m.apply(Point{1.5, -2.25}));
    EXPECT_NEAR(back.x, 1.5, 1e-12);
    EXPECT_NEAR(back.y, -2.25, 1e-12);
    EXPECT_TRUE(m.concat(m.inverted()).apply(Point{0, 0}).x < 1e-12);

    // Scaling x by 0 puts all points on one line, so there is no way back. inverted() then returns
    // the transform unchanged, and a caller who needs a real inverse has to ask isInvertible()
    // first.
    const AffineTransform singular = AffineTransform::scaling(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(Geometry, StringFormsRoundTrip)
{
    EXPECT_EQ(stringFromPoint(Point{1, 2.5}), "{1, 2.5}");
    EXPECT_EQ(stringFromSize(Size{640, 480}), "{640, 480}");
    // Numbers are written in a short form that still reads back exactly: 0.1 stays "0.1", and
    // small values use an exponent of at least two digits.
    EXPECT_EQ(stringFromRect(Rect(0.1, -3, 100, 1e-7)), "{{0.1, -3}, {100, 1e-07}}");

    // The values strain the text form: repeating binary fractions, a very large number, the
    // smallest positive double, and 0.1f widened to double, which needs many more digits than 0.1.
    const double values[] = {0.1, 1.0 / 3.0, -0.0, 1e300, 5e-324, 123456789.123, -2.5e-8,
                             static_cast<double>(0.1f)};
    for (double v : values) {
        // Using -v and v * 3 brings negative coordinates and sizes into the round trip as well.
        // The largest product, 3e300, is still finite.
        const Rect r(v, -v, v * 3, 7);
        const Rect back = rectFromString(stringFromRect(r));
        EXPECT_EQ(back, r) << stringFromRect(r).toStdString();
        // Since -0.0 == 0.0, the comparison above can't notice a lost minus sign; signbit can.
        EXPECT_EQ(std::signbit(back.origin.x), std::signbit(v));
        EXPECT_EQ(pointFromString(stringFromPoint(r.origin)), r.origin);
        EXPECT_EQ(sizeFromString(stringFromSize(r.size)), r.size);
    }
}

TEST(Geometry, LenientParsing)
{
    struct Case {
        const char* text;
        Rect expected;
    };
    // Numbers are taken in the order found and missing ones stay 0, so "{{1, 2}, {3}}" has height
    // 0. Words such as inf and nan are passed over without using up a place, which moves the 1 and
    // 2 behind them into the origin. 1e999 is different: it is a number too large for a double, so
    // it keeps its place but reads as 0. Anything after the fourth number is ignored.
    const Case cases[] = {
        {"{{1, 2}, {3, 4}}", Rect(1, 2, 3, 4)},
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"  {{ -1.5 , +2 }, { .5, 4e1 }}", Rect(-1.5, 2, 0.5, 40)},
        {"{{1, 2}, {3}}", Rect(1, 2, 3, 0)},
        {"{{1, 2}}", Rect(1, 2, 0, 0)},
        {"", Rect()},
        {"garbage", Rect()},
        {"{{inf, nan}, {1, 2}}", Rect(1, 2, 0, 0)},
        {"{{1e999, 2}, {3, 4}}", Rect(0, 2, 3, 4)},
        {"{{1, 2}, {3, 4}, {5, 6}}", Rect(1, 2, 3, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectFromString(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(pointFromString("{7}"), (Point{7, 0}));
    EXPECT_EQ(sizeFromString("x"), (Size{0, 0}));
}

TEST(Geometry, YFlipBetweenPictureAndImage)
{
    // A 10x20 rectangle 5 up from the bottom of a 100-high picture sits
    // 75 down from the top of its image.
    const Rect up(3, 5, 10, 20);
    // The image y is 100 - 5 - 20 = 75: the height is subtracted too, because the top edge in y-up
    // space becomes the origin in the image. The same formula leads back, so flipping twice
    // changes nothing.
    EXPECT_EQ(yUpToImageRect(up, 100), QRectF(3, 75, 10, 20));
    EXPECT_EQ(imageToYUpRect(QRectF(3, 75, 10, 20), 100), up);
    EXPECT_EQ(flipRect(flipRect(up, 100), 100), up);
    // The full picture maps onto itself.
    EXPECT_EQ(yUpToImageRect(Rect(0, 0, 50, 100), 100), QRectF(0, 0, 50, 100));

    // A point has no height to subtract, so just 100 - y remains; the bottom of the picture, y =
    // 0, lands at 100.
    EXPECT_EQ(yUpToImagePoint(Point{4, 0}, 100), QPointF(4, 100));
    EXPECT_EQ(imageToYUpPoint(QPointF(4, 30), 100), (Point{4, 70}));
}

TEST(Geometry, FloatRoundingAndQtConversions)
{
    // toFloat() rounds to the nearest float but hands back a double, so 0.1 comes out slightly
    // changed. 0.5 is a power of two, fits a float exactly and stays as it is.
    EXPECT_EQ(toFloat(0.1), static_cast<double>(0.1f));
    EXPECT_NE(toFloat(0.1), 0.1);
    EXPECT_EQ(toFloat(0.5), 0.5);

    // The negative width goes into the QRectF and back, and the result must still compare equal to
    // the source.
    const Rect r(1, 2, -3, 4);
    EXPECT_EQ(fromQRectF(toQRectF(r)), r);
    EXPECT_EQ(fromQPointF(QPointF(1, 2)), (Point{1, 2}));
    EXPECT_EQ(toQSizeF(Size{3, 4}), QSizeF(3, 4));
}
