#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Geometry of the y-up (origin bottom left) spaces of templates and the canvas.
// The rules differ from QRectF's on purpose: a point on the max edge is
// outside, and rectangles that only touch do intersect.
namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    // These read the standardised rectangle (negative sizes flipped), as the
    // original platform's accessors do.
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;  // absolute
    double height() const; // absolute
    bool isEmpty() const;  // null, or zero width or height
    bool isNull() const;   // the null rectangle answered by an empty intersection

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The result of intersecting rectangles that do not meet: origin at +infinity,
// zero size.
Rect rectNull();
Rect rectZero();

inline Point makePoint(double x, double y) { return Point{x, y}; }
inline Size makeSize(double w, double h) { return Size{w, h}; }
inline Rect makeRect(double x, double y, double w, double h) { return Rect(x, y, w, h); }

// Single-precision step: (double)(float)x.
double toFloat(double x);

Rect rectStandardize(const Rect& r);
// minX <= x < maxX and minY <= y < maxY; never true for an empty rectangle.
bool rectContainsPoint(const Rect& r, const Point& p);
inline bool pointInRect(const Point& p, const Rect& r) { return rectContainsPoint(r, p); }
// True when b lies wholly inside a (both non-empty).
bool rectContainsRect(const Rect& a, const Rect& b);
// Rectangles that touch at an edge or a corner intersect; an empty rectangle
// (zero width or height) intersects nothing.
bool rectsIntersect(const Rect& a, const Rect& b);
// The common part; rectNull() when they do not intersect. Touching rectangles
// give a zero-width or zero-height rectangle on the shared edge.
Rect rectIntersection(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty operand is ignored.
Rect rectUnion(const Rect& a, const Rect& b);
// Moves each edge inward by dx/dy (outward when negative).
Rect rectInset(const Rect& r, double dx, double dy);
Rect rectOffset(const Rect& r, double dx, double dy);
// The smallest rectangle with integer edges that holds r.
Rect rectIntegral(const Rect& r);
bool rectEqualToRect(const Rect& a, const Rect& b);

// An affine transform in the original platform's row-vector form:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity();
    static AffineTransform translation(double tx, double ty);
    static AffineTransform scaling(double sx, double sy);
    // Counter-clockwise in y-up space.
    static AffineTransform rotationDegrees(double degrees);
    static AffineTransform rotationRadians(double radians);

    // Each answers this transform with the operation applied before it
    // (the operation acts first on a point), as the original platform's
    // translate/scale/rotate do.
    AffineTransform translated(double dx, double dy) const;
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotatedDegrees(double degrees) const;
    // this first, then other.
    AffineTransform concat(const AffineTransform& other) const;
    // The inverse; the transform unchanged when it cannot be inverted.
    AffineTransform inverted() const;
    bool isInvertible() const;
    bool isIdentity() const;

    Point apply(const Point& p) const;
    // Through the linear part only: translation does not move a size.
    Size apply(const Size& s) const;
    // The bounding box of the four transformed corners.
    Rect apply(const Rect& r) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

inline Point pointApplyAffineTransform(const Point& p, const AffineTransform& t) { return t.apply(p); }
inline Size sizeApplyAffineTransform(const Size& s, const AffineTransform& t) { return t.apply(s); }
inline Rect rectApplyAffineTransform(const Rect& r, const AffineTransform& t) { return t.apply(r); }

// "{x, y}", "{w, h}", "{{x, y}, {w, h}}" with the shortest digits that read back
// to the same double.
QString stringFromPoint(const Point& p);
QString stringFromSize(const Size& s);
QString stringFromRect(const Rect& r);
// Lenient, like the original platform: the numbers are read in order from
// whatever text there is; a missing number is 0; never fails.
Point pointFromString(const QString& s);
Size sizeFromString(const QString& s);
Rect rectFromString(const QString& s);
// The shortest decimal text that reads back to the same double ("0.1", "2", "-0").
QString formatNumber(double v);

QPointF toQPointF(const Point& p);
QSizeF toQSizeF(const Size& s);
QRectF toQRectF(const Rect& r);
Point fromQPointF(const QPointF& p);
Size fromQSizeF(const QSizeF& s);
Rect fromQRectF(const QRectF& r);

// The one conversion between y-up picture space and y-down image space for a
// picture of the given height: (x, H - y - h). Its own inverse.
Rect flipRect(const Rect& r, double pictureHeight);
QRectF yUpToImageRect(const Rect& r, double pictureHeight);
Rect imageToYUpRect(const QRectF& r, double pictureHeight);
Point flipPoint(const Point& p, double pictureHeight);
QPointF yUpToImagePoint(const Point& p, double pictureHeight);
Point imageToYUpPoint(const QPointF& p, double pictureHeight);

} // namespace platform

Q_DECLARE_METATYPE(platform::Point)
Q_DECLARE_METATYPE(platform::Size)
Q_DECLARE_METATYPE(platform::Rect)
Q_DECLARE_METATYPE(platform::AffineTransform)
