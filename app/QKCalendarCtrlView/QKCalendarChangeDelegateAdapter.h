#pragma once

#include "app/QKCalendarCtrlView/QKCalendarChangeDelegate.h"

class AppDelegate;

// The main controller as the calendar panel's delegate: it re-renders the
// selected calendar.
class QKCalendarChangeDelegateAdapter : public QKCalendarChangeDelegate {
public:
    explicit QKCalendarChangeDelegateAdapter(AppDelegate* controller) : m_controller(controller) {}
    void QKCalendarViewDidChange() override;
    platform::Size calendarSizeLimit() const override;

private:
    AppDelegate* m_controller; // not owned; outlives the panel that holds this
};
