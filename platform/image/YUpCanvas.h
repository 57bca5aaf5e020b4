#pragma once

#include <QImage>
#include <QPainter>

#include "platform/Geometry.h"

namespace platform {

// A drawing surface in y-up coordinates over a QImage (which is y down): the
// collage's output image and every element's own picture are drawn this way,
// so that model code works in template coordinates throughout.
//
// The painter's base transform flips the image once (origin at the lower-left
// corner, y growing upward). Anything the caller adds with concat() is applied
// in that y-up space, the way the original drawing context's current
// transformation matrix is. Pictures drawn through drawImage() come out upright
// whatever the flip, so a picture stored as a QImage never appears mirrored.
class YUpCanvas {
public:
    // Draws onto `target`, which must outlive the canvas and stay
    // Format_ARGB32_Premultiplied (or any format QPainter paints on).
    explicit YUpCanvas(QImage& target);
    ~YUpCanvas();

    YUpCanvas(const YUpCanvas&) = delete;
    YUpCanvas& operator=(const YUpCanvas&) = delete;

    QPainter& painter() { return m_painter; }
    // The image drawn on.
    QImage& target() { return m_target; }
    double height() const { return m_height; }
    double width() const { return m_width; }

    // Pre-multiplies the current transformation by `t` (y-up space).
    void concat(const AffineTransform& t);
    void save() { m_painter.save(); }
    void restore() { m_painter.restore(); }

    // Draws `image` upright into the y-up rectangle `dest` (its whole source),
    // with the painter's current composition mode and opacity.
    void drawImage(const Rect& dest, const QImage& image);
    // The part `source` (y-up, in the picture's own pixels) of `image`.
    void drawImage(const Rect& dest, const QImage& image, const Rect& source);

    // Fills `r` (y-up) with a colour given as sRGB components 0..1.
    void fillRect(const Rect& r, double red, double green, double blue, double alpha);

private:
    QImage& m_target;
    QPainter m_painter;
    double m_width = 0;
    double m_height = 0;
};

// QTransform for an AffineTransform (same matrix, same order of application).
QTransform toQTransform(const AffineTransform& t);

} // namespace platform
