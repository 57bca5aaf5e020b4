#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// A standard 8-bit PNG written by every core: the rows are unpremultiplied and
// filtered in parallel, and row bands are deflated side by side into one zlib
// stream (each band but the last ends on a full flush, so the next starts on a
// byte boundary with no back-references into it; the stream's checksum is the
// bands' checksums combined). RGB when every pixel is opaque, RGBA otherwise;
// pixels read back are those of the picture unpremultiplied.
class PngEncoder {
public:
    // False for a null picture or one of more than 8 bits a channel (the
    // caller leaves those to another writer), or when memory runs out.
    static bool encode(const QImage& image, QByteArray* out);
};

} // namespace platform
