/*
 * Supplies outlines as QPainterPath values that the caller fills with a brush of its own, blank
 * images to paint on, and two passes that alter a finished image in place. The only state is
 * inside Random, where each draw moves the sequence on, so the order of the calls decides what a
 * seed yields. The path builders derive all their points from the box or centre passed in.
 */
#include "library/mklib/ArtKit.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace ArtKit {

double Random::next()
{
    // xorshift64*
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    const std::uint64_t out = m_state * 0x2545F4914F6CDD1Dull;
    // The top 53 bits fit a double exactly; the largest result is (2^53 - 1) / 2^53, so 1.0 is not
    // reached.
    return double(out >> 11) / double(1ull << 53);
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it has to be filled before anything is painted
    // over it.
    image.fill(Qt::transparent);
    return image;
}

QImage filled(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Runs clockwise from the notch, a quarter of the way down, round the right lobe to the point,
// then back up through the mirrored control points.
QPainterPath heart(const QRectF& box)
{
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    QPainterPath p;
    p.moveTo(x + w * 0.5, y + h * 0.25);
    p.cubicTo(x + w * 0.5, y + h * 0.02, x + w * 0.98, y - h * 0.02, x + w, y + h * 0.3);
    p.cubicTo(x + w * 1.02, y + h * 0.58, x + w * 0.68, y + h * 0.75, x + w * 0.5, y + h);
    p.cubicTo(x + w * 0.32, y + h * 0.75, x - w * 0.02, y + h * 0.58, x, y + h * 0.3);
    p.cubicTo(x + w * 0.02, y - h * 0.02, x + w * 0.5, y + h * 0.02, x + w * 0.5, y + h * 0.25);
    p.closeSubpath();
    return p;
}

// Walks 2 * points vertices, alternating the two radii, 180 / points degrees apart: 36 for five
// points. With y down, -90 degrees puts the first tip at the top. Equal radii give a regular
// polygon with 2 * points sides.
QPainterPath star(const QPointF& centre, double outer, double inner, int points, double turnDegrees)
{
    QPainterPath p;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = (turnDegrees + 180.0 * i / points) * M_PI / 180.0;
        const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

QPainterPath cloud(const QRectF& box)
{
    const double w = box.width(), h = box.height();
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    p.addRoundedRect(QRectF(box.x() + w * 0.08, box.y() + h * 0.5, w * 0.84, h * 0.5), h * 0.25, h * 0.25);
    p.addEllipse(QRectF(box.x() + w * 0.12, box.y() + h * 0.3, w * 0.35, h * 0.6));
    p.addEllipse(QRectF(box.x() + w * 0.32, box.y(), w * 0.42, h * 0.8));
    p.addEllipse(QRectF(box.x() + w * 0.58, box.y() + h * 0.28, w * 0.32, h * 0.6));
    // Merges the base and the three ellipses into one outline; the winding rule keeps their
    // overlaps filled.
    return p.simplified();
}

QPainterPath snowflake(const QPointF& centre, double radius)
{
    QPainterPath arms;
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3.0;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF tip = centre + dir * radius;
        arms.moveTo(centre);
        arms.lineTo(tip);
        for (double at : {0.45, 0.7}) {
            const QPointF base = centre + dir * radius * at;
            const double len = radius * (at < 0.5 ? 0.3 : 0.22);
            for (double side : {-1.0, 1.0}) {
                const double b = a + side * M_PI / 4.0;
                arms.moveTo(base);
                arms.lineTo(base + QPointF(std::cos(b), std::sin(b)) * len);
            }
        }
    }
    QPainterPathStroker stroker;
    stroker.setWidth(radius * 0.09);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Turns the bare lines into an area that a brush can fill. The round caps carry each tip half
    // a stroke, 4.5% of the radius, past `radius`.
    QPainterPath out = stroker.createStroke(arms);
    out.addEllipse(centre, radius * 0.12, radius * 0.12);
    return out.simplified();
}

QPainterPath leaf(const QPointF& centre, double length, double width)
{
    const double top = centre.y() - length / 2, bottom = centre.y() + length / 2;
    QPainterPath p;
    p.moveTo(centre.x(), top);
    p.cubicTo(centre.x() + width * 0.9, top + length * 0.25, centre.x() + width * 0.6, bottom - length * 0.15,
              centre.x(), bottom);
    p.cubicTo(centre.x() - width * 0.6, bottom - length * 0.15, centre.x() - width * 0.9, top + length * 0.25,
              centre.x(), top);
    p.closeSubpath();
    return p;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

void vignette(QImage& image, double strength)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(image.width() / 2.0, image.height() / 2.0);
    // The radius reaches the corners: an 800 x 600 picture gets 500, and stays clear up to 275
    // from the centre. `strength` has to lie between 0 and 1 to give a valid alpha.
    QRadialGradient g(c, std::hypot(c.x(), c.y()));
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, int(255 * strength)));
    p.fillRect(image.rect(), g);
}

void grain(QImage& image, std::uint64_t seed, int amount)
{
    Random random(seed);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset serves all three channels, so the grain shifts brightness only. int()
            // cuts towards zero, hence the + 1 that lets d reach `amount`.
            const int d = int(random.range(-amount, amount + 1));
            const QRgb px = row[x];
            const int a = qAlpha(px);
            // Premultiplied channels may not exceed alpha; the clamp keeps that, and leaves fully
            // transparent pixels untouched.
            auto add = [&](int v) { return std::clamp(v + d, 0, a); };
            row[x] = qRgba(add(qRed(px)), add(qGreen(px)), add(qBlue(px)), a);
        }
    }
}

} // namespace ArtKit
