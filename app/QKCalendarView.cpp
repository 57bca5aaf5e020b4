/*
 * Applies the panel's height rule before the geometry is set: a 700 high request in a 500 high
 * parent becomes 630.
 */
#include "app/QKCalendarView.h"

int QKCalendarView::frameHeight(int requested, int parentHeight)
{
    if (requested < kMinimumHeight)
        return kMinimumHeight;
    return parentHeight > kMinimumHeight ? parentHeight : kMinimumHeight;
}

void QKCalendarView::setFrame(const QRect& frame)
{
    QRect adjusted = frame;
    adjusted.setHeight(frameHeight(frame.height(), parentWidget() ? parentWidget()->height() : 0));
    setGeometry(adjusted);
}
