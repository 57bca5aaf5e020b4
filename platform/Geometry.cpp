/*
 * Does the rectangle arithmetic, affine transforms, text forms and y-flip for y-up space, and
 * converts to and from Qt's geometry types. Rectangles may arrive with negative sizes, so the
 * operations work from the min/max accessors or standardise first, while the offset, flip and Qt
 * conversions carry the signed size through. The null rectangle is a marker with an infinite
 * origin, and operations that would turn it into NaN or give it a size return it early. Transforms
 * are all composed through concat, whose operand order decides which step acts first. Text is
 * written with the shortest exact digits and read back by one lenient number scanner.
 */
#include "platform/Geometry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace platform {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
// No min or max is needed: half the signed width leads to the centre from either edge. With x 10
// and width -4 the edges are 6 and 10, and this gives 8.
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height / 2; }
double Rect::width() const { return std::abs(size.width); }
double Rect::height() const { return std::abs(size.height); }
// Only the origin decides; the size is not looked at, and an origin at minus infinity does not
// count.
bool Rect::isNull() const { return std::isinf(origin.x) && std::isinf(origin.y) && origin.x > 0 && origin.y > 0; }
bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect rectNull() { return Rect(kInf, kInf, 0, 0); }
Rect rectZero() { return Rect(); }

// Drops the digits a float cannot hold, so 0.1 becomes about 0.100000001490116.
double toFloat(double x) { return static_cast<double>(static_cast<float>(x)); }

Rect rectStandardize(const Rect& r)
{
    if (r.isNull())
        return r;
    return Rect(r.minX(), r.minY(), r.width(), r.height());
}

