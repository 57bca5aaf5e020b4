#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>

#include <memory>

#include "app/QKDeviceViewCtrl/QKDeviceItem.h"

// The device window's thumbnails for its image browser. A drag carries the
// dragged rows as an index set under the camera-image type, which only this
// process honours.
class QKDeviceBrowserModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<std::shared_ptr<QKDeviceItem>> items);
    const QList<std::shared_ptr<QKDeviceItem>>& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    QList<std::shared_ptr<QKDeviceItem>> m_items;
    mutable QHash<int, QIcon> m_icons;
};
