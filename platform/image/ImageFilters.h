#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstdint>

#include "platform/image/ColorMatrix.h"

namespace platform {

// Pure picture filters, each the published definition of the filter of that
// name. Pictures come in any format and go out as Format_ARGB32_Premultiplied
// of the same size unless said otherwise; a null picture gives a null picture.
// The filters work in linear light: 8-bit sRGB is decoded through a table,
// filtered in floats and encoded back. Outside a picture is transparent.
class ImageFilters {
public:
    // Luminance (Rec. 709, linear) mapped from color0 (at 0) to color1 (at 1);
    // the colours are linear-light values, alpha kept from the input.
    static QImage falseColor(const QImage& image, const LinearPixel& color0, const LinearPixel& color1);

    static QImage colorMatrix(const QImage& image, const ColorMatrix& matrix);

    // Sepia mapped over the picture's colours, mixed with the original by
    // intensity (1 is full sepia).
    static QImage sepiaTone(const QImage& image, float intensity);

    // Each colour channel becomes the smallest of the three.
    static QImage minimumComponent(const QImage& image);

    // Unsharp masking of the luminance alone: the luminance's difference from
    // its Gaussian blur (sigma radius / 2) times sharpness is added to every
    // colour channel, which leaves the chroma as it was. Edges repeat.
    static QImage sharpenLuminance(const QImage& image, float sharpness, float radius = 1.69f);

    // Mean over the (2r+1) x (2r+1) square around each pixel, premultiplied;
    // outside the picture counts as transparent, so edges fade as they do in
    // the filter this stands for. The result keeps the input's size.
    static QImage boxBlur(const QImage& image, int radius);

    // A size x size window of the unbounded noise picture for seed, its top
    // left at origin.
    static QImage randomGenerator(QSize size, std::uint64_t seed, QPoint origin = {});

    // The picture mapped by transform (image pixel space, row 0 at the top)
    // onto a picture of outSize, sampled bilinearly in linear light.
    static QImage transformed(const QImage& image, const QTransform& transform, QSize outSize);

    // Porter-Duff compositing in linear light, premultiplied. The result has
    // the background's size; the foreground is placed at its top left.
    static QImage sourceOverCompositing(const QImage& foreground, const QImage& background);
    static QImage multiplyCompositing(const QImage& foreground, const QImage& background);

    // Per pixel the input where the mask's green is 1, the background where it
    // is 0, mixed in between (linear light). Result at the background's size.
    static QImage blendWithMask(const QImage& input, const QImage& background, const QImage& mask);

    // The part of the picture inside rect, given in the picture's y-up extent
    // (origin at the bottom left).
    static QImage crop(const QImage& image, const QRect& rectYUp);

    // Sepia, white specks from one noise source laid over it, and long
    // vertical scratches from a second noise source stretched (1.5, 25)
    // multiplied over that, in one pass: the same as chaining sepiaTone,
    // randomGenerator, colorMatrix, sourceOverCompositing, transformed,
    // colorMatrix, minimumComponent, multiplyCompositing and crop.
    static QImage oldPicture(const QImage& image, std::uint64_t speckSeed, std::uint64_t scratchSeed);

    // The matrices the filters above use, for callers that fuse them.
    static ColorMatrix sepiaMatrix(float intensity);
    static constexpr float kLumaR = 0.2126f;
    static constexpr float kLumaG = 0.7152f;
    static constexpr float kLumaB = 0.0722f;
};

} // namespace platform
