/*
 * Paints a browser cell from the image its model gives under the decoration role, and tells the
 * view how large each cell is. The size hint adds a margin around the configured size and painting
 * takes the same margin off again, so neighbours stay apart without the drawn area shrinking.
 */
#include "app/QKElementBrowserDelegate.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int kSpacing = 6;
constexpr int kShadowOffset = 2;

} // namespace

QKElementBrowserDelegate::QKElementBrowserDelegate(const QSize& cellSize, QObject* parent)
    : QStyledItemDelegate(parent), m_cellSize(cellSize)
{
}

QSize QKElementBrowserDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_cellSize + QSize(kSpacing, kSpacing);
}

void QKElementBrowserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect cell = option.rect.adjusted(kSpacing / 2, kSpacing / 2, -kSpacing / 2, -kSpacing / 2);
    // Leaves room for the frame on each side and for the shadow at the right and bottom: a cell of
    // 100 by 100 gives the picture 92 by 92.
    const QRect inner = cell.adjusted(3, 3, -3 - kShadowOffset, -3 - kShadowOffset);

    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull() && inner.width() > 0 && inner.height() > 0) {
        // A 200 by 100 picture in a room of 92 by 92 becomes 92 by 46, centred with 23 free above
        // and below. Small pictures are enlarged the same way.
        const QSize fitted = image.size().scaled(inner.size(), Qt::KeepAspectRatio);
        const QRect target(inner.x() + (inner.width() - fitted.width()) / 2,
                           inner.y() + (inner.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        // A cut-out picture casts no box-shaped shadow.
        if (!image.hasAlphaChannel())
            painter->fillRect(target.translated(kShadowOffset, kShadowOffset), QColor(0, 0, 0, 60));
        painter->drawImage(target, image);
    }
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the outline, so moving it in by 1 keeps the whole
        // stroke inside the cell.
        painter->drawRoundedRect(QRectF(cell).adjusted(1, 1, -1, -1), 4, 4);
    }
    painter->restore();
}
