#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QKResource;

// The items of an element panel's image browser: the panel answers the count,
// the library item at each position and, for a drag, the data of the dragged
// positions. Thumbnails are decoded off the main thread on first request and
// cached by identify; until one arrives the cell stays empty.
//
// Main thread only; decoding jobs hand their result back to the main thread.
class QKElementBrowserModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Count = std::function<qint64()>;
    using ItemAt = std::function<std::shared_ptr<QKResource>(qint64)>;
    // The drag data of the dragged positions (ascending); null refuses the drag.
    using WriteItems = std::function<QMimeData*(const QList<qint64>& positions)>;

    // The identify of the row's item.
    static constexpr int IdentifyRole = Qt::UserRole;

    explicit QKElementBrowserModel(QObject* parent = nullptr);
    ~QKElementBrowserModel() override;

    void setDataSource(Count count, ItemAt itemAt);
    void setWriteItems(WriteItems writeItems) { m_writeItems = std::move(writeItems); }
    // The longest side of a decoded thumbnail, in pixels.
    void setThumbnailSide(int side) { m_thumbnailSide = side; }
    // The data source changed: every row is asked again.
    void reloadData();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // Decodes still running (tests wait for them).
    int pendingThumbnails() const { return int(m_pending.size()); }

private:
    void requestThumbnail(const QString& identify, std::int32_t type) const;
    void thumbnailArrived(const QString& identify, const QImage& image);

    Count m_count;
    ItemAt m_itemAt;
    WriteItems m_writeItems;
    qint64 m_rows = 0;
    int m_thumbnailSide = 96;
    mutable QCache<QString, QImage> m_cache;
    mutable QSet<QString> m_pending;
    // Shared with the decoding jobs: a job whose model has gone drops its result.
    std::shared_ptr<QKElementBrowserModel*> m_alive;
};
