#include "canvas/QKElementGeometry.h"

#include <algorithm>
#include <cmath>

#include "model/QKTemplateElement.h"

using platform::Point;
using platform::Rect;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

Point minus(const Point& p, const Point& q) { return {p.x - q.x, p.y - q.y}; }
Point plus(const Point& p, const Point& q) { return {p.x + q.x, p.y + q.y}; }
Point times(const Point& p, double f) { return {p.x * f, p.y * f}; }
Point midpoint(const Point& p, const Point& q) { return {p.x / 2 + q.x / 2, p.y / 2 + q.y / 2}; }
double dot(const Point& p, const Point& q) { return p.x * q.x + p.y * q.y; }
double length(const Point& p) { return std::hypot(p.x, p.y); }

// The unit vector of the element's own x or y axis on screen.
Point axis(double x, double y, std::int64_t degrees)
{
    return platform::AffineTransform::rotationDegrees(static_cast<double>(degrees)).apply(Point{x, y});
}

Rect centredRect(const Point& centre, double width, double height)
{
    return Rect(centre.x - width / 2, centre.y - height / 2, width, height);
}

} // namespace

double QKElementGeometry::distanceBetween_andPoint(const Point& p, const Point& q)
{
    return length(minus(p, q));
}

double QKElementGeometry::distanceBetween_andLineFrom_to(const Point& p, const Point& a, const Point& b)
{
    const Point ab = minus(b, a);
    const Point ap = minus(p, a);
    const double base = length(ab);
    if (base == 0)
        return length(ap);
    // |ap| times the sine of the angle at a, without squaring large lengths.
    const Point unit = times(ab, 1 / base);
    return std::abs(unit.x * ap.y - unit.y * ap.x);
}

bool QKElementGeometry::bTriangle_withCenter_withEnd(const Point& start, const Point& centre, const Point& end)
{
    if (start == centre || start == end || centre == end)
        return false;
    return !(start.x == centre.x && centre.x == end.x && end.y > centre.y);
}

double QKElementGeometry::calculateAngleByCosineLaw_withCenter_withEnd(const Point& start, const Point& centre,
                                                                       const Point& end)
{
    if (!bTriangle_withCenter_withEnd(start, centre, end))
        return 0;
    // (a² + b² - c²) / 2ab is the cosine of the angle between the two legs;
    // taken from unit legs it neither overflows for huge lengths nor leaves
    // [-1, 1] through rounding, where acos would answer NaN.
    const Point toStart = minus(start, centre);
    const Point toEnd = minus(end, centre);
    const double cosine = std::clamp(dot(times(toStart, 1 / length(toStart)), times(toEnd, 1 / length(toEnd))), -1.0, 1.0);
    const double angle = std::acos(cosine) * kDegreesPerRadian;
    return start.x < end.x ? -angle : angle;
}

double QKElementGeometry::rotationAngle(const Rect& viewRect, const Point& dragPoint)
{
    const Point centre{viewRect.origin.x + viewRect.size.width / 2, viewRect.origin.y + viewRect.size.height / 2};
    const Point topCentre{centre.x, viewRect.origin.y + viewRect.size.height};
    return calculateAngleByCosineLaw_withCenter_withEnd(topCentre, centre, dragPoint);
}

std::int64_t QKElementGeometry::wholeDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    return static_cast<std::int64_t>(std::trunc(std::fmod(degrees, 360.0)));
}

QKElementGeometry::Corners QKElementGeometry::turnedCorners(const Rect& rect, std::int64_t degrees)
{
    const platform::AffineTransform turn =
        QKTemplateElement::rotateTranform_withDegree(rect, static_cast<int>(degrees % 360));
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    return {turn.apply(Point{x, y}), turn.apply(Point{x + w, y}), turn.apply(Point{x, y + h}),
            turn.apply(Point{x + w, y + h})};
}

Rect QKElementGeometry::resizedRect(const Rect& rect, double degrees, std::int32_t type, const Point& dragPoint)
{
    if (!isResizeType(type))
        return rect;
    const Rect r = platform::rectStandardize(rect);
    const std::int64_t whole = wholeDegrees(degrees);
    const Corners c = turnedCorners(r, whole);

    if (type % 2 == 0) {
        // An edge: the opposite edge stays, the rectangle grows from it toward
        // the pointer along the element's own axis.
        Point fixedMid, outward;
        bool across = true; // width changes
        switch (type) {
        case 6: fixedMid = midpoint(c.bottomRight, c.topRight), outward = axis(-1, 0, whole); break;
        case 10: fixedMid = midpoint(c.bottomLeft, c.topLeft), outward = axis(1, 0, whole); break;
        case 8: fixedMid = midpoint(c.bottomLeft, c.bottomRight), outward = axis(0, 1, whole), across = false; break;
        default: fixedMid = midpoint(c.topLeft, c.topRight), outward = axis(0, -1, whole), across = false; break;
        }
        // Signed: on the fixed edge's line or beyond it the size stops at the
        // minimum instead of turning the rectangle over.
        const double size = std::max(kMinimumSize, dot(minus(dragPoint, fixedMid), outward));
        const Point centre = plus(fixedMid, times(outward, size / 2));
        return across ? centredRect(centre, size, r.size.height) : centredRect(centre, r.size.width, size);
    }

    // A corner: the opposite corner stays; the pointer's offset from it, in
    // the element's own axes, gives the new size.
    Point fixed;
    switch (type) {
    case 5: fixed = c.bottomRight; break;
    case 7: fixed = c.topRight; break;
    case 9: fixed = c.bottomLeft; break;
    default: fixed = c.topLeft; break;
    }
    const Point diagonal = minus(dragPoint, fixed);
    const double width = std::max(kMinimumSize, std::abs(dot(diagonal, axis(1, 0, whole))));
    const double height = std::max(kMinimumSize, std::abs(dot(diagonal, axis(0, 1, whole))));
    return centredRect(midpoint(dragPoint, fixed), width, height);
}
