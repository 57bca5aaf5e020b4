#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstdint>

// Shapes, colours and a seeded random source shared by the library's drawings.
// Pictures are drawn y down, as QImage has them; they are files to the
// library, so no template coordinates are involved here.
namespace ArtKit {

// A small deterministic generator: the same seed gives the same pictures on
// every machine and every build (the standard distributions do not promise that).
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [0, 1).
    double next();
    double range(double low, double high) { return low + (high - low) * next(); }

private:
    std::uint64_t m_state;
};

// A new picture of that size, fully transparent, ready for QPainter.
QImage canvas(int width, int height);
// The same, filled with one colour.
QImage filled(int width, int height, const QColor& color);

// A heart whose lobes touch the top of `box` and whose point touches its bottom.
QPainterPath heart(const QRectF& box);
// A star of `points` tips around `centre`.
QPainterPath star(const QPointF& centre, double outer, double inner, int points, double turnDegrees = -90);
// A soft cloud of overlapping circles filling roughly `box`.
QPainterPath cloud(const QRectF& box);
// A six-armed snowflake drawn as a stroke outline.
QPainterPath snowflake(const QPointF& centre, double radius);
// A leaf pointing up, centred on `centre`.
QPainterPath leaf(const QPointF& centre, double length, double width);

// Mixes two colours: t = 0 gives a, t = 1 gives b.
QColor mix(const QColor& a, const QColor& b, double t);

// A gentle darkening towards the picture's edges.
void vignette(QImage& image, double strength);
// Low-contrast grain, so large flat areas do not look plastic.
void grain(QImage& image, std::uint64_t seed, int amount);

} // namespace ArtKit
