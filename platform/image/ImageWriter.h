#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

namespace platform {

// The bitmap encoders' file types; the numbers are stored in settings and
// used by the output-format table, so they never change.
enum ImageFileType : int {
    ImageFileTypeTIFF = 0,
    ImageFileTypeBMP = 1,
    ImageFileTypeGIF = 2,
    ImageFileTypeJPEG = 3,
    ImageFileTypePNG = 4,
    ImageFileTypeJPEG2000 = 5,
};

// Encoder property: a number from 0 (smallest file) to 1 (best quality).
// JPEG uses it as its quality; JPEG 2000 is lossless without it or at 1.
// Other types ignore it. Without it every encoder uses its default.
inline constexpr char kImageCompressionFactor[] = "compressionFactor";

// Encodes the image in the given file type. GIF keeps at most 255 colours and
// one transparent index (alpha below 128); JPEG and BMP drop the alpha; PNG,
// TIFF and JPEG 2000 keep it. Answers false for a null image, an unknown type
// or an encoder failure, with a reason in errorString when asked.
bool encodeImage(const QImage& image, int fileType, const QVariantMap& properties,
                 QByteArray* out, QString* errorString = nullptr);

// Encodes and writes the file whole or not at all: a failed write leaves no
// partial file behind and an existing file at the path as it was.
bool writeImage(const QImage& image, const QString& path, int fileType,
                const QVariantMap& properties = {}, QString* errorString = nullptr);

} // namespace platform
