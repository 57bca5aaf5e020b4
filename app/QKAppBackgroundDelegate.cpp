/*
 * Forwards the panel's template request to the controller, or answers null without one.
 */
#include "app/QKAppBackgroundDelegate.h"

#include "canvas/AppDelegate.h"
#include "model/QKTemplate.h"

std::shared_ptr<QKTemplate> QKAppBackgroundDelegate::getPresentTemplate()
{
    return m_controller ? m_controller->getPresentTemplate() : nullptr;
}
