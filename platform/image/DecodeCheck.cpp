#include "platform/image/DecodeCheck.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "platform/image/ImageDecode.h"

namespace platform {

namespace {

// The side of the probe picture: enough to make the decoder walk the data.
constexpr int kProbeSide = 64;

} // namespace

bool isDecodableImage(const QString& path, QString* reason, DecodeUse use)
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
    const EncodedPicture picture{path, {}};
    // What a decoder of the whole picture makes, which may be more than the
    // picture's own size (a GIF's screen).
    const QSize whole = size.isValid() ? ImageDecode::wholeSize(picture).expandedTo(size) : size;
    const double pixels = whole.isValid() ? double(whole.width()) * double(whole.height()) : 0;
    if (pixels > kMaxDecodablePixels) {
        if (reason)
            *reason = QStringLiteral("The picture is %1 x %2 pixels; at most %3 million pixels can be used.")
                          .arg(whole.width())
                          .arg(whole.height())
                          .arg(qRound(kMaxDecodablePixels / 1e6));
        return false;
    }
    if (pixels > kMaxWholeReadPixels && (use == DecodeUse::Whole || ImageDecode::readsWhole(picture))) {
        if (reason)
            *reason = QStringLiteral("The picture is %1 x %2 pixels and is read whole; at most %3 million pixels "
                                     "can be used in such a picture.")
                          .arg(whole.width())
                          .arg(whole.height())
                          .arg(qRound(kMaxWholeReadPixels / 1e6));
        return false;
    }
    const QSize probe = size.isValid() && !size.isEmpty()
        ? size.scaled(kProbeSide, kProbeSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
        : QSize(kProbeSide, kProbeSide);
    // Upright or not makes no difference to whether the data decodes.
    if (!ImageDecode::read(picture, probe).isNull())
        return true;
    if (reason)
        *reason = QStringLiteral("The picture's data cannot be decoded.");
    return false;
}

} // namespace platform
