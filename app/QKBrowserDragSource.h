#pragma once

#include <QList>
#include <QModelIndexList>

#include <functional>

class QAbstractItemModel;
class QMimeData;

// The drag side of a browser's model: the panel writes what the dragged rows
// carry. Rows can be dragged only once a panel writes them, and only a drag
// that starts lets the browser remove its selection when the drag ends
// outside the window (QKImageBrowserView).
class QKBrowserDragSource {
public:
    // The drag data of the dragged positions (ascending); null refuses the drag.
    using WriteItems = std::function<QMimeData*(const QList<qint64>& positions)>;

    void setWriteItems(WriteItems writeItems) { m_writeItems = std::move(writeItems); }
    bool dragsRows() const { return bool(m_writeItems); }
    // What the panel writes for `indexes` of `model`, each row once; null when
    // no panel writes or nothing is dragged.
    QMimeData* write(const QModelIndexList& indexes, const QAbstractItemModel* model) const;

private:
    WriteItems m_writeItems;
};
