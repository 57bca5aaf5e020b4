#include "app/QKCalendarCtrlView/QKCalendarChangeDelegateAdapter.h"

#include "canvas/AppDelegate.h"

void QKCalendarChangeDelegateAdapter::QKCalendarViewDidChange()
{
    if (m_controller)
        m_controller->QKCalendarViewDidChange();
}
