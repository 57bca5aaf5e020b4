#include "app/QKiPhoto/QKMatterBrowserModel.h"

#include <QFileInfo>
#include <QImageReader>

#include "model/vocabulary/QKPasteboardTypes.h"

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
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > side || full.height() > side)) {
        // Scaled decoding: large JPEGs are read at a fraction of their size.
        // Orientation is applied after decoding, so the box is symmetric.
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatio));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return image;
    return fitted(image, side);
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
