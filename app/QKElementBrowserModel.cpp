/*
 * Serves catalogue items as list rows whose thumbnails are decoded on worker threads. The number
 * of rows is read at reload, while an item is fetched from the data source each time its data is
 * wanted. A decoration request is answered from the cache, or starts a decode and returns nothing
 * for now. The finished picture is posted to the main thread, cached by identifier and announced
 * as a change of its rows, which makes the view ask again.
 */
#include "app/QKElementBrowserModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <limits>

#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"
#include "model/vocabulary/QKPasteboardTypes.h"

namespace {

// Each picture costs one, so this is a number of pictures. Past it the least recently used ones
// are dropped and decoded again when next shown.
constexpr int kCachedThumbnails = 1000;

// The shared image store belongs to the main thread: a job reads through a
// store object of its own.
QImage decodeThumbnail(const QString& identify, std::int32_t type, int side)
{
    QKResourceFlyWeight store;
    const QImage image = store.getFlyWeight_resourceType(identify, type);
    // Pictures are only ever shrunk: with a side of 96, one of 400 by 300 becomes 96 by 72, and
    // one of 50 by 40 stays as it is.
    if (image.isNull() || (image.width() <= side && image.height() <= side))
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QKElementBrowserModel::QKElementBrowserModel(QObject* parent)
    : QAbstractListModel(parent), m_cache(kCachedThumbnails), m_alive(std::make_shared<QKElementBrowserModel*>(this))
{
}

// Jobs still running share this holder and look into it on the main thread, so a result that
// arrives after the model has gone finds null and is dropped.
QKElementBrowserModel::~QKElementBrowserModel()
{
    *m_alive = nullptr;
}

void QKElementBrowserModel::setDataSource(Count count, ItemAt itemAt)
{
    m_count = std::move(count);
    m_itemAt = std::move(itemAt);
    reloadData();
}

void QKElementBrowserModel::reloadData()
{
    // The count changes only inside the reset, so views drop their old indexes with it. Cached
    // thumbnails survive, since they are keyed by identifier and not by row.
    beginResetModel();
    m_rows = m_count ? std::max<qint64>(0, m_count()) : 0;
    endResetModel();
}

int QKElementBrowserModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(std::min<qint64>(m_rows, std::numeric_limits<int>::max()));
}

QVariant QKElementBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || !m_itemAt)
        return {};
    const std::shared_ptr<QKResource> item = m_itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case IdentifyRole:
        return item->imageUID();
    case Qt::ToolTipRole:
    case Qt::DisplayRole:
        return item->imageTitle();
    case Qt::DecorationRole: {
        const QString identify = item->imageUID();
        // An empty picture cached after a failed decode is returned here too, which stops further
        // requests for it.
        if (const QImage* cached = m_cache.object(identify))
            return *cached;
        requestThumbnail(identify, item->resourceType());
        return {};
    }
    default:
        return {};
    }
}

Qt::ItemFlags QKElementBrowserModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_writeItems)
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QStringList QKElementBrowserModel::mimeTypes() const
{
    return {QString::fromLatin1(QKFrameDragType), QString::fromLatin1(QKClipArtDragType)};
}

QMimeData* QKElementBrowserModel::mimeData(const QModelIndexList& indexes) const
{
    if (!m_writeItems || indexes.isEmpty())
        return nullptr;
    QList<qint64> positions;
    for (const QModelIndex& index : indexes)
        if (index.isValid())
            positions.append(index.row());
    // Indexes come in no promised order, so the writer gets rows ascending and once each: 5, 2, 5
    // becomes 2, 5.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return m_writeItems(positions);
}

// Runs at most one decode per identifier at a time, however often the view repaints before it
// finishes.
void QKElementBrowserModel::requestThumbnail(const QString& identify, std::int32_t type) const
{
    if (identify.isEmpty() || m_pending.contains(identify))
        return;
    m_pending.insert(identify);
    // The job takes copies of what it needs and never reaches through the model, which may be
    // destroyed meanwhile.
    const std::shared_ptr<QKElementBrowserModel*> alive = m_alive;
    const int side = m_thumbnailSide;
    (void)QtConcurrent::run([alive, identify, type, side] {
        const QImage image = decodeThumbnail(identify, type, side);
        // Posted to the application object, which does not depend on the model's lifetime; the
        // holder is checked once the call runs there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, identify, image] {
                if (QKElementBrowserModel* model = *alive)
                    model->thumbnailArrived(identify, image);
            },
            Qt::QueuedConnection);
    });
}

void QKElementBrowserModel::thumbnailArrived(const QString& identify, const QImage& image)
{
    m_pending.remove(identify);
    // A picture that cannot be decoded is cached empty, so that it is not
    // decoded again at every repaint.
    m_cache.insert(identify, new QImage(image));
    // Rows may have changed since the request, so they are searched by identifier, and to the end
    // because several may show the same picture.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex at = index(row);
        if (data(at, IdentifyRole).toString() == identify)
            emit dataChanged(at, at, {Qt::DecorationRole});
    }
}