bool rectContainsPoint(const Rect& r, const Point& p)
{
    if (r.isEmpty())
        return false;
    // The half-open test gives a point on a shared edge to just one of two adjacent rectangles: x
    // = 10 is outside 0..10 but inside 10..20.
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

bool rectContainsRect(const Rect& a, const Rect& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Edges are compared inclusively, so a non-empty rectangle contains itself.
    return b.minX() >= a.minX() && b.maxX() <= a.maxX() && b.minY() >= a.minY() && b.maxY() <= a.maxY();
}

bool rectsIntersect(const Rect& a, const Rect& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return std::max(a.minX(), b.minX()) <= std::min(a.maxX(), b.maxX())
        && std::max(a.minY(), b.minY()) <= std::min(a.maxY(), b.maxY());
}

Rect rectIntersection(const Rect& a, const Rect& b)
{
    if (!rectsIntersect(a, b))
        return rectNull();
    const double x1 = std::max(a.minX(), b.minX());
    const double x2 = std::min(a.maxX(), b.maxX());
    const double y1 = std::max(a.minY(), b.minY());
    const double y2 = std::min(a.maxY(), b.maxY());
    // For 0..10 and 10..20 the width is 10 - 10 = 0, so the result is empty but not null. Testing
    // isNull() tells a miss from a touch; isEmpty() does not.
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

Rect rectUnion(const Rect& a, const Rect& b)
{
    // An empty operand's position is dropped too, and two empty ones give the zero rectangle, not
    // the null one.
    if (a.isEmpty())
        return b.isEmpty() ? rectZero() : rectStandardize(b);
    if (b.isEmpty())
        return rectStandardize(a);
    const double x1 = std::min(a.minX(), b.minX());
    const double x2 = std::max(a.maxX(), b.maxX());
    const double y1 = std::min(a.minY(), b.minY());
    const double y2 = std::max(a.maxY(), b.maxY());
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

Rect rectInset(const Rect& r, double dx, double dy)
{
    if (r.isNull())
        return r;
    const Rect s = rectStandardize(r);
    // Both edges move, so the size changes by twice the inset. A width of 10 inset by 5 leaves 0,
    // which is kept; inset by 6 it gives -2, which becomes the null rectangle.
    const Rect out(s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy);
    if (out.size.width < 0 || out.size.height < 0)
        return rectNull();
    return out;
}

Rect rectOffset(const Rect& r, double dx, double dy)
{
    if (r.isNull())
        return r;
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

Rect rectIntegral(const Rect& r)
{
    // Without this the size would be infinity minus infinity, which is NaN.
    if (r.isNull())
        return r;
    const double x1 = std::floor(r.minX());
    const double y1 = std::floor(r.minY());
    const double x2 = std::ceil(r.maxX());
    const double y2 = std::ceil(r.maxY());
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

bool rectEqualToRect(const Rect& a, const Rect& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Unlike operator==, this treats (10, 0, -4, 5) and (6, 0, 4, 5) as equal. The comparison is
    // exact, with no tolerance.
    return rectStandardize(a) == rectStandardize(b);
}

AffineTransform AffineTransform::identity() { return {}; }

AffineTransform AffineTransform::translation(double x, double y)
{
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

AffineTransform AffineTransform::scaling(double sx, double sy)
{
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

AffineTransform AffineTransform::rotationDegrees(double degrees)
{
    // Quarter turns are exact, so that a rotated rectangle keeps integer edges.
    const double turns = degrees / 90.0;
    if (std::isfinite(turns) && turns == std::floor(turns)) {
        // Cosine and sine for 0, 90, 180 and 270 degrees.
        static constexpr std::array<std::array<double, 2>, 4> cs = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
        // Reducing before the cast keeps a huge angle within the range of long. fmod keeps the
        // sign, so the index below adds 4: -90 degrees gives -1, then 3, the 270 degree entry.
        const long q = static_cast<long>(std::fmod(turns, 4.0));
        const auto& v = cs[static_cast<size_t>((q % 4 + 4) % 4)];
        AffineTransform t;
        t.a = v[0];
        t.b = v[1];
        t.c = -v[1];
        t.d = v[0];
        return t;
    }
    return rotationRadians(degrees * std::numbers::pi / 180.0);
}

AffineTransform AffineTransform::rotationRadians(double radians)
{
    AffineTransform t;
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    t.a = c;
    t.b = s;
    t.c = -s;
    t.d = c;
    return t;
}

AffineTransform AffineTransform::translated(double dx, double dy) const
{
    // The new step is the left operand, so this transform then acts on it: scaling(2,
    // 2).translated(3, 0) has tx = 6, not 3.
    return translation(dx, dy).concat(*this);
}

AffineTransform AffineTransform::scaled(double sx, double sy) const
{
    return scaling(sx, sy).concat(*this);
}

AffineTransform AffineTransform::rotatedDegrees(double degrees) const
{
    return rotationDegrees(degrees).concat(*this);
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const
{
    // The row-vector product of this and o. This transform's translation goes through o's linear
    // part before o's own is added, so swapping the operands generally changes the result.
    AffineTransform r;
    r.a = a * o.a + b * o.c;
    r.b = a * o.b + b * o.d;
    r.c = c * o.a + d * o.c;
    r.d = c * o.b + d * o.d;
    r.tx = tx * o.a + ty * o.c + o.tx;
    r.ty = tx * o.b + ty * o.d + o.ty;
    return r;
}

bool AffineTransform::isInvertible() const
{
    const double det = a * d - b * c;
    // Only an exact zero, or a determinant that overflowed or is NaN, is refused; a very small one
    // passes.
    return det != 0 && std::isfinite(det);
}

bool AffineTransform::isIdentity() const { return *this == AffineTransform{}; }

AffineTransform AffineTransform::inverted() const
{
    // The result does not show that inversion failed, so callers that care must ask isInvertible()
    // first.
    if (!isInvertible())
        return *this;
    const double det = a * d - b * c;
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // The translation is undone through the inverted linear part: for scale 2 and tx 6, (0 - 2 *
    // 6) / 4 = -3, which takes 6 back to 0.
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
}

Point AffineTransform::apply(const Point& p) const
{
    return Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Size AffineTransform::apply(const Size& s) const
{
    // Components can turn negative: a quarter turn takes 10 by 4 to -4 by 10.
    return Size{a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::apply(const Rect& r) const
{
    // Multiplying the infinite origin by a zero coefficient would give NaN.
    if (r.isNull())
        return r;
    const Rect s = rectStandardize(r);
    // All four corners are needed because rotation can make any of them the extreme one. A quarter
    // turn of (0, 0, 10, 4) gives (-4, 0, 4, 10).
    const std::array<Point, 4> corners = {
        apply(Point{s.minX(), s.minY()}), apply(Point{s.maxX(), s.minY()}),
        apply(Point{s.minX(), s.maxY()}), apply(Point{s.maxX(), s.maxY()})};
    double x1 = corners[0].x, x2 = corners[0].x, y1 = corners[0].y, y2 = corners[0].y;
    for (const Point& p : corners) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    return Rect(x1, y1, x2 - x1, y2 - y1);
}

QString formatNumber(double v)
{
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
    // error code needs no check.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return QString::fromLatin1(buf.data(), static_cast<qsizetype>(res.ptr - buf.data()));
}

QString stringFromPoint(const Point& p)
{
    return QStringLiteral("{%1, %2}").arg(formatNumber(p.x), formatNumber(p.y));
}

QString stringFromSize(const Size& s)
{
    return QStringLiteral("{%1, %2}").arg(formatNumber(s.width), formatNumber(s.height));
}

QString stringFromRect(const Rect& r)
{
    // The null rectangle is written with "inf", which the scanner skips, so it reads back as the
    // zero rectangle.
    return QStringLiteral("{%1, %2}").arg(stringFromPoint(r.origin), stringFromSize(r.size));
}

namespace {

// Reads up to N numbers in order from free text. Only finite decimal numbers
// count ("inf" and "nan" are skipped as text); the rest stay 0.
template <size_t N>
std::array<double, N> scanNumbers(const QString& s)
{
    std::array<double, N> out{};
    const std::string text = s.toStdString();
    const char* p = text.data();
    const char* end = p + text.size();
    size_t n = 0;
    auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    while (p < end && n < N) {
        // from_chars does not accept a leading plus, so it is stepped over here.
        const char* start = p;
        if (*start == '+' && start + 1 < end)
            ++start;
        // A sign or point counts only with a digit behind it, or as in "-.5". This also keeps
        // "-inf" away from from_chars, which would accept it.
        const bool startsNumber = isDigit(*start)
            || ((*start == '-' || *start == '.') && start + 1 < end
                && (isDigit(start[1]) || (start[1] == '.' && start + 2 < end && isDigit(start[2]))));
        if (!startsNumber) {
            ++p;
            continue;
        }
        double v = 0;
        const auto res = std::from_chars(start, end, v);
        if (res.ec == std::errc() && std::isfinite(v)) {
            out[n++] = v;
            p = res.ptr;
        } else if (res.ec == std::errc::result_out_of_range && res.ptr > start) {
            // Too large for a double: taken as 0, not as infinity.
            ++n;
            // Skipping the whole number keeps its remaining digits from being read as further
            // numbers. "{1e999, 5}" gives 0 and 5.
            p = res.ptr;
        } else {
            ++p;
        }
    }
    return out;
}

} // namespace

Point pointFromString(const QString& s)
{
    const auto v = scanNumbers<2>(s);
    return Point{v[0], v[1]};
}

Size sizeFromString(const QString& s)
{
    const auto v = scanNumbers<2>(s);
    return Size{v[0], v[1]};
}

Rect rectFromString(const QString& s)
{
    // Braces and commas carry no meaning: "1 2 3 4" reads the same as "{{1, 2}, {3, 4}}".
    const auto v = scanNumbers<4>(s);
    return Rect(v[0], v[1], v[2], v[3]);
}

QPointF toQPointF(const Point& p) { return QPointF(p.x, p.y); }
QSizeF toQSizeF(const Size& s) { return QSizeF(s.width, s.height); }
QRectF toQRectF(const Rect& r) { return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height); }
Point fromQPointF(const QPointF& p) { return Point{p.x(), p.y()}; }
Size fromQSizeF(const QSizeF& s) { return Size{s.width(), s.height()}; }
Rect fromQRectF(const QRectF& r) { return Rect(r.x(), r.y(), r.width(), r.height()); }

Rect flipRect(const Rect& r, double pictureHeight)
{
    // The height is subtracted because the origin moves to the opposite edge. With a picture
    // height of 100, y 20 and height 40 give 40, and flipping again gives 20.
    return Rect(r.origin.x, pictureHeight - r.origin.y - r.size.height, r.size.width, r.size.height);
}

QRectF yUpToImageRect(const Rect& r, double pictureHeight) { return toQRectF(flipRect(r, pictureHeight)); }
Rect imageToYUpRect(const QRectF& r, double pictureHeight) { return flipRect(fromQRectF(r), pictureHeight); }

// A point has no height to subtract, so flipping a rectangle's origin this way yields its other
// horizontal edge, not the flipped origin.
Point flipPoint(const Point& p, double pictureHeight) { return Point{p.x, pictureHeight - p.y}; }
QPointF yUpToImagePoint(const Point& p, double pictureHeight) { return toQPointF(flipPoint(p, pictureHeight)); }
Point imageToYUpPoint(const QPointF& p, double pictureHeight) { return flipPoint(fromQPointF(p), pictureHeight); }

} // namespace platform
