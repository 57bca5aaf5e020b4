#pragma once

#include <QColor>
#include <QSize>
#include <QStyledItemDelegate>

// Draws a browser cell: the thumbnail fitted into the cell with a soft drop
// shadow under it, and a selection frame around the selected cells. A cell
// without a picture yet shows a pale placeholder.
class QKResourceBrowserDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QKResourceBrowserDelegate(QSize cellSize, QObject* parent = nullptr);

    void setCellSize(QSize cellSize) { m_cellSize = cellSize; }
    QSize cellSize() const { return m_cellSize; }
    // Room around the picture for the shadow and the selection frame.
    void setMargin(int margin) { m_margin = margin; }
    // The placeholder is the cell less 1/insetDivisor of its size on each
    // side (0: the whole cell), in `color`.
    void setPlaceholder(int insetDivisor, const QColor& color)
    {
        m_placeholderInset = insetDivisor;
        m_placeholderColor = color;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_cellSize;
    int m_margin = 4;
    int m_placeholderInset = 0;
    QColor m_placeholderColor = QColor(255, 255, 255, 160);
};
