#pragma once

// Told after every edit the calendar panel writes into its calendar.
class QKCalendarChangeDelegate {
public:
    virtual ~QKCalendarChangeDelegate() = default;
    virtual void QKCalendarViewDidChange() = 0;
};
