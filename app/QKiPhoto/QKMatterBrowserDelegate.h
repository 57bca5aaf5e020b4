#pragma once

#include <QStyledItemDelegate>

// Draws a photo browser cell: the thumbnail fitted into a square cell with a
// soft shadow, and a frame around the selected cells. The cell side follows
// the browser's zoom.
class QKMatterBrowserDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QKMatterBrowserDelegate(QObject* parent = nullptr);

    // Cell side for a zoom value between 0 and 1.
    static int cellSideForZoom(double zoom);
    void setCellSide(int side) { m_side = side; }
    int cellSide() const { return m_side; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_side = 80;
};
