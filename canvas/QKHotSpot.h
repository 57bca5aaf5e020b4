#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// The handles of an element's outline as the mouse meets them: which handle
// (hot-spot type) lies under a point. Pure geometry in canvas-view
// coordinates (y up); the controller supplies the rectangles and angles.
//
// Types: 0-3 outer corners (cursor only, never hit), 4 rotation knob, 5 top
// left, 6 left edge, 7 bottom left, 8 top edge, 9 top right, 10 right edge,
// 11 bottom right, 12 bottom edge, 13 the whole rectangle (move), 14 none.
namespace QKHotSpot {

enum : std::int32_t {
    kRotate = 4,
    kFirstStretch = 5,
    kLastStretch = 12,
    kMove = 13,
    kNone = 14,
};

// Handles are circles of this diameter centred on their point.
inline constexpr double kHandleDiameter = 8;

// What bezierOfCursorHotspot_position answers: a circle given by its bounding
// square, the rectangle itself, or nothing.
struct Path {
    enum class Kind { Empty, Oval, Rectangle };
    Kind kind = Kind::Empty;
    platform::Rect rect;
    friend bool operator==(const Path&, const Path&) = default;
};

// The handle path of `type` on the view rectangle `rect` before rotation.
Path bezierOfCursorHotspot_position(std::int32_t type, const platform::Rect& rect);

// Whether `point` lies in `path` after `path` has been mapped by `transform`.
// An oval holds the points strictly inside its circle; the rectangle holds
// them as a platform rectangle does (min edges in, max edges out).
bool pathContainsPoint(const Path& path, const platform::AffineTransform& transform, const platform::Point& point);

// Rotation by whole degrees about the centre of `rect`.
platform::AffineTransform rotateTranform_withDegree(const platform::Rect& rect, std::int64_t degree);

// The first type from `firstType` to 13 whose handle on `rect`, turned by
// `degree` (truncated toward zero) about the centre of `rotateAbout`, holds
// `point`; 14 when none does.
std::int32_t hitType(const platform::Point& point, const platform::Rect& rect, const platform::Rect& rotateAbout,
                     double degree, std::int32_t firstType);

} // namespace QKHotSpot
