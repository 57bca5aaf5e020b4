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
// on grey copies turned upright: faces on a copy scaled down to what the
// smallest face sought needs, eyes on each face's own pixels. The cascade files are looked up at
// run time (TESSALY_HAARCASCADE_DIR, then the distribution's folders); without
// them nothing is found and one line is logged.
class CascadeEyeDetector : public EyeDetector {
public:
    // An empty folder means the usual places.
    explicit CascadeEyeDetector(QString cascadeDir = {});
    ~CascadeEyeDetector() override;

    std::vector<QRect> findEyes(const QImage& picture, int orientation) override;

    bool isAvailable() override;

    // The smallest face sought is this fraction of the picture's short side
    // (the faces of a group photo).
    static constexpr int kSmallestFaceDivisor = 40;
    // The face cascade's window: no smaller face can be found.
    static constexpr int kSmallestWindow = 24;
    // Faces are searched on a copy scaled so that the smallest face sought is
    // this wide: at the window's own size the cascade misses most of them.
    static constexpr int kSmallestFaceSearched = 32;
    static constexpr int kFaceSearchShortSide = kSmallestFaceDivisor * kSmallestFaceSearched;
    // The width a face is brought to for its eye search.
    static constexpr int kEyeSearchFaceWidth = 120;

private:
    bool load();

    QString m_dir;
    std::mutex m_mutex;
    bool m_tried = false;
    std::unique_ptr<cv::CascadeClassifier> m_faces;
    std::unique_ptr<cv::CascadeClassifier> m_eyes;
};

} // namespace platform
