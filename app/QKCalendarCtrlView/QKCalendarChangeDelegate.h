#pragma once

#include "platform/Geometry.h"

// Told after every edit the calendar panel writes into its calendar.
class QKCalendarChangeDelegate {
public:
    virtual ~QKCalendarChangeDelegate() = default;
    virtual void QKCalendarViewDidChange() = 0;
    // The largest picture a calendar of the open collage may have: the
    // collage's canvas size; the zero size without a collage.
    virtual platform::Size calendarSizeLimit() const = 0;
};
