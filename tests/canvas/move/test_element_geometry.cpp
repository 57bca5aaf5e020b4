/*
 * Checks the pure geometry behind element editing, with no view or document involved: angles from
 * three points, distances, the angle of the rotation knob, and the rectangle that results from
 * dragging an edge or corner. Small tables with hand-computed results fix the meaning of each drag
 * type. Sweeps over rectangles, angles and pointers then check the properties that must hold for
 * any input, such as a fixed opposite side, a minimum size and finite numbers. The y axis points
 * up throughout, so a top edge has the larger y and positive angles turn counterclockwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "canvas/QKElementGeometry.h"

using platform::Point;
using platform::Rect;
using G = QKElementGeometry;

namespace {

// Doubles near 500 lie about 6e-14 apart, so this forgives rounding over several steps but still
// catches a real shift.
constexpr double kTol = 1e-9;

::testing::AssertionResult rectNear(const Rect& a, const Rect& b, double tol = 1e-9)
{
    if (std::abs(a.origin.x - b.origin.x) <= tol && std::abs(a.origin.y - b.origin.y) <= tol &&
        std::abs(a.size.width - b.size.width) <= tol && std::abs(a.size.height - b.size.height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << platform::stringFromRect(a).toStdString() << " vs "
                                         << platform::stringFromRect(b).toStdString();
}

// All four components are tested, because one NaN or infinity is enough to spoil later arithmetic
// on the rectangle.
bool finite(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

double dist(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
// Gives the middle of an edge from its two corners, or the centre of a rectangle from two opposite
// ones.
Point mid(const Point& a, const Point& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

} // namespace

TEST(ElementGeometry, TriangleAndCosineLaw)
{
    struct Case {
        Point s, c, e;
        bool triangle;
        double angle;
    };
    // The size of the angle comes from the cosine law. In the first row both legs are 1 and the
    // third side squared is 2, so the cosine is (1 + 1 - 2) / 2 = 0 and the angle 90. The sign
    // comes from the x order of start and end: negative when start is further left, positive
    // otherwise, also when both share one x as in the third row. Where the points form no triangle
    // the angle is 0.
    const std::vector<Case> cases = {
        {{0, 1}, {0, 0}, {1, 0}, true, -90},   // start left of end: negative
        {{1, 0}, {0, 0}, {0, 1}, true, 90},
        {{0, 1}, {0, 0}, {0, -1}, true, 180},  // straight below
        {{0, 1}, {0, 0}, {0, 5}, false, 0},    // one vertical, end above centre
        {{0, 1}, {0, 0}, {0, 1}, false, 0},    // start on end
        {{0, 0}, {0, 0}, {3, 3}, false, 0},    // start on centre
        {{2, 0}, {1, 0}, {5, 0}, true, -0.0},  // collinear, same ray
        {{-2, 0}, {1, 0}, {5, 0}, true, -180}, // collinear, opposite rays
        {{0, 1}, {0, 0}, {-1, 1}, true, 45},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.s.x << "," << k.s.y << " / " << k.e.x << "," << k.e.y);
        EXPECT_EQ(G::bTriangle_withCenter_withEnd(k.s, k.c, k.e), k.triangle);
        // A tolerance is needed here also because the collinear row yields a zero whose sign does
        // not matter.
        EXPECT_NEAR(G::calculateAngleByCosineLaw_withCenter_withEnd(k.s, k.c, k.e), k.angle, 1e-9);
    }
}

TEST(ElementGeometry, CosineLawStaysFiniteWhereRoundingLeavesTheCosineRange)
{
    // Nearly collinear legs of very different lengths push (a² + b² - c²)/2ab
    // just past ±1 in plain arithmetic.
    for (double scale : {1e-12, 1.0, 1e6, 1e150}) {
        // The centre has coordinates that binary cannot hold exactly, so the differences below
        // carry rounding errors. The largest scale squares to about 1e301, which still fits a
        // double.
        const Point c{0.1 * scale, 0.3 * scale};
        const Point s{c.x, c.y + 1e-3 * scale};
        const Point e{c.x + 1e-17 * scale, c.y - 7 * scale};
        const double angle = G::calculateAngleByCosineLaw_withCenter_withEnd(s, c, e);
        EXPECT_TRUE(std::isfinite(angle)) << scale;
        // Near 180 degrees the arc cosine is very steep: a cosine off by 1e-16 shifts the angle by
        // almost 1e-6 degrees, hence the wide tolerance. The sign depends on a sideways offset
        // that may round away, so only the magnitude is compared.
        EXPECT_NEAR(std::abs(angle), 180, 1e-6) << scale;
    }
}

TEST(ElementGeometry, DistanceToLine)
{
    EXPECT_DOUBLE_EQ(G::distanceBetween_andPoint({0, 0}, {3, 4}), 5);
    // The distance has no sign: points above and below the line both give 7.
    EXPECT_NEAR(G::distanceBetween_andLineFrom_to({5, 7}, {0, 0}, {10, 0}), 7, kTol);
    EXPECT_NEAR(G::distanceBetween_andLineFrom_to({-5, -7}, {0, 0}, {10, 0}), 7, kTol);
    EXPECT_NEAR(G::distanceBetween_andLineFrom_to({0, 2}, {0, 0}, {1, 1}), std::sqrt(2.0), kTol);
    // With both ends equal there is no direction to measure across, and the result is the distance
    // to that single point, here over legs of 2 and 3.
    EXPECT_NEAR(G::distanceBetween_andLineFrom_to({3, 4}, {1, 1}, {1, 1}), std::hypot(2, 3), kTol);
}

TEST(ElementGeometry, KnobPointsTheTopAtThePointer)
{
    const Rect element(150, 100, 100, 100); // centre (200, 150)
    struct Case {
        Point p;
        double angle;
    };
    // Zero degrees means the pointer is straight above the centre, and the angle grows
    // counterclockwise. A pointer to the right therefore gives -90, one to the left 90, and one up
    // and right by 100 each gives -45. On the centre itself no direction exists and the angle is
    // 0.
    const std::vector<Case> cases = {
        {{300, 150}, -90}, {{100, 150}, 90}, {{200, 400}, 0},  {{200, 0}, 180},
        {{200, 150}, 0},   {{300, 250}, -45}, {{100, 50}, 135}, {{200, 151}, 0},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(G::rotationAngle(element, k.p), k.angle, 1e-9) << k.p.x << "," << k.p.y;
    // A flat element has no top to point with.
    EXPECT_EQ(G::rotationAngle(Rect(10, 10, 50, 0), {100, 100}), 0);
}

TEST(ElementGeometry, WholeDegreesTruncateTowardZero)
{
    EXPECT_EQ(G::wholeDegrees(30.9), 30);
    EXPECT_EQ(G::wholeDegrees(-30.9), -30);
    // Full turns are removed and the sign is kept: 725.5 - 720 = 5.5, which truncates to 5, and
    // the negative input mirrors it to -5.
    EXPECT_EQ(G::wholeDegrees(725.5), 5);
    EXPECT_EQ(G::wholeDegrees(-725.5), -5);
    // 1e300 lies far outside the range of a 64-bit integer, so the full turns must be taken off
    // before the conversion. The result then equals that of the reduced angle.
    EXPECT_EQ(G::wholeDegrees(1e300), G::wholeDegrees(std::fmod(1e300, 360.0)));
    // NaN and infinity have no whole degree, and count as not turned.
    EXPECT_EQ(G::wholeDegrees(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(G::wholeDegrees(-std::numeric_limits<double>::infinity()), 0);
}

TEST(ElementGeometry, UnturnedResizeTable)
{
    // Its edges are left 100, right 300, bottom 100 and top 200, which are the fixed sides in the
    // rows below.
    const Rect r(100, 100, 200, 100);
    struct Case {
        std::int32_t type;
        Point p;
        Rect expected;
    };
    // Even types from 6 to 12 drag an edge, odd ones from 5 to 11 a corner. An edge stops 8 short
    // of its fixed opposite: with the right edge at 300 the left one gets no further than 292. A
    // corner may cross its opposite and the rectangle is mirrored. When a corner drag falls below
    // the minimum, the 8 by 8 result is centred between pointer and fixed corner, which for (300,
    // 100) on itself gives (296, 96).
    const std::vector<Case> cases = {
        {6, {50, 150}, {50, 100, 250, 100}},    // left edge out: right edge stays at 300
        {6, {296, 150}, {292, 100, 8, 100}},    // within 8 of the right edge
        {6, {400, 10}, {292, 100, 8, 100}},     // across it
        {10, {350, 0}, {100, 100, 250, 100}},   // the pointer's height does not matter
        {10, {90, 150}, {100, 100, 8, 100}},
        {8, {0, 260}, {100, 100, 200, 160}},
        {8, {0, 100}, {100, 100, 200, 8}},      // on the fixed edge's line
        {12, {999, 50}, {100, 50, 200, 150}},
        {5, {50, 250}, {50, 100, 250, 150}},    // bottom-right corner stays
        {7, {50, 50}, {50, 50, 250, 150}},      // top-right stays
        {9, {350, 250}, {100, 100, 250, 150}},  // bottom-left stays
        {11, {350, 50}, {100, 50, 250, 150}},   // top-left stays
        {5, {300, 100}, {296, 96, 8, 8}},       // onto the opposite corner
        {5, {400, 50}, {300, 50, 100, 50}},     // across it: mirrored
        {13, {0, 0}, {100, 100, 200, 100}},     // not a resize
        {4, {0, 0}, {100, 100, 200, 100}},
    };
    for (const Case& k : cases)
        EXPECT_TRUE(rectNear(G::resizedRect(r, 0, k.type, k.p), k.expected)) << "type " << k.type;
}

TEST(ElementGeometry, QuarterTurnedTopEdgeGrowsFromTheBottomEdgeOnTheRight)
{
    // Turned by 90 degrees the top edge lies on the left in the view and the
    // fixed bottom edge on the right, at x = 250.
    const Rect r(100, 100, 200, 100);
    // The new height is 250 - 100 = 150, so the centre moves to (175, 150). The stored rectangle
    // is the unturned one around that centre: 175 - 100 = 75 and 150 - 75 = 75.
    EXPECT_TRUE(rectNear(G::resizedRect(r, 90, 8, {100, 150}), Rect(75, 75, 200, 150)));
    // Only the distance across the edge counts, so moving the pointer along the edge changes
    // nothing.
    EXPECT_TRUE(rectNear(G::resizedRect(r, 90, 8, {100, 0}), Rect(75, 75, 200, 150)));
    // The pointer has passed the fixed edge, so the height stays at 8 and the centre lies at 250 -
    // 4 = 246.
    EXPECT_TRUE(rectNear(G::resizedRect(r, 90, 8, {260, 150}), Rect(146, 146, 200, 8)));
}

TEST(ElementGeometry, TurnedResizeKeepsTheOppositeSideInPlace)
{
    // The last rectangle already has the minimum size, so its drags start at the limit.
    const std::vector<Rect> rects = {Rect(100, 100, 200, 100), Rect(-40, 12.5, 31, 77), Rect(0, 0, 8, 8)};
    const std::vector<double> angles = {0, 30, 30.7, 90, -45, 135, 180, -270, 359.9};
    const std::vector<Point> drags = {{-300, 80}, {500, 410}, {120, -260}, {210, 160}};
    for (const Rect& r : rects) {
        for (double angle : angles) {
            // Resizing works with whole degrees, so the corners before and after must be turned by
            // the same whole angle. With 30.7 the comparison would otherwise be off by 0.7
            // degrees.
            const std::int64_t whole = G::wholeDegrees(angle);
            const G::Corners before = G::turnedCorners(r, whole);
            for (std::int32_t type = 5; type <= 12; ++type) {
                for (const Point& p : drags) {
                    SCOPED_TRACE(::testing::Message() << "rect " << r.origin.x << " angle " << angle << " type "
                                                      << type << " drag " << p.x << "," << p.y);
                    const Rect n = G::resizedRect(r, angle, type, p);
                    ASSERT_TRUE(finite(n));
                    EXPECT_GE(n.size.width, G::kMinimumSize - kTol);
                    EXPECT_GE(n.size.height, G::kMinimumSize - kTol);
                    const G::Corners after = G::turnedCorners(n, whole);
                    // The tolerance makes sure that a side held at the minimum is recognised even
                    // when rounding leaves it slightly above.
                    const bool clamped = n.size.width <= G::kMinimumSize + kTol || n.size.height <= G::kMinimumSize + kTol;
                    switch (type) {
                    case 6:
                        // The middle of the fixed edge stays, and so do the edge's length and
                        // angle, which together pin the whole edge. This holds at the minimum size
                        // too, because an edge drag is clamped against its fixed side.
                        EXPECT_NEAR(dist(mid(after.bottomRight, after.topRight), mid(before.bottomRight, before.topRight)), 0, 1e-9);
                        EXPECT_NEAR(n.size.height, r.size.height, kTol);
                        break;
                    case 10:
                        EXPECT_NEAR(dist(mid(after.bottomLeft, after.topLeft), mid(before.bottomLeft, before.topLeft)), 0, 1e-9);
                        EXPECT_NEAR(n.size.height, r.size.height, kTol);
                        break;
                    case 8:
                        EXPECT_NEAR(dist(mid(after.bottomLeft, after.bottomRight), mid(before.bottomLeft, before.bottomRight)), 0, 1e-9);
                        EXPECT_NEAR(n.size.width, r.size.width, kTol);
                        break;
                    case 12:
                        EXPECT_NEAR(dist(mid(after.topLeft, after.topRight), mid(before.topLeft, before.topRight)), 0, 1e-9);
                        EXPECT_NEAR(n.size.width, r.size.width, kTol);
                        break;
                    default: {
                        // The fixed corner is a corner of the new rectangle
                        // (another one when mirrored), unless a side was held
                        // at the minimum.
                        const Point fixed = type == 5 ? before.bottomRight
                                            : type == 7 ? before.topRight
                                            : type == 9 ? before.bottomLeft
                                                        : before.topLeft;
                        // At the minimum the rectangle is centred between pointer and fixed
                        // corner, so neither has to be a corner of it.
                        if (clamped)
                            break;
                        // After a crossing the fixed point carries another corner's name, so the
                        // nearest of the four is taken.
                        const double nearest = std::min({dist(fixed, after.bottomLeft), dist(fixed, after.bottomRight),
                                                         dist(fixed, after.topLeft), dist(fixed, after.topRight)});
                        EXPECT_NEAR(nearest, 0, 1e-9);
                        // And the pointer is the corner diagonally across.
                        const Point centre{n.origin.x + n.size.width / 2, n.origin.y + n.size.height / 2};
                        // A rectangle's centre halves its diagonal, so a centre midway between the
                        // fixed corner and the pointer puts the pointer on the opposite corner.
                        EXPECT_NEAR(dist(mid(fixed, p), centre), 0, 1e-9);
                    }
                    }
                }
            }
        }
    }
}

TEST(ElementGeometry, TinyHugeAndDegenerateRectanglesGiveFiniteResults)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These cover an empty rectangle, sizes near zero, one side of zero, sizes whose squares reach
    // 1e300, and negative sizes.
    const std::vector<Rect> rects = {Rect(0, 0, 0, 0), Rect(5, 5, 1e-12, 1e-12), Rect(3, 4, 0, 50),
                                     Rect(-1e150, -1e150, 1e150, 1e150), Rect(10, 10, -40, -20)};
    const std::vector<double> angles = {0, 45, -91, nan, std::numeric_limits<double>::infinity()};
    const std::vector<Point> drags = {{0, 0}, {1e-9, -1e-9}, {1e140, -3e149}, {7, 7}};
    for (const Rect& r : rects)
        for (double angle : angles)
            for (std::int32_t type = 5; type <= 12; ++type)
                for (const Point& p : drags) {
                    const Rect n = G::resizedRect(r, angle, type, p);
                    ASSERT_TRUE(finite(n)) << platform::stringFromRect(r).toStdString() << " type " << type;
                    // The minimum applies to the side being dragged: the height for types 8 and
                    // 12, the width for the others. The other side of an edge drag keeps its
                    // length, which may be 0 here.
                    EXPECT_GE(std::abs(type % 2 == 0 && (type == 8 || type == 12) ? n.size.height : n.size.width),
                              G::kMinimumSize - kTol);
                    EXPECT_TRUE(std::isfinite(G::rotationAngle(r, p)));
                }
    // A negative size counts as its standardised rectangle.
    EXPECT_TRUE(rectNear(G::resizedRect(Rect(300, 200, -200, -100), 0, 6, {50, 150}), Rect(50, 100, 250, 100)));
}
