/*
 * Passes the calendar panel's calls on to the main controller; the size limit falls back to the
 * zero size when the controller, its collage or the collage's template is absent.
 */
#include "app/QKCalendarCtrlView/QKCalendarChangeDelegateAdapter.h"

#include "canvas/AppDelegate.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"

void QKCalendarChangeDelegateAdapter::QKCalendarViewDidChange()
{
    if (m_controller)
        m_controller->QKCalendarViewDidChange();
}

platform::Size QKCalendarChangeDelegateAdapter::calendarSizeLimit() const
{
    const std::shared_ptr<QKTemplateInstance> collage = m_controller ? m_controller->collageInstance() : nullptr;
    const std::shared_ptr<QKTemplate> templ = collage ? collage->template_() : nullptr;
    return templ ? templ->canvasSize() : platform::Size{};
}
