#include "canvas/QKHotSpot.h"

#include "canvas/QKOpenGL/QKOpenGLSelectPath.h"

#include <cmath>

namespace QKHotSpot {

namespace {

// Centre of the handle of `type`, 0 to 12.
platform::Point handleCentre(std::int32_t type, const platform::Rect& r)
{
    const double x = r.origin.x;
    const double y = r.origin.y;
    const double w = r.size.width;
    const double h = r.size.height;
    constexpr double outer = kHandleDiameter;
    switch (type) {
    case 0: return {x - outer, y + h + outer};
    case 1: return {x - outer, y - outer};
    case 2: return {x + w + outer, y + h + outer};
    case 3: return {x + w + outer, y - outer};
    default:
        // The knob and the stretch handles sit where the outline draws them
        // (outline items 1 to 9), so what is seen is what is hit.
        return QKOpenGLSelectPath::itemCentre(type - 3, r);
    }
}

} // namespace

Path bezierOfCursorHotspot_position(std::int32_t type, const platform::Rect& rect)
{
    if (type == kMove)
        return {Path::Kind::Rectangle, rect};
    if (type < 0 || type > kLastStretch)
        return {};
    const platform::Point c = handleCentre(type, rect);
    constexpr double half = kHandleDiameter / 2;
    return {Path::Kind::Oval, platform::Rect(c.x - half, c.y - half, kHandleDiameter, kHandleDiameter)};
}

bool pathContainsPoint(const Path& path, const platform::AffineTransform& transform, const platform::Point& point)
{
    if (path.kind == Path::Kind::Empty || !transform.isInvertible())
        return false;
    // Testing the point carried back by the inverse is testing the mapped path.
    const platform::Point p = transform.inverted().apply(point);
    if (path.kind == Path::Kind::Rectangle)
        return platform::rectContainsPoint(path.rect, p);
    const double rx = path.rect.size.width / 2;
    const double ry = path.rect.size.height / 2;
    if (rx <= 0 || ry <= 0)
        return false;
    const double dx = (p.x - (path.rect.origin.x + rx)) / rx;
    const double dy = (p.y - (path.rect.origin.y + ry)) / ry;
    return dx * dx + dy * dy < 1;
}

platform::AffineTransform rotateTranform_withDegree(const platform::Rect& rect, std::int64_t degree)
{
    const double cx = rect.origin.x + rect.size.width / 2;
    const double cy = rect.origin.y + rect.size.height / 2;
    return platform::AffineTransform::translation(-cx, -cy)
        .concat(platform::AffineTransform::rotationDegrees(static_cast<double>(degree)))
        .concat(platform::AffineTransform::translation(cx, cy));
}

std::int32_t hitType(const platform::Point& point, const platform::Rect& rect, const platform::Rect& rotateAbout,
                     double degree, std::int32_t firstType)
{
    // Handles turn by whole degrees while the scene turns by the exact angle.
    // An angle read from a damaged document may be no number at all.
    const auto whole = std::isfinite(degree) && std::fabs(degree) < 1e15 ? static_cast<std::int64_t>(degree) : 0;
    const platform::AffineTransform turn = rotateTranform_withDegree(rotateAbout, whole);
    for (std::int32_t type = firstType; type <= kMove; ++type)
        if (pathContainsPoint(bezierOfCursorHotspot_position(type, rect), turn, point))
            return type;
    return kNone;
}

} // namespace QKHotSpot
