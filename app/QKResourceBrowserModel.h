#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QKResource;

// The items of one image browser of a panel: the panel answers the count and
// the library item at each position (its data source), the model turns them
// into rows. Thumbnails are decoded off the main thread on first request and
// kept in a cache by identify; until one arrives the row shows an empty cell.
//
// Main thread only; decoding jobs hand their result back to the main thread.
class QKResourceBrowserModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Count = std::function<qint64()>;
    using ItemAt = std::function<std::shared_ptr<QKResource>(qint64)>;

    // The identify of the row's item (Qt::UserRole).
    static constexpr int IdentifyRole = Qt::UserRole;

    explicit QKResourceBrowserModel(QObject* parent = nullptr);
    ~QKResourceBrowserModel() override;

    void setDataSource(Count count, ItemAt itemAt);
    // The longest side of a decoded thumbnail, in pixels.
    void setThumbnailSide(int side) { m_thumbnailSide = side; }
    // The data source changed: every row is asked again.
    void reloadData();
    // Drops the cached thumbnail of an identify (a removed user item).
    void forgetThumbnail(const QString& identify);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Thumbnail decodes still running (tests wait for them).
    int pendingThumbnails() const { return m_pending.size(); }

private:
    void requestThumbnail(const QString& identify, std::int32_t type) const;
    void thumbnailArrived(const QString& identify, const QImage& image);

    Count m_count;
    ItemAt m_itemAt;
    qint64 m_rows = 0;
    int m_thumbnailSide = 80;
    mutable QCache<QString, QImage> m_cache;
    mutable QSet<QString> m_pending;
    // Shared with the decoding jobs: a job whose model has gone drops its result.
    std::shared_ptr<QKResourceBrowserModel*> m_alive;
};
