#pragma once

#include <QString>

namespace platform {

// Whether the file holds a picture that decodes: the header is read and the
// picture decoded at a small size where its format can do so while decoding.
// A picture too large for the decoder's allocation limit at full size, in a
// format that cannot decode smaller, counts as decodable: it is decoded at the
// size it is drawn at. On false, `reason` (when given) says why.
bool isDecodableImage(const QString& path, QString* reason = nullptr);

} // namespace platform
