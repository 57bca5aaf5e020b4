#pragma once

#include <QImage>
#include <QPoint>

#include <vector>

namespace platform {

// A premultiplied picture placed on a target at a whole-pixel position
// (y down, the picture's top-left corner).
struct PlacedLayer {
    QImage picture;
    QPoint topLeft;
};

// Draws the layers source over the target in their order. The target's rows
// are split in bands that threads compose side by side; within a band the
// layers go in order, so the result is that of drawing them one by one.
// `target` must be Format_ARGB32_Premultiplied and not painted on meanwhile.
void compositeInOrder(QImage& target, const std::vector<PlacedLayer>& layers);

// A new Format_ARGB32_Premultiplied picture filled with one pixel value,
// written by several threads; null when it cannot be allocated.
QImage filledPicture(QSize size, QRgb premultiplied);

// The picture drawn source over opaque white (what JPEG and BMP, which keep
// no alpha, are written from), as Format_ARGB32_Premultiplied.
QImage flattenedOnWhite(const QImage& image);

} // namespace platform
