#pragma once

#include <cstdint>
#include <memory>

class QKCalendar;

// The parts of the application half that follow the canvas selection: the
// right tab view, which turns to the panel editing a resource type, and the
// calendar panel. The application half installs an implementation; without
// one these requests are dropped.
class QKSelectionPanelsInterface {
public:
    virtual ~QKSelectionPanelsInterface() = default;

    // Turns the right tab view to the panel of `resourceType` (1 background,
    // 3 frame, 6 clip art, 7 text style, 11 calendar, 12 none).
    virtual void tabAutoAnimation(std::int32_t resourceType) = 0;
    // Turns to the panel of `resourceType` from any panel, "Basic Settings"
    // too: the user just added an element of that type and edits it next.
    virtual void showPanelOfAddedElement(std::int32_t resourceType) = 0;
    // The calendar panel edits `calendar` from now on and redraws.
    virtual void setCalendar(const std::shared_ptr<QKCalendar>& calendar) = 0;
};
