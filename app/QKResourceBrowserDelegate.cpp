/*
 * Paints a cell from the image the model gives for the decoration role. The cell's rectangle loses
 * the margin, then takes the picture or a placeholder, and a selected cell gets its frame last, on
 * top. A null image is an ordinary case.
 */
#include "app/QKResourceBrowserDelegate.h"

#include <QImage>
#include <QPainter>

QKResourceBrowserDelegate::QKResourceBrowserDelegate(QSize cellSize, QObject* parent)
    : QStyledItemDelegate(parent), m_cellSize(cellSize)
{
}

QSize QKResourceBrowserDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Adds the margin that paint takes off again: a 100 x 80 cell with margin 4 asks for 108 x 88.
    return m_cellSize + QSize(2 * m_margin, 2 * m_margin);
}

void QKResourceBrowserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect cell = option.rect.adjusted(m_margin, m_margin, -m_margin, -m_margin);

    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    QRect target = cell;
    if (!image.isNull()) {
        QSize fitted = image.size();
        // Scales up as well as down: a 200 x 100 picture in an 80 x 80 cell becomes 80 x 40,
        // centred.
        fitted.scale(cell.size(), Qt::KeepAspectRatio);
        target = QRect(QPoint(0, 0), fitted);
        target.moveCenter(cell.center());
        // The shadowed cell style: a dark copy of the frame, offset down.
        painter->fillRect(target.translated(1, 2), QColor(0, 0, 0, 60));
        painter->drawImage(target, image);
    } else {
        // Still decoding, or not a picture that can be read.
        QRect placeholder = cell;
        if (m_placeholderInset > 0) {
            // A divisor of 4 on a width of 80 takes 20 from each side and leaves 40.
            const int dx = cell.width() / m_placeholderInset;
            const int dy = cell.height() / m_placeholderInset;
            placeholder = cell.adjusted(dx, dy, -dx, -dy);
        }
        painter->fillRect(placeholder, m_placeholderColor);
    }

    if (option.state & QStyle::State_Selected) {
        QPen pen(option.palette.color(QPalette::Highlight), 2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // With its 2-pixel pen the frame reaches 3 pixels past the target, so a margin below 3
        // would let it leave the item.
        painter->drawRoundedRect(QRectF(target).adjusted(-2, -2, 2, 2), 3, 3);
    }
    painter->restore();
}
