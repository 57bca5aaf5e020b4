#pragma once

#include <QStyledItemDelegate>

// Draws a template browser cell: the thumbnail fitted into the upper part of
// the cell on a light frame, the name below it (the titled cell style).
class QKTemplateBrowserDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QKTemplateBrowserDelegate(QObject* parent = nullptr);

    // Side of the square picture area, in pixels.
    void setCellSide(int side) { m_side = side; }
    int cellSide() const { return m_side; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_side = 120;
};
