#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// The geometry of moving, resizing and rotating one element on the canvas,
// as pure functions of canvas-view rectangles and points (y up, degrees
// counter-clockwise). An element is an unturned rectangle plus an angle about
// its centre; the handles are hot-spot types 4 (rotation knob) to 13 (the
// whole rectangle). Every result is finite for finite input; a non-finite
// angle counts as 0.
class QKElementGeometry {
public:
    // Side of a resized rectangle below which it does not shrink.
    static constexpr double kMinimumSize = 8;

    // The corners of `rect` turned about its centre, named after the unturned
    // rectangle: bottom left is (x, y), top right (x + w, y + h).
    struct Corners {
        platform::Point bottomLeft;
        platform::Point bottomRight;
        platform::Point topLeft;
        platform::Point topRight;
    };

    static double distanceBetween_andPoint(const platform::Point& p, const platform::Point& q);
    // Distance from `p` to the line through `a` and `b`; the distance to `a`
    // when the two coincide.
    static double distanceBetween_andLineFrom_to(const platform::Point& p, const platform::Point& a,
                                                 const platform::Point& b);
    // Whether start, centre and end make a usable triangle: no two of them
    // coincide, and they are not stacked on one vertical with the end above
    // the centre.
    static bool bTriangle_withCenter_withEnd(const platform::Point& start, const platform::Point& centre,
                                             const platform::Point& end);
    // The angle at `centre` between `start` and `end` by the law of cosines,
    // in degrees 0 ... 180, negated when start lies left of end; 0 for an
    // unusable triangle.
    static double calculateAngleByCosineLaw_withCenter_withEnd(const platform::Point& start,
                                                               const platform::Point& centre,
                                                               const platform::Point& end);
    // The absolute angle that makes the top of `viewRect` point at `dragPoint`:
    // 0 straight above the centre, negative (clockwise) to the right, 180
    // straight below, 0 on the centre itself.
    static double rotationAngle(const platform::Rect& viewRect, const platform::Point& dragPoint);

    // The angle handles and resizing turn by: whole degrees, truncated toward
    // zero, reduced into -359 ... 359.
    static std::int64_t wholeDegrees(double degrees);
    static Corners turnedCorners(const platform::Rect& rect, std::int64_t degrees);

    // The unturned rectangle after dragging handle `type` of `rect` (turned by
    // `degrees` about its centre) to `dragPoint`. Edges (6, 8, 10, 12) keep
    // the opposite edge and the size along; corners (5, 7, 9, 11) keep the
    // opposite corner and mirror when dragged across it. Every changed side is
    // at least kMinimumSize. Other types answer `rect`.
    static platform::Rect resizedRect(const platform::Rect& rect, double degrees, std::int32_t type,
                                      const platform::Point& dragPoint);

    static bool isResizeType(std::int32_t type) { return type >= 5 && type <= 12; }
};
