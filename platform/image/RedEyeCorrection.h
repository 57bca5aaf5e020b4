#pragma once

#include <QImage>
#include <QRect>

namespace platform {

// Corrects a red pupil inside an eye box: the largest connected patch of
// red-eye red, feathered at its edge, is turned a
// neutral dark. Brown, hazel and skin tones are not red-eye red, so an eye
// without red-eye is left alone. Pixels outside the patch's feather are left
// as they are.
class RedEyeCorrection {
public:
    // image must be Format_ARGB32_Premultiplied. Answers whether a pupil was
    // found and corrected.
    static bool correct(QImage& image, const QRect& eyeBox);

    // Whether a pixel has the colour of a pupil lit red by a flash: a strong,
    // saturated red with its green and blue alike (a hue close to pure red),
    // which brown and hazel irises, skin and auburn hair do not have.
    static bool isRedEyeRed(QRgb pixel);

    // Smallest patch taken for a pupil in an eye box of this size, in
    // pixels: a 256th of the box (a pupil covers about a fifteenth of it),
    // at least one pixel, so that the two or three red pixels of a small
    // face's pupil are taken, and at most kMinimumPupil, so that a stray red
    // pixel or two in a large eye box is not.
    static int minimumPupil(const QSize& eyeBox);
    static constexpr int kMinimumPupil = 4;
};

} // namespace platform
