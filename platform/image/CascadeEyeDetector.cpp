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

// Turns a picture stored with an EXIF orientation upright, as
// ImageOrientation::uprightTransform maps it.
cv::Mat uprightMat(const cv::Mat& stored, int orientation)
{
    cv::Mat out;
    switch (orientation) {
    case 2: cv::flip(stored, out, 1); return out;
    case 3: cv::rotate(stored, out, cv::ROTATE_180); return out;
    case 4: cv::flip(stored, out, 0); return out;
    case 5: cv::transpose(stored, out); return out;
    case 6: cv::rotate(stored, out, cv::ROTATE_90_CLOCKWISE); return out;
    case 7: cv::transpose(stored, out); cv::rotate(out, out, cv::ROTATE_180); return out;
    case 8: cv::rotate(stored, out, cv::ROTATE_90_COUNTERCLOCKWISE); return out;
    default: return stored;
    }
}

// A grey copy of a 32-bit picture at size, turned upright and equalised for
// the cascades.
cv::Mat uprightGrey(const cv::Mat& bgra, cv::Size size, int orientation)
{
    // Grey first: the scaling then has a quarter of the bytes to average.
    cv::Mat grey;
    cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
    cv::Mat resized;
    if (size == grey.size())
        resized = grey;
    else
        cv::resize(grey, resized, size, 0, 0, size.area() < grey.size().area() ? cv::INTER_AREA : cv::INTER_LINEAR);
    return uprightMat(resized, orientation);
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
    // Read in place when the pixels are already 32-bit; the cascades only
    // need the grey level, which premultiplication does not change where
    // the photo is opaque.
    QImage pixels = picture;
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32
        && pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const cv::Mat full(pixels.height(), pixels.width(), CV_8UC4, const_cast<uchar*>(pixels.constBits()),
                       size_t(pixels.bytesPerLine()));

    // Faces are searched on a copy no larger than the smallest face sought
    // needs; a larger one would only cost time.
    const int shortSide = std::min(pixels.width(), pixels.height());
    const double scale = std::min(1.0, double(kFaceSearchShortSide) / shortSide);
    std::vector<QRect> eyes;
    try {
        const cv::Size small(std::max(1, int(std::lround(pixels.width() * scale))),
                             std::max(1, int(std::lround(pixels.height() * scale))));
        const QTransform toUpright = ImageOrientation::uprightTransform(orientation, QSize(small.width, small.height));
        const cv::Mat faceSearch = uprightGrey(full, small, orientation);
        // The cascade's boxes scatter around a face's size: the search goes a
        // quarter below the smallest size sought.
        const int minFace = std::max(kSmallestWindow, int(std::lround(std::min(faceSearch.cols, faceSearch.rows) * 0.75
                                                                       / double(kSmallestFaceDivisor))));
        std::vector<cv::Rect> faces;
        m_faces->detectMultiScale(faceSearch, faces, 1.1, 5, 0, cv::Size(minFace, minFace));
        const QTransform toStored = toUpright.inverted() * QTransform::fromScale(1.0 / scale, 1.0 / scale);
        for (const cv::Rect& f : faces) {
            // Eyes sit in the upper part of a face. They are searched on the
            // full picture's pixels there, brought to a fixed face width, so
            // that the eyes of a small face are not a few pixels wide.
            const QRectF upper(f.x, f.y, f.width, f.height * 0.6);
            const QRect stored = toStored.mapRect(upper).toAlignedRect().intersected(pixels.rect());
            if (stored.isEmpty())
                continue;
            const double faceWidth = f.width / scale;
            const double zoom = kEyeSearchFaceWidth / faceWidth;
            const cv::Size zoomed(std::max(1, int(std::lround(stored.width() * zoom))),
                                  std::max(1, int(std::lround(stored.height() * zoom))));
            const QTransform cropUpright =
                ImageOrientation::uprightTransform(orientation, QSize(zoomed.width, zoomed.height));
            const cv::Mat region = full(cv::Rect(stored.x(), stored.y(), stored.width(), stored.height()));
            const cv::Mat eyeSearch = uprightGrey(region, zoomed, orientation);
            std::vector<cv::Rect> found;
            const int minEye = kEyeSearchFaceWidth / 10;
            const int maxEye = kEyeSearchFaceWidth * 2 / 5;
            m_eyes->detectMultiScale(eyeSearch, found, 1.1, 3, 0, cv::Size(minEye, minEye), cv::Size(maxEye, maxEye));
            const QTransform back = cropUpright.inverted() * QTransform::fromScale(1.0 / zoom, 1.0 / zoom)
                * QTransform::fromTranslate(stored.x(), stored.y());
            for (const cv::Rect& e : found) {
                const QRect mapped =
                    back.mapRect(QRectF(e.x, e.y, e.width, e.height)).toAlignedRect().intersected(pixels.rect());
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
