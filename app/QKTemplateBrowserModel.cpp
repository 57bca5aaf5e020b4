/*
 * Serves template names and thumbnails for the rows of a browser list. A view asking for a picture
 * gets the cached one or nothing; in the second case a pool thread decodes it and a queued call
 * brings it back to the main thread, which caches it and announces the rows for repainting. The
 * cache and the set of pending keys are touched on the main thread only. Requests are tied to
 * keys, not rows, so the list may change while a decode runs.
 */
#include "app/QKTemplateBrowserModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"

namespace {

constexpr std::int32_t kTemplateThumbnailType = 5;

QImage scaledThumbnail(const QImage& image)
{
    // Shrinks only: 1024 by 512 becomes 256 by 128, while a picture already within the limit is
    // returned as it is.
    if (image.isNull())
        return image;
    const int side = QKTemplateBrowserModel::kThumbnailSide;
    if (image.width() <= side && image.height() <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QKTemplateBrowserModel::QKTemplateBrowserModel(QObject* parent) : QAbstractListModel(parent)
{
    // Cost is in kilobytes: about 64 MB of thumbnails.
    m_cache.setMaxCost(64 * 1024);
}

QKTemplateBrowserModel::~QKTemplateBrowserModel() = default;

void QKTemplateBrowserModel::setTemplateIndexes(const QList<qint64>& indexes)
{
    // Cache and pending decodes survive the reset, so templates shown again after a filter change
    // need no new decode.
    beginResetModel();
    m_indexes = indexes;
    endResetModel();
}

int QKTemplateBrowserModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_indexes.size());
}

Qt::ItemFlags QKTemplateBrowserModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (index.isValid() && m_drag.dragsRows())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QMimeData* QKTemplateBrowserModel::mimeData(const QModelIndexList& indexes) const
{
    return m_drag.write(indexes, this);
}

std::shared_ptr<QKTemplate> QKTemplateBrowserModel::templateAt(int row) const
{
    if (!m_mgr || row < 0 || row >= m_indexes.size())
        return nullptr;
    return std::dynamic_pointer_cast<QKTemplate>(m_mgr->getTemplateByIndex(m_indexes.at(row)));
}

QString QKTemplateBrowserModel::cacheKey(const QKTemplate& templ)
{
    // Both parts count: a template given another thumbnail or identify gets a new key and cannot
    // show its old picture.
    return templ.resourceIdentify() + QLatin1Char('\n') + templ.thumbnailID();
}

QVariant QKTemplateBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return {};
    const std::shared_ptr<QKTemplate> templ = templateAt(index.row());
    if (!templ)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return templ->resourceName();
    case Qt::DecorationRole: {
        const QImage image = thumbnailAt(index.row());
        return image.isNull() ? QVariant() : QVariant(image);
    }
    default:
        return {};
    }
}

QImage QKTemplateBrowserModel::thumbnailAt(int row) const
{
    const std::shared_ptr<QKTemplate> templ = templateAt(row);
    if (!templ)
        return {};
    const QString key = cacheKey(*templ);
    if (const QImage* cached = m_cache.object(key))
        return *cached;
    // The caller gets no picture now; thumbnailArrived emits dataChanged later, and the repaint
    // then finds the cache filled.
    requestThumbnail(templ, key);
    return {};
}

void QKTemplateBrowserModel::requestThumbnail(const std::shared_ptr<QKTemplate>& templ, const QString& key) const
{
    if (m_pending.contains(key))
        return;
    // Marked before the job starts, because repeated paints ask again while the decode is still
    // running.
    m_pending.insert(key);
    // The worker gets a copy of the string and never touches the template itself.
    const QString thumbnailID = templ->thumbnailID();
    QPointer<QKTemplateBrowserModel> self(const_cast<QKTemplateBrowserModel*>(this));
    QThreadPool::globalInstance()->start([self, key, thumbnailID] {
        // The shared image store is main-thread only; each worker reads the
        // store files through a store object of its own.
        thread_local QKResourceFlyWeight store;
        const QImage image = scaledThumbnail(store.getFlyWeight_resourceType(thumbnailID, kTemplateThumbnailType));
        // Aimed at the application object, since the model may be gone by then; the guarded
        // pointer is tested on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, image] {
                if (self)
                    self->thumbnailArrived(key, image);
            },
            Qt::QueuedConnection);
    });
}

void QKTemplateBrowserModel::thumbnailArrived(const QString& key, const QImage& decoded)
{
    m_pending.remove(key);
    QImage image = decoded;
    QList<int> rows;
    for (int row = 0; row < m_indexes.size(); ++row) {
        const std::shared_ptr<QKTemplate> templ = templateAt(row);
        if (!templ || cacheKey(*templ) != key)
            continue;
        // The store had no picture at all, not even the default preview: the
        // template draws itself, which only the main thread may do.
        if (image.isNull())
            image = scaledThumbnail(templ->imageRepresentation());
        rows.append(row);
    }
    // No dataChanged here: a repaint would request the same failing decode again, without end.
    if (image.isNull())
        return;
    // The cache owns the new image. The cost is at least 1, so that tiny pictures count too.
    m_cache.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    for (int row : rows)
        emit dataChanged(index(row), index(row), {Qt::DecorationRole});
}

void QKTemplateBrowserModel::waitForThumbnails()
{
    QElapsedTimer timer;
    timer.start();
    // Waiting for the pool is not enough: finished pictures arrive as queued calls, which only
    // processEvents delivers. After 30 seconds it gives up, even with decodes outstanding.
    while (!m_pending.isEmpty() && timer.elapsed() < 30000) {
        QThreadPool::globalInstance()->waitForDone(50);
        QCoreApplication::processEvents();
    }
}
