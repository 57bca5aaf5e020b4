#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "app/QKBrowserDragSource.h"

class QKResource;

// The items of a panel's image browser: the panel answers the count, the
// library item at each position and, for a drag, the data of the dragged
// positions. Thumbnails are decoded off the main thread on first request and
// cached by identify; until one arrives the cell stays empty, and a picture
// that cannot be decoded stays empty.
//
// What differs between the panels (drag types, drop targets, titles under the
// cells, thumbnail size) is set by the panel's own model class; a browser
// whose items are not catalogue items answers `rowSourceAt` itself.
//
// Main thread only; decoding jobs hand their result back to the main thread.
class QKCatalogueBrowserModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Count = std::function<qint64()>;
    using ItemAt = std::function<std::shared_ptr<QKResource>(qint64)>;
    using WriteItems = QKBrowserDragSource::WriteItems;

    // The identify of the row's item (its thumbnail's cache key).
    static constexpr int IdentifyRole = Qt::UserRole;

    explicit QKCatalogueBrowserModel(QObject* parent = nullptr);
    ~QKCatalogueBrowserModel() override;

    void setDataSource(Count count, ItemAt itemAt);
    void setWriteItems(WriteItems writeItems) { m_drag.setWriteItems(std::move(writeItems)); }
    // The pasteboard types a drag carries; with none, rows are dragged as
    // any item model's rows.
    void setDragTypes(QStringList types) { m_dragTypes = std::move(types); }
    // Whether a row answers its title as its text, besides its tool tip.
    void setShowsTitles(bool shows) { m_showsTitles = shows; }
    // Whether the browser and its rows take drops.
    void setAcceptsDrops(bool accepts) { m_acceptsDrops = accepts; }
    // The longest side of a decoded thumbnail, in pixels.
    void setThumbnailSide(int side) { m_thumbnailSide = side; }
    // How many thumbnails the cache holds.
    void setCachedThumbnails(int count) { m_cache.setMaxCost(count); }
    // The data source changed: every row is asked again.
    void reloadData();
    // Drops the cached thumbnail of an identify (a removed user item).
    void forgetThumbnail(const QString& identify);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // The cached thumbnail at `row`; null while decoding (which this starts).
    QImage thumbnailAt(int row) const;
    // Blocks until every decode asked for so far has arrived (tests, grabs).
    void waitForThumbnails();
    // Decodes still running (tests wait for them).
    int pendingThumbnails() const { return int(m_pending.size()); }

    // A catalogue picture from the image store, at most `side` pixels on its
    // longest side.
    static QImage decodeStoreThumbnail(const QString& identify, std::int32_t type, int side);

protected:
    // What a row shows and how its thumbnail is made.
    struct RowSource {
        // False when the position has no item: the row answers nothing.
        bool exists = false;
        // The cache key; empty: no thumbnail.
        QString identify;
        QString title;
        // Runs on a worker thread with the thumbnail side.
        std::function<QImage(int side)> decode;
    };
    // The default reads the catalogue item of the data source.
    virtual RowSource rowSourceAt(qint64 row) const;
    // For a subclass that answers its own rows.
    void setCount(Count count);

private:
    void requestThumbnail(const RowSource& source, int row) const;
    void thumbnailArrived(const QString& identify, const QImage& image);
    struct DecodeQueue;

    Count m_count;
    ItemAt m_itemAt;
    QKBrowserDragSource m_drag;
    QStringList m_dragTypes;
    bool m_showsTitles = false;
    bool m_acceptsDrops = false;
    qint64 m_rows = 0;
    int m_thumbnailSide = 96;
    mutable QCache<QString, QImage> m_cache;
    // Identifies being decoded, with the rows that asked for them meanwhile:
    // only those are told when the picture arrives.
    mutable QHash<QString, QList<int>> m_pending;
    // Decodes not yet begun, newest first out: the rows on screen now come
    // before those scrolled past.
    std::shared_ptr<DecodeQueue> m_queue;
    // Shared with the decoding jobs: a job whose model has gone drops its result.
    std::shared_ptr<QKCatalogueBrowserModel*> m_alive;
};
