/*
 * Reduces the dragged indexes to distinct ascending row numbers, which the panel's writer turns
 * into the drag data.
 */
#include "app/QKBrowserDragSource.h"

#include <QAbstractItemModel>
#include <QMimeData>

#include <algorithm>

QMimeData* QKBrowserDragSource::write(const QModelIndexList& indexes, const QAbstractItemModel* model) const
{
    if (!m_writeItems || indexes.isEmpty())
        return nullptr;
    QList<qint64> positions;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == model)
            positions.append(index.row());
    std::sort(positions.begin(), positions.end());
    // A row dragged with several columns brings one index per column: rows 3, 1, 3 become 1, 3.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return m_writeItems(positions);
}
