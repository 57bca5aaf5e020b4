#pragma once

#include <QImage>
#include <QRect>

namespace platform {

// Corrects a red pupil inside an eye box: the largest connected patch of
// strongly red pixels, feathered at its edge, has its red brought down to the
// mean of its green and blue. Pixels outside the patch's feather are left as
// they are.
class RedEyeCorrection {
public:
    // image must be Format_ARGB32_Premultiplied. Answers whether a pupil was
    // found and corrected.
    static bool correct(QImage& image, const QRect& eyeBox);

    // Smallest patch taken for a pupil, in pixels.
    static constexpr int kMinimumPupil = 4;
};

} // namespace platform
