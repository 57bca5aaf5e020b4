/*
 * Gives a picture one of seven looks by handing it to ImageFilters with fixed parameters. outImage
 * picks the look from the type number stored at construction, and the look methods can also be
 * called directly. Three looks are colour matrices that differ in their numbers only.
 */
#include "model/QKImageEffect/QKImageEffect.h"

#include "platform/image/ImageFilters.h"

using platform::ColorMatrix;
using platform::ImageFilters;

namespace {

// A braced list of four numbers does not compile here, and a shorter one is padded with zeros.
// Entries of the matrix beyond these nine keep the defaults of ColorMatrix.
ColorMatrix rgbMatrix(const float (&r)[3], const float (&g)[3], const float (&b)[3])
{
    ColorMatrix m;
    for (int i = 0; i < 3; ++i) {
        m.r[i] = r[i];
        m.g[i] = g[i];
        m.b[i] = b[i];
    }
    return m;
}

// Fixed, so that every rendering of a photo gets the same specks and scratches.
constexpr std::uint64_t kSpeckSeed = 0x5eed0001;
constexpr std::uint64_t kScratchSeed = 0x5eed0002;

} // namespace

QKImageEffect::QKImageEffect(const QImage& image, std::int32_t type) : _image(image), _type(type) {}

std::shared_ptr<QKImageEffect> QKImageEffect::initWithImage_effectType(const QImage& image, std::int32_t type)
{
    return std::make_shared<QKImageEffect>(image, type);
}

QImage QKImageEffect::outImage() const
{
    // Only this path checks for a null picture; the look methods pass theirs straight to the
    // filter.
    if (_image.isNull())
        return {};
    switch (_type) {
    case 1: return black_whiteImage();
    case 2: return oldFilmImage();
    case 3: return sharpenImage();
    case 4: return oldPictureImage();
    case 5: return fuzzyImage();
    case 6: return warmColorImage();
    case 7: return makeOldImage();
    // Type 0 or 8, say, lands here; the copy shares its pixels with the stored picture until one
    // of them is written to.
    default: return _image;
    }
}

QImage QKImageEffect::black_whiteImage() const
{
    return ImageFilters::falseColor(_image, {0, 0, 0, 1}, {1, 1, 1, 1});
}

QImage QKImageEffect::oldFilmImage() const
{
    // The 0.2 entries mix the channels, which mutes colours. For white the sums are 1.2, 1.38 and
    // 1.15, so bright areas are pushed past 1.
    return ImageFilters::colorMatrix(_image, rgbMatrix({0.8f, 0.2f, 0.2f}, {0.2f, 0.98f, 0.2f}, {0.2f, 0.2f, 0.75f}));
}

QImage QKImageEffect::sharpenImage() const
{
    return ImageFilters::sharpenLuminance(_image, 1.1f);
}

QImage QKImageEffect::oldPictureImage() const
{
    return ImageFilters::oldPicture(_image, kSpeckSeed, kScratchSeed);
}

QImage QKImageEffect::fuzzyImage() const
{
    return ImageFilters::boxBlur(_image, 5);
}

QImage QKImageEffect::warmColorImage() const
{
    // Only the diagonal is set, so no channel leaks into another: a grey of 0.5 becomes 0.6, 0.55
    // and 0.5.
    return ImageFilters::colorMatrix(_image, rgbMatrix({1.2f, 0, 0}, {0, 1.1f, 0}, {0, 0, 1}));
}

QImage QKImageEffect::makeOldImage() const
{
    // The rows sum to 1.0, 0.95 and 1.0, so brightness roughly stays while the colours move closer
    // together.
    return ImageFilters::colorMatrix(_image,
                                     rgbMatrix({0.7f, 0.15f, 0.15f}, {0.15f, 0.65f, 0.15f}, {0.15f, 0.15f, 0.7f}));
}
