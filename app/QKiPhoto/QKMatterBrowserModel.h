#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QMimeData;

// The photo browser's items. The panel is the data source: it answers the
// count and, for each position, where the picture comes from: a file (a
// photo-library photo, or the user's copy of a catalogue photo) or the
// catalogue's image store. Thumbnails are decoded off the main thread on
// first request, files through scaled decoding, and cached by key; until one
// arrives the cell is empty. A picture that cannot be decoded stays empty.
//
// Drags: the model asks the panel to write the dragged positions into a drag
// pasteboard and hands over what it wrote.
//
// Main thread only; decoding jobs hand their results back to it.
class QKMatterBrowserModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Item {
        // The cache key: the identify of a catalogue photo, the path of a
        // photo-library photo.
        QString key;
        QString title;
        // A file to decode.
        QString filePath;
        // The catalogue identify to read from the image store when the file
        // is not there; empty for a photo-library photo.
        QString storeIdentify;
    };
    using Count = std::function<qint64()>;
    using ItemAt = std::function<Item(qint64)>;
    // Fills `data` with the drag of these positions (ascending); null when
    // nothing is dragged.
    using DragWriter = std::function<QMimeData*(const QList<qint64>& positions)>;

    static constexpr int KeyRole = Qt::UserRole;

    explicit QKMatterBrowserModel(QObject* parent = nullptr);
    ~QKMatterBrowserModel() override;

    void setDataSource(Count count, ItemAt itemAt);
    void setDragWriter(DragWriter writer) { m_dragWriter = std::move(writer); }
    // Longest side of a decoded thumbnail, in pixels.
    void setThumbnailSide(int side) { m_thumbnailSide = side; }
    // The data source changed.
    void reloadData();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // The cached thumbnail at `row`; null while decoding (which this starts).
    QImage thumbnailAt(int row) const;
    // Blocks until every decode asked for so far has arrived (tests, grabs).
    void waitForThumbnails();
    int pendingThumbnails() const { return int(m_pending.size()); }

    // Decodes a picture file to at most `side` pixels on its longest side,
    // oriented; null when the file is missing or not a readable picture.
    static QImage decodeFileThumbnail(const QString& path, int side);

private:
    void requestThumbnail(const Item& item) const;
    void thumbnailArrived(const QString& key, const QImage& image);

    Count m_count;
    ItemAt m_itemAt;
    DragWriter m_dragWriter;
    qint64 m_rows = 0;
    int m_thumbnailSide = 256;
    mutable QCache<QString, QImage> m_cache;
    mutable QSet<QString> m_pending;
    // Shared with the jobs: a job whose model has gone drops its result.
    std::shared_ptr<QKMatterBrowserModel*> m_alive;
};
