#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

#include "model/QKRedEyeMover/QKBoolValue.h"

namespace platform {
class EyeDetector;
}

// Automatic red-eye removal for a photo's picture, told how the photo stands
// by the orientation stored in the file it was imported from.
class QKRedEyeMover {
public:
    QKRedEyeMover(const QImage& image, const QString& path);
    static std::shared_ptr<QKRedEyeMover> initWithCIImage_andPath(const QImage& image, const QString& path);
    // For a picture whose orientation is known (1-8) rather than read from a
    // file: the eyes are searched once, in that orientation, with no retry.
    QKRedEyeMover(const QImage& image, int orientation);

    // The corrected picture, or the input picture itself when no eye could be
    // corrected.
    QImage outputImage() const;

    // The orientation given, or else the EXIF orientation of the photo's
    // file, 1-8; 1 when there is no file, it cannot be read, or it states
    // nothing in that range.
    int imageDirection() const;

    // False when eyes cannot be searched for at all (the detector's files are
    // missing).
    static bool isAvailable();

    // The detector every mover uses; null goes back to the face and eye
    // cascades. For tests and tools.
    static void setEyeDetector(std::shared_ptr<platform::EyeDetector> detector);

    // The adjustment's options.
    struct Options {
        std::shared_ptr<QKBoolValue> redEye;
        int orientation = 1;
    };

private:
    // The automatic adjustment: the corrected picture when at least one eye
    // was corrected.
    std::optional<QImage> autoAdjustment(const Options& options) const;

    QImage _inputImage;
    QString imagePath;
    int _orientation = 0; // 0: read from the file

};
