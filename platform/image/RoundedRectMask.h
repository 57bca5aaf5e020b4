#pragma once

#include <QImage>
#include <QRectF>

namespace platform {

// Anti-aliased coverage of a rounded rectangle, and clipping a picture by it.
class RoundedRectMask {
public:
    // A Format_Alpha8 picture of size, 255 inside rect (picture pixels, row 0
    // at the top), 0 outside, the coverage of each pixel on the edge. Corner
    // radii are clamped to half the shorter side; 0 gives square corners.
    static QImage make(QSize size, const QRectF& rect, double radiusX, double radiusY);

    // The picture with each pixel scaled by the mask's coverage (destination in).
    static QImage clip(const QImage& image, const QImage& mask);
};

} // namespace platform
