#include "app/QKPopupButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/MenuText.h"

QString QKPopupButton::shownText() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The style keeps the label a few pixels in from its contents' sides.
    return fontMetrics().elidedText(text(), Qt::ElideRight, room.width() - 6, Qt::TextShowMnemonic);
}

bool QKPopupButton::event(QEvent* event)
{
    // The title may change at any time; the tip is taken when it is asked for.
    if (event->type() == QEvent::ToolTip)
        setToolTip(shownText() == text() ? QString() : platform::plainMenuTitle(text()));
    return QPushButton::event(event);
}

void QKPopupButton::mousePressEvent(QMouseEvent* event)
{
    m_downPoint = mapTo(window(), event->position().toPoint());
    QPushButton::mousePressEvent(event);
}

void QKPopupButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}
