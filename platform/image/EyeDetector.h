#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace platform {

// Finds eyes in a photo. The picture is stored turned as the EXIF orientation
// code says; boxes come back in the stored picture's pixels, row 0 at the top.
class EyeDetector {
public:
    virtual ~EyeDetector() = default;
    virtual std::vector<QRect> findEyes(const QImage& picture, int orientation) = 0;
    // False when the detector cannot run at all (its data files are
    // missing), so that the user can be told why nothing is corrected.
    virtual bool isAvailable() { return true; }
};

} // namespace platform
