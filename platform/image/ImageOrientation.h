#pragma once

#include <QSize>
#include <QString>
#include <QTransform>

namespace platform {

// EXIF orientation codes (1-8): how a stored picture must be turned to stand
// upright.
class ImageOrientation {
public:
    // The orientation stored in the first image of the file at path, 1-8; 0
    // when the file cannot be read or states no orientation in that range.
    static int fromFile(const QString& path);

    // Maps stored pixel positions onto the upright picture's (row 0 at the top
    // in both), for a stored picture of size. Codes outside 1-8 map as 1.
    static QTransform uprightTransform(int orientation, QSize size);
};

} // namespace platform
