#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

// One of the seven looks of a placed photo, applied to its picture. Made,
// asked once and dropped by the placed photo.
class QKImageEffect {
public:
    QKImageEffect(const QImage& image, std::int32_t type);
    static std::shared_ptr<QKImageEffect> initWithImage_effectType(const QImage& image, std::int32_t type);

    // The picture with the type's look; the input itself for a type outside
    // 1-7, and no picture for no input.
    QImage outImage() const;

    QImage black_whiteImage() const;
    QImage oldFilmImage() const;
    QImage sharpenImage() const;
    QImage oldPictureImage() const;
    QImage fuzzyImage() const;
    QImage warmColorImage() const;
    QImage makeOldImage() const;

private:
    QImage _image;
    std::int32_t _type = 0;
};
