#pragma once

#include <QString>

namespace platform {

// Pictures that declare more pixels than this are refused before any of
// their data is decoded: the bound the collage's drawing keeps for every
// picture it makes, and what a picture can be read in within a few seconds.
inline constexpr double kMaxDecodablePixels = 400.0 * 1000 * 1000;

// Pictures that are read whole whenever they are used are refused beyond
// this many pixels: read whole they take 256 MB (at four bytes a pixel,
// twice that at 16 bits a channel) and a second or two.
inline constexpr double kMaxWholeReadPixels = 64.0 * 1000 * 1000;

// How the picture checked is read when it is used.
enum class DecodeUse {
    // At the size it is shown (a photo): only the pictures whose every
    // decode is whole (ImageDecode::readsWhole) are held to kMaxWholeReadPixels.
    AtShownSize,
    // Whole, whatever its format (frames, clip art, backgrounds, patterns,
    // thumbnails): every picture is held to kMaxWholeReadPixels.
    Whole,
};

// Whether the file holds a picture that decodes: the header is read, the
// declared size kept within kMaxDecodablePixels (kMaxWholeReadPixels for a
// picture read whole), and the picture decoded at a small size as it is
// decoded for showing (platform::ImageDecode), so that the check never holds
// more of the picture in memory than a use of it would. A picture that can be
// decoded only whole and is too large for the decoder's allocation limit is
// refused too: it could never be shown. On false, `reason` (when given) says
// why.
bool isDecodableImage(const QString& path, QString* reason = nullptr, DecodeUse use = DecodeUse::AtShownSize);

} // namespace platform
