#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "canvas/QKHotSpot.h"

using platform::Point;
using platform::Rect;

namespace {

const Rect kRect(100, 50, 200, 100); // centre (200, 100)

// `p` turned by `degrees` about the centre of kRect.
Point turned(Point p, double degrees)
{
    return QKHotSpot::rotateTranform_withDegree(kRect, static_cast<std::int64_t>(degrees)).apply(p);
}

struct HandleCase {
    Point point;
    std::int32_t expected;
    const char* what;
};

} // namespace

TEST(HotSpotPathTest, HandlesAreEightWideCirclesOnTheRectangle)
{
    struct Case {
        std::int32_t type;
        Point centre;
    };
    const Case cases[] = {
        {0, {92, 158}},   {1, {92, 42}},    {2, {308, 158}},  {3, {308, 42}},   {4, {200, 162}},
        {5, {100, 150}},  {6, {100, 100}},  {7, {100, 50}},   {8, {200, 150}},  {9, {300, 150}},
        {10, {300, 100}}, {11, {300, 50}},  {12, {200, 50}},
    };
    for (const Case& c : cases) {
        const QKHotSpot::Path path = QKHotSpot::bezierOfCursorHotspot_position(c.type, kRect);
        EXPECT_EQ(path.kind, QKHotSpot::Path::Kind::Oval) << c.type;
        EXPECT_EQ(path.rect, Rect(c.centre.x - 4, c.centre.y - 4, 8, 8)) << c.type;
    }
    EXPECT_EQ(QKHotSpot::bezierOfCursorHotspot_position(13, kRect),
              (QKHotSpot::Path{QKHotSpot::Path::Kind::Rectangle, kRect}));
    for (std::int32_t other : {14, 15, -1})
        EXPECT_EQ(QKHotSpot::bezierOfCursorHotspot_position(other, kRect).kind, QKHotSpot::Path::Kind::Empty);
}

TEST(HotSpotHitTest, UnturnedRectangleFromTheKnob)
{
    const HandleCase cases[] = {
        {{200, 162}, 4, "knob 12 above the top centre"},
        {{202, 164}, 4, "inside the knob's circle"},
        {{200, 167}, 14, "just beyond the knob"},
        {{100, 150}, 5, "top left corner"},
        {{97, 100}, 6, "left edge, outside the rectangle"},
        {{100, 50}, 7, "bottom left corner"},
        {{200, 153}, 8, "top edge, 3 above"},
        {{300, 150}, 9, "top right corner"},
        {{303, 100}, 10, "right edge"},
        {{302, 48}, 11, "bottom right corner"},
        {{200, 47}, 12, "bottom edge"},
        {{150, 80}, 13, "interior"},
        {{100, 80}, 13, "left edge between handles is inside"},
        {{300, 80}, 14, "right edge between handles is outside"},
        {{92, 158}, 14, "outer corner handles are never hit"},
        {{95, 80}, 14, "beside the left edge"},
    };
    for (const HandleCase& c : cases)
        EXPECT_EQ(QKHotSpot::hitType(c.point, kRect, kRect, 0, QKHotSpot::kRotate), c.expected) << c.what;
}

TEST(HotSpotHitTest, ScanFromFiveHasNoKnob)
{
    EXPECT_EQ(QKHotSpot::hitType({200, 162}, kRect, kRect, 0, QKHotSpot::kFirstStretch), 14);
    EXPECT_EQ(QKHotSpot::hitType({100, 150}, kRect, kRect, 0, QKHotSpot::kFirstStretch), 5);
}

