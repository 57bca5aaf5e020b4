#include "platform/image/DecodeCheck.h"

#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>

namespace platform {

namespace {

// The side of the probe picture: enough to make the decoder walk the data.
constexpr int kProbeSide = 64;

bool overAllocationLimit(const QSize& size)
{
    const int limitMB = QImageReader::allocationLimit();
    if (limitMB <= 0 || !size.isValid())
        return false;
    const double bytes = double(size.width()) * double(size.height()) * 4.0;
    return bytes > double(limitMB) * 1024.0 * 1024.0;
}

} // namespace

bool isDecodableImage(const QString& path, QString* reason)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (reason)
            *reason = QStringLiteral("The file does not exist.");
        return false;
    }
    if (info.size() == 0) {
        if (reason)
            *reason = QStringLiteral("The file is empty.");
        return false;
    }
    QImageReader reader(path);
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        if (reason)
            *reason = reader.errorString();
        return false;
    }
    const QSize size = reader.size();
    const bool scales = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (size.isValid() && !size.isEmpty() && scales)
        reader.setScaledSize(size.scaled(kProbeSide, kProbeSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    if (!reader.read().isNull())
        return true;
    if (!scales && overAllocationLimit(size))
        return true;
    if (reason)
        *reason = reader.errorString();
    return false;
}

} // namespace platform
