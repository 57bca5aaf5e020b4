#pragma once

#include <QByteArray>
#include <QImage>

namespace platform {

// A baseline JPEG (4:2:0, standard tables) written by every core: the picture
// is cut into bands of whole restart intervals, each band is compressed on
// its own, and the bands' coded data are joined into one stream behind the
// first band's headers. A restart marker closes every row of blocks, so each
// band starts with the coefficient predictions reset, exactly where a decoder
// resets them: the file decodes to the pixels a single pass would give.
class JpegEncoder {
public:
    // Quality 0-100, or negative for the usual 75. The colour channels of a
    // 32-bit picture are taken as they stand (alpha is dropped, so a picture
    // with transparency should be flattened first). False for other formats,
    // for a picture with text or a colour profile to carry (the caller leaves
    // those to another writer), or when memory runs out.
    static bool encode(const QImage& image, int quality, QByteArray* out);
};

} // namespace platform
