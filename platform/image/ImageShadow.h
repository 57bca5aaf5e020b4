#pragma once

#include <QImage>
#include <QPointF>

namespace platform {

// Drop shadows as the drawing system makes them: the alpha of what is drawn,
// blurred by a Gaussian of sigma blurRadius / 2, tinted with the shadow colour
// and moved by the offset. The offset is in base space, y up, and is not
// turned with the drawing: a positive y moves the shadow up the picture.
// Shadows are drawing, so they work on sRGB values, not in linear light.
struct ShadowStyle {
    QPointF offset;          // y up
    double blurRadius = 0.0; // 0 gives a hard shadow
    // Device RGB, 0..1, not premultiplied.
    float red = 0.f;
    float green = 0.f;
    float blue = 0.f;
    float alpha = 1.f / 3.f;
};

class ImageShadow {
public:
    // The shadow alone, at the layer's size (what falls outside is lost: give
    // the layer a margin).
    static QImage shadowFor(const QImage& layer, const ShadowStyle& style);

    // The layer drawn source over its own shadow.
    static QImage withShadow(const QImage& layer, const ShadowStyle& style);

    // The alpha channel blurred by a Gaussian of sigma, as Format_Alpha8.
    static QImage blurredAlpha(const QImage& layer, double sigma);
};

} // namespace platform
