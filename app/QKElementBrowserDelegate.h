#pragma once

#include <QSize>
#include <QStyledItemDelegate>

// Draws an element browser's cell: the thumbnail fitted into the cell with a
// soft shadow under it, and a frame around the selected cells.
class QKElementBrowserDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QKElementBrowserDelegate(const QSize& cellSize, QObject* parent = nullptr);

    QSize cellSize() const { return m_cellSize; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_cellSize;
};
