#pragma once

#include <QColor>
#include <QSize>
#include <QStyledItemDelegate>

// Draws a browser cell: the thumbnail fitted into the cell with a soft drop
// shadow under it, and a selection frame around the selected cells.
class QKResourceBrowserDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QKResourceBrowserDelegate(QSize cellSize, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_cellSize;
};
