#include "platform/image/CascadeEyeDetector.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>

#include "platform/image/ImageOrientation.h"

Q_LOGGING_CATEGORY(lcRedEye, "tessaly.platform.redeye")

namespace platform {

namespace {

constexpr const char* kFaceCascade = "haarcascade_frontalface_default.xml";
constexpr const char* kEyeCascade = "haarcascade_eye.xml";

QStringList cascadeFolders(const QString& given)
{
    if (!given.isEmpty())
        return {given};
    QStringList dirs;
    const QString env = qEnvironmentVariable("TESSALY_HAARCASCADE_DIR");
    if (!env.isEmpty())
        return {env};
    dirs << QStringLiteral("/usr/share/opencv4/haarcascades") << QStringLiteral("/usr/share/opencv/haarcascades")
         << QStringLiteral("/usr/local/share/opencv4/haarcascades");
    return dirs;
}

} // namespace

CascadeEyeDetector::CascadeEyeDetector(QString cascadeDir) : m_dir(std::move(cascadeDir)) {}

CascadeEyeDetector::~CascadeEyeDetector() = default;

bool CascadeEyeDetector::load()
{
    if (m_tried)
        return m_faces && m_eyes;
    m_tried = true;
    for (const QString& dir : cascadeFolders(m_dir)) {
        const QString face = dir + QLatin1Char('/') + QLatin1String(kFaceCascade);
        const QString eye = dir + QLatin1Char('/') + QLatin1String(kEyeCascade);
        if (!QFileInfo(face).isFile() || !QFileInfo(eye).isFile())
            continue;
        auto faces = std::make_unique<cv::CascadeClassifier>();
        auto eyes = std::make_unique<cv::CascadeClassifier>();
        try {
            if (!faces->load(QFile::encodeName(face).toStdString())
                || !eyes->load(QFile::encodeName(eye).toStdString()))
                continue;
        } catch (const cv::Exception&) {
            continue;
        }
        m_faces = std::move(faces);
        m_eyes = std::move(eyes);
        return true;
    }
    qCWarning(lcRedEye, "red-eye removal is off: the face and eye cascade files were not found");
    return false;
}

bool CascadeEyeDetector::isAvailable()
{
    const std::lock_guard lock(m_mutex);
    return load();
}

std::vector<QRect> CascadeEyeDetector::findEyes(const QImage& picture, int orientation)
{
    const std::lock_guard lock(m_mutex);
    if (picture.isNull() || !load())
        return {};
    const double scale = std::min(1.0, double(kDetectionSide) / std::max(picture.width(), picture.height()));
    const QSize small(std::max(1, int(std::lround(picture.width() * scale))),
                      std::max(1, int(std::lround(picture.height() * scale))));
    const QImage grey = picture.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    const QTransform toUpright = ImageOrientation::uprightTransform(orientation, small);
    const QImage upright = grey.transformed(toUpright);
    if (upright.isNull())
        return {};
    const cv::Mat view(upright.height(), upright.width(), CV_8UC1, const_cast<uchar*>(upright.constBits()),
                       size_t(upright.bytesPerLine()));
    cv::Mat equalised;
    std::vector<QRect> eyes;
    try {
        cv::equalizeHist(view, equalised);
        const int minFace = std::max(24, std::min(view.cols, view.rows) / 12);
        std::vector<cv::Rect> faces;
        m_faces->detectMultiScale(equalised, faces, 1.1, 5, 0, cv::Size(minFace, minFace));
        const QTransform back = toUpright.inverted() * QTransform::fromScale(1.0 / scale, 1.0 / scale);
        for (const cv::Rect& f : faces) {
            // Eyes sit in the upper part of a face.
            const cv::Rect upper(f.x, f.y, f.width, f.height * 6 / 10);
            std::vector<cv::Rect> found;
            const int minEye = std::max(6, f.width / 10);
            m_eyes->detectMultiScale(equalised(upper), found, 1.1, 3, 0, cv::Size(minEye, minEye),
                                     cv::Size(f.width / 2, f.width / 2));
            for (const cv::Rect& e : found) {
                const QRectF box(upper.x + e.x, upper.y + e.y, e.width, e.height);
                const QRect mapped = back.mapRect(box).toAlignedRect().intersected(picture.rect());
                if (!mapped.isEmpty())
                    eyes.push_back(mapped);
            }
        }
    } catch (const cv::Exception& e) {
        qCWarning(lcRedEye, "face detection failed: %s", e.what());
        return {};
    }
    return eyes;
}

} // namespace platform
