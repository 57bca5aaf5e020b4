#include "app/QKiPhoto/QKMatterBrowserModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QMimeData>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

#include "model/QKResourceFlyWeight.h"
#include "model/vocabulary/QKPasteboardTypes.h"

namespace {

constexpr int kCachedThumbnails = 2000;

QImage fitted(const QImage& image, int side)
{
    if (image.isNull() || (image.width() <= side && image.height() <= side))
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The store object of the main thread is not for jobs: each job reads
// through one of its own.
QImage decodeStoreThumbnail(const QString& identify, int side)
{
    QKResourceFlyWeight store;
    return fitted(store.getFlyWeight_resourceType(identify, 0), side);
}

} // namespace

QKMatterBrowserModel::QKMatterBrowserModel(QObject* parent)
    : QAbstractListModel(parent), m_cache(kCachedThumbnails), m_alive(std::make_shared<QKMatterBrowserModel*>(this))
{
}

QKMatterBrowserModel::~QKMatterBrowserModel()
{
    *m_alive = nullptr;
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
    m_count = std::move(count);
    m_itemAt = std::move(itemAt);
    reloadData();
}

void QKMatterBrowserModel::reloadData()
{
    beginResetModel();
    m_rows = m_count ? std::max<qint64>(0, m_count()) : 0;
    endResetModel();
}

int QKMatterBrowserModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(std::min<qint64>(m_rows, std::numeric_limits<int>::max()));
}

Qt::ItemFlags QKMatterBrowserModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions QKMatterBrowserModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

QStringList QKMatterBrowserModel::mimeTypes() const
{
    return {QString::fromLatin1(QKMatterDragType), QString::fromLatin1(QKMatterIphotoDragType)};
}

QMimeData* QKMatterBrowserModel::mimeData(const QModelIndexList& indexes) const
{
    if (!m_dragWriter)
        return nullptr;
    QList<qint64> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == this && !rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return m_dragWriter(rows);
}

QVariant QKMatterBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || !m_itemAt)
        return {};
    switch (role) {
    case KeyRole:
        return m_itemAt(index.row()).key;
    case Qt::ToolTipRole:
        return m_itemAt(index.row()).title;
    case Qt::DecorationRole: {
        const QImage image = thumbnailAt(index.row());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    default:
        return {};
    }
}

QImage QKMatterBrowserModel::thumbnailAt(int row) const
{
    if (row < 0 || row >= m_rows || !m_itemAt)
        return {};
    const Item item = m_itemAt(row);
    if (item.key.isEmpty())
        return {};
    if (const QImage* cached = m_cache.object(item.key))
        return *cached;
    requestThumbnail(item);
    return {};
}

void QKMatterBrowserModel::requestThumbnail(const Item& item) const
{
    if (m_pending.contains(item.key))
        return;
    m_pending.insert(item.key);
    const std::shared_ptr<QKMatterBrowserModel*> alive = m_alive;
    const int side = m_thumbnailSide;
    (void)QtConcurrent::run([alive, item, side] {
        const bool fromFile = !item.filePath.isEmpty() && (item.storeIdentify.isEmpty() || QFileInfo::exists(item.filePath));
        const QImage image = fromFile ? decodeFileThumbnail(item.filePath, side)
                                      : decodeStoreThumbnail(item.storeIdentify, side);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, key = item.key, image] {
                if (QKMatterBrowserModel* model = *alive)
                    model->thumbnailArrived(key, image);
            },
            Qt::QueuedConnection);
    });
}

void QKMatterBrowserModel::thumbnailArrived(const QString& key, const QImage& image)
{
    m_pending.remove(key);
    // Undecodable pictures are cached empty, so they are not read again on
    // every repaint.
    m_cache.insert(key, new QImage(image));
    // Finding the rows of one key would cost a look-up per row; the view
    // repaints only the cells it shows.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
}

void QKMatterBrowserModel::waitForThumbnails()
{
    while (!m_pending.isEmpty()) {
        QThreadPool::globalInstance()->waitForDone(50);
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QCoreApplication::processEvents();
    }
}
