/*
 * Feeds the browser view from a list of device items and turns dragged rows into an index set on
 * the drag pasteboard. Items are replaced as a whole through setItems, while icons are made only
 * when the view asks for them and then kept per row.
 */
#include "app/QKDeviceViewCtrl/QKDeviceBrowserModel.h"

#include <QIcon>
#include <QMimeData>
#include <QPixmap>

#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"

void QKDeviceBrowserModel::setItems(QList<std::shared_ptr<QKDeviceItem>> items)
{
    beginResetModel();
    m_items = std::move(items);
    // Icons are keyed by row alone, so one left over would appear on whichever new item took its
    // row.
    m_icons.clear();
    endResetModel();
}

int QKDeviceBrowserModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant QKDeviceBrowserModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size() || !m_items[index.row()])
        return {};
    const QKDeviceItem& item = *m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return item.imageTitle();
    case Qt::DecorationRole: {
        // An icon, so that the view draws it at its icon size; a bare image
        // would be drawn at its own size.
        if (item.imageRepresentation().isNull())
            return {};
        // Converting an image to a pixmap on every repaint would be slow; the cache is mutable
        // because data() is const.
        auto cached = m_icons.constFind(index.row());
        if (cached == m_icons.constEnd())
            cached = m_icons.insert(index.row(), QIcon(QPixmap::fromImage(item.imageRepresentation())));
        return *cached;
    }
    default:
        return {};
    }
}

Qt::ItemFlags QKDeviceBrowserModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList QKDeviceBrowserModel::mimeTypes() const
{
    return {QString::fromLatin1(QKDeviceAddImageData)};
}

QMimeData* QKDeviceBrowserModel::mimeData(const QModelIndexList& indexes) const
{
    platform::IndexSet rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.column() == 0)
            rows.addIndex(quint64(index.row()));
    // With no data the view starts no drag.
    if (rows.isEmpty())
        return nullptr;
    QKPasteboard pasteboard = QKPasteboard::dragPasteboard();
    pasteboard.clearContents();
    if (!pasteboard.setDeviceImageIndexes(rows))
        return nullptr;
    return pasteboard.takeMimeData();
}
