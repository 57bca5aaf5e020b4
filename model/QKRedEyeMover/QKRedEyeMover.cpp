#include "model/QKRedEyeMover/QKRedEyeMover.h"

#include <mutex>

#include "platform/image/EyeDetectorLoader.h"
#include "platform/image/ImageOrientation.h"
#include "platform/image/RedEyeCorrection.h"

namespace {

std::mutex& detectorMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<platform::EyeDetector>& installedDetector()
{
    static std::shared_ptr<platform::EyeDetector> d;
    return d;
}

std::shared_ptr<platform::EyeDetector> currentDetector()
{
    const std::lock_guard lock(detectorMutex());
    std::shared_ptr<platform::EyeDetector>& d = installedDetector();
    if (!d)
        d = platform::makeCascadeEyeDetector();
    return d;
}

} // namespace

QKRedEyeMover::QKRedEyeMover(const QImage& image, const QString& path) : _inputImage(image), imagePath(path) {}

QKRedEyeMover::QKRedEyeMover(const QImage& image, int orientation)
    : _inputImage(image), _orientation(orientation >= 1 && orientation <= 8 ? orientation : 1)
{
}

std::shared_ptr<QKRedEyeMover> QKRedEyeMover::initWithCIImage_andPath(const QImage& image, const QString& path)
{
    return std::make_shared<QKRedEyeMover>(image, path);
}

void QKRedEyeMover::setEyeDetector(std::shared_ptr<platform::EyeDetector> detector)
{
    const std::lock_guard lock(detectorMutex());
    installedDetector() = std::move(detector);
}

bool QKRedEyeMover::isAvailable()
{
    return currentDetector()->isAvailable();
}

int QKRedEyeMover::imageDirection() const
{
    if (_orientation != 0)
        return _orientation;
    if (imagePath.isEmpty())
        return 1;
    const int orientation = platform::ImageOrientation::fromFile(imagePath);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

std::optional<QImage> QKRedEyeMover::autoAdjustment(const Options& options) const
{
    if (_inputImage.isNull() || !options.redEye || !options.redEye->boolValue())
        return std::nullopt;
    std::vector<QRect> eyes;
    {
        // Slots render in parallel; the detector loads itself lazily and its
        // classifiers are not made to be shared between threads.
        static std::mutex detecting;
        const std::lock_guard lock(detecting);
        eyes = currentDetector()->findEyes(_inputImage, options.orientation);
    }
    if (eyes.empty())
        return std::nullopt;
    // Shares the input's pixels until the first write, which copies them: the
    // input stays as it was.
    QImage corrected = _inputImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bool any = false;
    for (const QRect& eye : eyes)
        any = platform::RedEyeCorrection::correct(corrected, eye) || any;
    if (!any)
        return std::nullopt;
    return corrected;
}

QImage QKRedEyeMover::outputImage() const
{
    Options options{QKBoolValue::initWithBoolen(true), imageDirection()};
    if (std::optional<QImage> out = autoAdjustment(options))
        return *out;
    // A known orientation is the right one: a second search would only
    // double the time spent on a picture without faces.
    if (_orientation != 0)
        return _inputImage;
    options.orientation = 4;
    if (std::optional<QImage> out = autoAdjustment(options))
        return *out;
    return _inputImage;
}
