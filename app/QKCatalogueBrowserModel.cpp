/*
 * Turns a panel's count and item callbacks into list rows whose thumbnails fill in asynchronously.
 * A decoration request goes through thumbnailAt, which answers from the cache or queues a decode
 * for the global thread pool. The worker posts the image back to the main thread, where
 * thumbnailArrived caches it and emits dataChanged, so that the view asks again and now hits the
 * cache. Cache and pending table stay on the main thread; workers share only the locked job queue
 * and carry the alive pointer along without reading it.
 */
#include "app/QKCatalogueBrowserModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QThreadPool>

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"

namespace {

constexpr int kCachedThumbnails = 1000;

} // namespace

struct QKCatalogueBrowserModel::DecodeQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> jobs;
};

QKCatalogueBrowserModel::QKCatalogueBrowserModel(QObject* parent)
    : QAbstractListModel(parent), m_cache(kCachedThumbnails), m_queue(std::make_shared<DecodeQueue>()),
      m_alive(std::make_shared<QKCatalogueBrowserModel*>(this))
{
}

// Jobs may outlive the model, so the shared pointer is cleared rather than the jobs cancelled: a
// decode still runs, but its posted result finds null and is dropped.
QKCatalogueBrowserModel::~QKCatalogueBrowserModel()
{
    *m_alive = nullptr;
}

QImage QKCatalogueBrowserModel::decodeStoreThumbnail(const QString& identify, std::int32_t type, int side)
{
    // The shared image store belongs to the main thread: a job reads through
    // a store object of its own.
    QKResourceFlyWeight store;
    const QImage image = store.getFlyWeight_resourceType(identify, type);
    // Pictures are only ever scaled down: with a side of 96, 400x200 becomes 96x48 while 80x60 is
    // returned as it is.
    if (image.isNull() || (image.width() <= side && image.height() <= side))
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void QKCatalogueBrowserModel::setDataSource(Count count, ItemAt itemAt)
{
    // Stored before setCount, which resets the model: views that ask for rows during the reset
    // must already reach the new items.
    m_itemAt = std::move(itemAt);
    setCount(std::move(count));
}

void QKCatalogueBrowserModel::setCount(Count count)
{
    m_count = std::move(count);
    reloadData();
}

void QKCatalogueBrowserModel::reloadData()
{
    beginResetModel();
    // The count is a snapshot taken here, with a negative answer read as 0; a source that grows or
    // shrinks shows only after the next reload.
    m_rows = m_count ? std::max<qint64>(0, m_count()) : 0;
    endResetModel();
}

void QKCatalogueBrowserModel::forgetThumbnail(const QString& identify)
{
    m_cache.remove(identify);
}

int QKCatalogueBrowserModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so only the invalid root index has a count.
    if (parent.isValid())
        return 0;
    return int(std::min<qint64>(m_rows, std::numeric_limits<int>::max()));
}

QKCatalogueBrowserModel::RowSource QKCatalogueBrowserModel::rowSourceAt(qint64 row) const
{
    const std::shared_ptr<QKResource> item = m_itemAt ? m_itemAt(row) : nullptr;
    if (!item)
        return {};
    const std::int32_t type = item->resourceType();
    RowSource source;
    source.exists = true;
    source.identify = item->imageUID();
    source.title = item->imageTitle();
    // The closure holds copies of the identify and type, not the item, so the worker thread never
    // touches the catalogue object.
    source.decode = [identify = source.identify, type](int side) { return decodeStoreThumbnail(identify, type, side); };
    return source;
}

QVariant QKCatalogueBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    switch (role) {
    case IdentifyRole:
    case Qt::ToolTipRole:
    case Qt::DisplayRole: {
        const RowSource source = rowSourceAt(index.row());
        if (!source.exists || (role == Qt::DisplayRole && !m_showsTitles))
            return {};
        return role == IdentifyRole ? source.identify : source.title;
    }
    case Qt::DecorationRole: {
        const QImage image = thumbnailAt(index.row());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    default:
        return {};
    }
}

