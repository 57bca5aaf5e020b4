/*
 * Sizes and paints one browser cell: a selection patch, the picture or a grey placeholder, then
 * the name. sizeHint and paint work out the title height from the same font formula, so both must
 * change together or picture and name would overlap.
 */
#include "app/QKTemplateBrowserDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {
constexpr int kMargin = 6;
} // namespace

QKTemplateBrowserDelegate::QKTemplateBrowserDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize QKTemplateBrowserDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // With a side of 120 and a font height of 16, the title takes 20 and the cell is 132 wide and
    // 152 high, which leaves paint a picture area of exactly 120 by 120.
    const int titleHeight = QFontMetrics(option.font).height() + 4;
    return QSize(m_side + 2 * kMargin, m_side + 2 * kMargin + titleHeight);
}

void QKTemplateBrowserDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    // The view uses one painter for its cells, so pen, brush, font and hints are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QRect cell = option.rect;
    const int titleHeight = QFontMetrics(option.font).height() + 4;
    const QRect pictureArea(cell.left() + kMargin, cell.top() + kMargin, cell.width() - 2 * kMargin,
                            cell.height() - 2 * kMargin - titleHeight);
    const bool selected = option.state & QStyle::State_Selected;

    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(120, 150, 200, 90));
        painter->drawRoundedRect(cell.adjusted(2, 2, -2, -2), 6, 6);
    }

    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull() && pictureArea.width() > 0 && pictureArea.height() > 0) {
        // The picture is fitted and centred: 256 by 192 in a 120 by 120 area becomes 120 by 90,
        // placed 15 pixels down. Smaller pictures are enlarged.
        const QSize fitted = image.size().scaled(pictureArea.size(), Qt::KeepAspectRatio);
        const QRect target(pictureArea.left() + (pictureArea.width() - fitted.width()) / 2,
                           pictureArea.top() + (pictureArea.height() - fitted.height()) / 2, fitted.width(),
                           fitted.height());
        // Filled before the picture, which then covers all but a one-pixel rim.
        painter->fillRect(target.adjusted(-1, -1, 1, 1), QColor(200, 200, 200));
        painter->drawImage(target, image);
    } else {
        painter->setPen(QColor(210, 210, 210));
        painter->setBrush(QColor(236, 236, 236));
        painter->drawRect(pictureArea.adjusted(8, 8, -8, -8));
    }

    const QRect titleRect(cell.left() + 2, cell.bottom() - titleHeight - kMargin / 2 + 1, cell.width() - 4,
                          titleHeight);
    const QString title =
        QFontMetrics(option.font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, titleRect.width());
    painter->setPen(selected ? QColor(20, 40, 90) : QColor(60, 60, 60));
    painter->setFont(option.font);
    painter->drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter, title);
    painter->restore();
}
