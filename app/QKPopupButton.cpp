#include "app/QKPopupButton.h"

#include <QMouseEvent>

void QKPopupButton::mousePressEvent(QMouseEvent* event)
{
    m_downPoint = mapTo(window(), event->position().toPoint());
    QPushButton::mousePressEvent(event);
}