QImage QKCatalogueBrowserModel::thumbnailAt(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    const RowSource source = rowSourceAt(row);
    if (!source.exists || source.identify.isEmpty())
        return {};
    // A cached null image is a hit too: a picture that failed to decode returns empty here without
    // a new request.
    if (const QImage* cached = m_cache.object(source.identify))
        return *cached;
    requestThumbnail(source, row);
    return {};
}

Qt::ItemFlags QKCatalogueBrowserModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space outside the rows, so drops there need the flag as
    // well.
    const Qt::ItemFlags dropFlag = m_acceptsDrops ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    if (!index.isValid())
        return dropFlag;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | dropFlag;
    if (m_drag.dragsRows())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QStringList QKCatalogueBrowserModel::mimeTypes() const
{
    return m_dragTypes.isEmpty() ? QAbstractListModel::mimeTypes() : m_dragTypes;
}

QMimeData* QKCatalogueBrowserModel::mimeData(const QModelIndexList& indexes) const
{
    if (m_dragTypes.isEmpty() && !m_drag.dragsRows())
        return QAbstractListModel::mimeData(indexes);
    return m_drag.write(indexes, this);
}

void QKCatalogueBrowserModel::requestThumbnail(const RowSource& source, int row) const
{
    if (source.identify.isEmpty() || !source.decode)
        return;
    // One decode serves every row with the same identify: if rows 3 and 8 both ask while it runs,
    // the list becomes 3, 8 and both are repainted on arrival.
    const auto pending = m_pending.find(source.identify);
    if (pending != m_pending.end()) {
        if (!pending->contains(row))
            pending->append(row);
        return;
    }
    m_pending.insert(source.identify, {row});
    const std::shared_ptr<QKCatalogueBrowserModel*> alive = m_alive;
    // Copied on the main thread, so the job does not read the model and a later size change does
    // not alter it.
    const int side = m_thumbnailSide;
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->jobs.push_back([alive, identify = source.identify, decode = source.decode, side] {
            const QImage image = decode(side);
            // The application outlives every model; the model may be gone.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, identify, image] {
                    if (QKCatalogueBrowserModel* model = *alive)
                        model->thumbnailArrived(identify, image);
                },
                Qt::QueuedConnection);
        });
    }
    // One worker turn per request; each takes the newest request left.
    QThreadPool::globalInstance()->start([queue = m_queue] {
        std::function<void()> job;
        {
            std::lock_guard lock(queue->mutex);
            if (queue->jobs.empty())
                return;
            // Taken from the back: with A, B and C waiting, the next free worker decodes C first.
            // The lock covers only this removal, so decodes run in parallel.
            job = std::move(queue->jobs.back());
            queue->jobs.pop_back();
        }
        job();
    });
}

void QKCatalogueBrowserModel::thumbnailArrived(const QString& identify, const QImage& image)
{
    // The entry leaves the table before any signal goes out; otherwise a repaint that asks again
    // would join a finished request and never get a decode.
    const QList<int> rows = m_pending.take(identify);
    // A picture that cannot be decoded is cached empty, so that it is not
    // decoded again at every repaint.
    m_cache.insert(identify, new QImage(image));
    // Only the rows that showed the identify while it was decoding need a
    // repaint (rows shown since asked again and were recorded); a row may
    // hold another item by now.
    for (const int row : rows) {
        // The model may have been reset to fewer rows since the request, so the row is checked
        // before its source is asked.
        if (row < rowCount() && rowSourceAt(row).identify == identify) {
            const QModelIndex at = index(row);
            emit dataChanged(at, at, {Qt::DecorationRole});
        }
    }
}

void QKCatalogueBrowserModel::waitForThumbnails()
{
    // An idle pool is not enough, since an identify leaves the pending table only in
    // thumbnailArrived. Each turn waits at most 50 ms for workers, then delivers their posted
    // results; requests made by repaints meanwhile are waited for too.
    while (!m_pending.isEmpty()) {
        QThreadPool::globalInstance()->waitForDone(50);
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QCoreApplication::processEvents();
    }
}
