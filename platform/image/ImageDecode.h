#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace platform {

// Where an encoded picture is: a file, or bytes already in memory (an entry
// of an image store). Cheap to copy; reading it is safe on any thread.
struct EncodedPicture {
    QString path;
    QByteArray bytes;
    bool isNull() const { return path.isEmpty() && bytes.isNull(); }
};

// Decoding pictures at the size they are used. A picture shown smaller than
// its file is decoded small: JPEG through its DCT scaling, PNG row by row into
// an area average, so that neither the time nor the memory of the whole
// picture is spent (a PNG far beyond the decoder's allocation limit still
// decodes). Pictures come upright: the file's orientation is applied.
class ImageDecode {
public:
    // The upright size of the first image, from its header alone; invalid
    // when it is not a readable picture.
    static QSize uprightSize(const EncodedPicture& picture);

    // The first image, upright, at `wanted` (upright) on each side where the
    // picture is at least that large, and at its own size on any other side;
    // its own size for an invalid `wanted`. Opaque pictures come as
    // Format_RGB32, others as Format_ARGB32_Premultiplied. `uprightSize`, when
    // given, receives the picture's own upright size. Null when the picture
    // cannot be read.
    static QImage read(const EncodedPicture& picture, QSize wanted, QSize* uprightSize = nullptr);

    // The size `read` decodes at for a picture of upright size `full`.
    static QSize decodeSize(QSize full, QSize wanted);

    // The size of the picture a decode of the first image whole makes, from
    // the header: its stored size, but a GIF's logical screen where that is
    // larger, since the decoder makes a picture of the whole screen whatever
    // the size of the image in it. Invalid when the header cannot be read.
    static QSize wholeSize(const EncodedPicture& picture);

    // Whether every decode holds the whole picture in memory, whatever size
    // is asked: an interlaced PNG, a progressive JPEG (its coefficients are
    // kept whole) and every other format (BMP, GIF, TIFF, ...), whose
    // decoders read the picture whole before it is scaled. False for a
    // picture `read` takes straight at the size asked, and for one whose
    // header cannot be read.
    static bool readsWhole(const EncodedPicture& picture);

    // Called on the decoding thread as every `read` starts, with the picture
    // and the size asked; null for none. Lets a test see which thread decodes
    // what.
    using ReadObserver = void (*)(const EncodedPicture& picture, QSize wanted);
    static void setReadObserver(ReadObserver observer);
};

} // namespace platform