TEST(HotSpotHitTest, HandlesTurnWithTheElement)
{
    // At 90 degrees the top edge's handle lies on the left side in the view.
    EXPECT_EQ(QKHotSpot::hitType({150, 100}, kRect, kRect, 90, QKHotSpot::kRotate), 8);
    EXPECT_EQ(QKHotSpot::hitType(turned({200, 150}, 90), kRect, kRect, 90, QKHotSpot::kRotate), 8);
    EXPECT_EQ(QKHotSpot::hitType(turned({200, 162}, 90), kRect, kRect, 90, QKHotSpot::kRotate), 4);
    // The unturned top handle's place is now the turned element's interior.
    EXPECT_EQ(QKHotSpot::hitType({200, 150}, kRect, kRect, 90, QKHotSpot::kRotate), 13);

    // Every handle at 30 degrees, and the interior.
    for (std::int32_t type = 4; type <= 12; ++type) {
        const QKHotSpot::Path path = QKHotSpot::bezierOfCursorHotspot_position(type, kRect);
        const Point centre{path.rect.origin.x + 4, path.rect.origin.y + 4};
        EXPECT_EQ(QKHotSpot::hitType(turned(centre, 30), kRect, kRect, 30, QKHotSpot::kRotate), type) << type;
    }
    EXPECT_EQ(QKHotSpot::hitType(turned({290, 60}, 30), kRect, kRect, 30, QKHotSpot::kRotate), 13);
}

TEST(HotSpotHitTest, AnglesTurnHandlesByWholeDegrees)
{
    // 30.9 and -30.9 act as 30 and -30 (truncated toward zero).
    const Point corner = turned({300, 150}, 30);
    EXPECT_EQ(QKHotSpot::hitType(corner, kRect, kRect, 30.9, QKHotSpot::kRotate), 9);
    const Point mirrored = turned({300, 150}, -30);
    EXPECT_EQ(QKHotSpot::hitType(mirrored, kRect, kRect, -30.9, QKHotSpot::kRotate), 9);
    // A damaged angle does not turn at all.
    EXPECT_EQ(QKHotSpot::hitType({300, 150}, kRect, kRect, std::numeric_limits<double>::quiet_NaN(),
                                 QKHotSpot::kRotate),
              9);
}

TEST(HotSpotHitTest, PhotoHandlesTurnAboutTheSlot)
{
    // A photo larger than its slot, turned with the slot about the slot's centre.
    const Rect photo(50, 0, 300, 200);
    EXPECT_EQ(QKHotSpot::hitType({50, 200}, photo, kRect, 0, QKHotSpot::kFirstStretch), 5);
    const Point turnedCorner = turned({50, 200}, 45);
    EXPECT_EQ(QKHotSpot::hitType(turnedCorner, photo, kRect, 45, QKHotSpot::kFirstStretch), 5);
    // About the photo's own centre (the same here, shifted) it would miss.
    const Rect shiftedSlot(150, 50, 200, 100);
    EXPECT_NE(QKHotSpot::hitType(turnedCorner, photo, shiftedSlot, 45, QKHotSpot::kFirstStretch), 5);
}

TEST(HotSpotHitTest, ElementAtTheCanvasEdgeAndZeroRectangles)
{
    // Handles reach past the view's origin: points at negative coordinates hit.
    const Rect atOrigin(0, 0, 50, 50);
    EXPECT_EQ(QKHotSpot::hitType({-3, -2}, atOrigin, atOrigin, 0, QKHotSpot::kRotate), 7);
    EXPECT_EQ(QKHotSpot::hitType({0, 0}, atOrigin, atOrigin, 0, QKHotSpot::kRotate), 7);
    // A slot without photo gives the zero rectangle: only its handles at the
    // origin are found, never an interior.
    const Rect zero;
    EXPECT_EQ(QKHotSpot::hitType({1, 1}, zero, kRect, 0, QKHotSpot::kFirstStretch), 5);
    EXPECT_EQ(QKHotSpot::hitType({20, 20}, zero, kRect, 0, QKHotSpot::kFirstStretch), 14);
}

TEST(HotSpotHitTest, ZoomScalesRectanglesNotHandles)
{
    // At twice the zoom the rectangle doubles; handles stay 8 points wide.
    const Rect zoomed(200, 100, 400, 200);
    EXPECT_EQ(QKHotSpot::hitType({400, 312}, zoomed, zoomed, 0, QKHotSpot::kRotate), 4);
    EXPECT_EQ(QKHotSpot::hitType({400, 317}, zoomed, zoomed, 0, QKHotSpot::kRotate), 14);
    EXPECT_EQ(QKHotSpot::hitType({196.5, 200}, zoomed, zoomed, 0, QKHotSpot::kRotate), 6);
}
