/*
 * Serves a list whose rows come from two callbacks and whose thumbnails are decoded on worker
 * threads. A decoration request is answered from the cache, or starts a job and returns nothing
 * for now. The finished image is queued back to the application's thread, where it is cached and
 * the rows showing it are signalled, so that the view asks again. Jobs work on copies and never
 * touch the model's members.
 */
#include "app/QKResourceBrowserModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"

#include <algorithm>
#include <limits>

namespace {

// The cache holds this many thumbnails of one browser.
constexpr int kCachedThumbnails = 2000;

// The shared image store is for the main thread only: a job reads through a
// store object of its own.
QImage decodeThumbnail(const QString& identify, std::int32_t type, int side)
{
    QKResourceFlyWeight store;
    const QImage image = store.getFlyWeight_resourceType(identify, type);
    if (image.isNull())
        return image;
    // Small pictures are kept at their own size; with a side of 80, one of 400 x 200 becomes 80 x
    // 40.
    if (image.width() <= side && image.height() <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QKResourceBrowserModel::QKResourceBrowserModel(QObject* parent)
    : QAbstractListModel(parent), m_cache(kCachedThumbnails), m_alive(std::make_shared<QKResourceBrowserModel*>(this))
{
}

// Running jobs share this box. Emptying it makes their late results fall away, and it needs no
// lock as long as the model dies on the thread that receives the results.
QKResourceBrowserModel::~QKResourceBrowserModel()
{
    *m_alive = nullptr;
}

void QKResourceBrowserModel::setDataSource(Count count, ItemAt itemAt)
{
    m_count = std::move(count);
    m_itemAt = std::move(itemAt);
    reloadData();
}

// The count is taken here and kept until the next call, so a change in the source stays unseen
// until this runs. A negative count becomes 0.
void QKResourceBrowserModel::reloadData()
{
    beginResetModel();
    m_rows = m_count ? std::max<qint64>(0, m_count()) : 0;
    endResetModel();
}

// Drops the cached image without signalling; a new decode starts when the view next asks for the
// picture.
void QKResourceBrowserModel::forgetThumbnail(const QString& identify)
{
    m_cache.remove(identify);
}

int QKResourceBrowserModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(std::min<qint64>(m_rows, std::numeric_limits<int>::max()));
}

Qt::ItemFlags QKResourceBrowserModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QVariant QKResourceBrowserModel::data(const QModelIndex& index, int role) const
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
        return item->imageTitle();
    case Qt::DecorationRole: {
        const QString identify = item->imageUID();
        if (const QImage* cached = m_cache.object(identify))
            return *cached;
        requestThumbnail(identify, item->resourceType());
        return {};
    }
    default:
        return {};
    }
}

void QKResourceBrowserModel::requestThumbnail(const QString& identify, std::int32_t type) const
{
    // A view asks again at each repaint, so without the pending set one visible cell could start
    // many jobs for the same picture.
    if (identify.isEmpty() || m_pending.contains(identify))
        return;
    m_pending.insert(identify);
    const std::shared_ptr<QKResourceBrowserModel*> alive = m_alive;
    // Copied to a local so that the job does not capture this, which may be deleted while it runs.
    const int side = m_thumbnailSide;
    (void)QtConcurrent::run([alive, identify, type, side] {
        const QImage image = decodeThumbnail(identify, type, side);
        // The application outlives every model; the model may be gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, identify, image] {
                if (QKResourceBrowserModel* model = *alive)
                    model->thumbnailArrived(identify, image);
            },
            Qt::QueuedConnection);
    });
}

void QKResourceBrowserModel::thumbnailArrived(const QString& identify, const QImage& image)
{
    m_pending.remove(identify);
    // A picture that cannot be decoded is cached as an empty image, so that
    // it is not decoded again on every repaint.
    m_cache.insert(identify, new QImage(image));
    // The job knows no row, as rows may have been reloaded meanwhile, and a picture may be in
    // several, so the search goes on after a match. The image is cached beforehand because a view
    // may call data during the signal.
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex at = this->index(row);
        if (data(at, IdentifyRole).toString() == identify)
            emit dataChanged(at, at, {Qt::DecorationRole});
    }
}
