#pragma once

#include <QString>

#include <memory>
#include <mutex>

#include "platform/image/EyeDetector.h"

namespace cv {
class CascadeClassifier;
}

namespace platform {

// Faces, then eyes in the upper part of each face, by OpenCV's Haar cascades
// on a downscaled grey copy turned upright. The cascade files are looked up at
// run time (TESSALY_HAARCASCADE_DIR, then the distribution's folders); without
// them nothing is found and one line is logged.
class CascadeEyeDetector : public EyeDetector {
public:
    // An empty folder means the usual places.
    explicit CascadeEyeDetector(QString cascadeDir = {});
    ~CascadeEyeDetector() override;

    std::vector<QRect> findEyes(const QImage& picture, int orientation) override;

    bool isAvailable();

    // The longest side of the copy the cascades run on.
    static constexpr int kDetectionSide = 1024;

private:
    bool load();

    QString m_dir;
    std::mutex m_mutex;
    bool m_tried = false;
    std::unique_ptr<cv::CascadeClassifier> m_faces;
    std::unique_ptr<cv::CascadeClassifier> m_eyes;
};

} // namespace platform
