#pragma once

#include "app/QKCatalogueBrowserModel.h"

// The photo browser's items. The panel is the data source: it answers the
// count and, for each position, where the picture comes from: a file (a
// photo-library photo, or the user's copy of a catalogue photo) or the
// catalogue's image store. Files are decoded through scaled decoding.
//
// Drags: the model asks the panel to write the dragged positions into a drag
// pasteboard and hands over what it wrote.
class QKMatterBrowserModel : public QKCatalogueBrowserModel {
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
    using ItemAt = std::function<Item(qint64)>;
    using DragWriter = WriteItems;

    static constexpr int KeyRole = IdentifyRole;

    explicit QKMatterBrowserModel(QObject* parent = nullptr);

    void setDataSource(Count count, ItemAt itemAt);
    void setDragWriter(DragWriter writer) { setWriteItems(std::move(writer)); }

    // Decodes a picture file to at most `side` pixels on its longest side,
    // oriented; null when the file is missing or not a readable picture.
    static QImage decodeFileThumbnail(const QString& path, int side);

protected:
    RowSource rowSourceAt(qint64 row) const override;

private:
    ItemAt m_matterAt;
};
