#include "app/QKiPhoto/QKMatterBrowserModel.h"

#include <QFileInfo>

#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/image/ImageDecode.h"

namespace {

constexpr int kCachedThumbnails = 2000;
constexpr int kThumbnailSide = 256;

QImage fitted(const QImage& image, int side)
{
    if (image.isNull() || (image.width() <= side && image.height() <= side))
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QKMatterBrowserModel::QKMatterBrowserModel(QObject* parent) : QKCatalogueBrowserModel(parent)
{
    setDragTypes({QString::fromLatin1(QKMatterDragType), QString::fromLatin1(QKMatterIphotoDragType)});
    setThumbnailSide(kThumbnailSide);
    setCachedThumbnails(kCachedThumbnails);
}

QImage QKMatterBrowserModel::decodeFileThumbnail(const QString& path, int side)
{
    // Read at the thumbnail's size: a big JPEG through its DCT scaling, a big
    // PNG row by row, so that neither the time nor the memory of the whole
    // picture is spent (and one beyond the decoder's limit still shows).
    const platform::EncodedPicture picture{path, {}};
    const QSize full = platform::ImageDecode::uprightSize(picture);
    if (!full.isValid())
        return {};
    const QSize wanted = full.width() > side || full.height() > side
        ? full.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
        : QSize();
    return fitted(platform::ImageDecode::read(picture, wanted), side);
}

void QKMatterBrowserModel::setDataSource(Count count, ItemAt itemAt)
{
    m_matterAt = std::move(itemAt);
    setCount(std::move(count));
}

QKMatterBrowserModel::RowSource QKMatterBrowserModel::rowSourceAt(qint64 row) const
{
    if (!m_matterAt)
        return {};
    const Item item = m_matterAt(row);
    RowSource source;
    source.exists = true;
    source.identify = item.key;
    source.title = item.title;
    source.decode = [item](int side) {
        const bool fromFile =
            !item.filePath.isEmpty() && (item.storeIdentify.isEmpty() || QFileInfo::exists(item.filePath));
        return fromFile ? decodeFileThumbnail(item.filePath, side)
                        : decodeStoreThumbnail(item.storeIdentify, 0, side);
    };
    return source;
}
