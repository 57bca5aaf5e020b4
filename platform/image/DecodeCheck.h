#pragma once

#include <QString>

namespace platform {

// Pictures that declare more pixels than this are refused before any of
// their data is decoded: the bound the collage's drawing keeps for every
// picture it makes, and what a picture can be read in within a few seconds.
inline constexpr double kMaxDecodablePixels = 400.0 * 1000 * 1000;

// Whether the file holds a picture that decodes: the header is read, the
// declared size kept within kMaxDecodablePixels, and the picture decoded at a
// small size as it is decoded for showing (platform::ImageDecode), so that the
// check never holds the whole picture in memory. A picture that can be decoded
// only whole and is too large for the decoder's allocation limit is refused
// too: it could never be shown. On false, `reason` (when given) says why.
bool isDecodableImage(const QString& path, QString* reason = nullptr);

} // namespace platform
