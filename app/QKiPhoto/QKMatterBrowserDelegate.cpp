#include "app/QKiPhoto/QKMatterBrowserDelegate.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Room around the picture for its shadow and the selection frame.
constexpr int kMargin = 5;
constexpr int kSmallestSide = 48;
constexpr int kLargestSide = 320;

} // namespace

QKMatterBrowserDelegate::QKMatterBrowserDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

int QKMatterBrowserDelegate::cellSideForZoom(double zoom)
{
    const double z = std::clamp(zoom, 0.0, 1.0);
    return int(kSmallestSide + z * (kLargestSide - kSmallestSide));
}

QSize QKMatterBrowserDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(m_side + 2 * kMargin, m_side + 2 * kMargin);
}

void QKMatterBrowserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect cell = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    QRect target = cell;
    if (!image.isNull()) {
        QSize size = image.size();
        size.scale(cell.size(), Qt::KeepAspectRatio);
        target = QRect(QPoint(0, 0), size);
        target.moveCenter(cell.center());
        painter->fillRect(target.translated(1, 2), QColor(0, 0, 0, 60));
        painter->drawImage(target, image);
    } else {
        // Still decoding, or not a picture that can be read.
        painter->fillRect(cell.adjusted(cell.width() / 6, cell.height() / 6, -cell.width() / 6, -cell.height() / 6),
                          QColor(255, 255, 255, 200));
    }
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(target).adjusted(-2, -2, 2, 2), 3, 3);
    }
    painter->restore();
}
