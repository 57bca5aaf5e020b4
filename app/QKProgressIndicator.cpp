/*
 * Switches a progress bar between Qt's busy state and an empty bar at rest by changing its range,
 * and announces each paint through the notification center.
 */
#include "app/QKProgressIndicator.h"

#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

QKProgressIndicator::QKProgressIndicator(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setRange(0, 1);
    setValue(0);
}

void QKProgressIndicator::startAnimation()
{
    m_animating = true;
    // A range of nothing is Qt's busy bar, which moves by itself.
    setRange(0, 0);
}

void QKProgressIndicator::stopAnimation()
{
    m_animating = false;
    // A range that is not empty ends the busy state.
    setRange(0, 1);
    setValue(0);
}

void QKProgressIndicator::paintEvent(QPaintEvent* event)
{
    QProgressBar::paintEvent(event);
    QKNotificationCenter().post(QString::fromLatin1(QKProgressDidDraw));
}
