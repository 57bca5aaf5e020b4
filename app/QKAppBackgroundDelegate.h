#pragma once

#include "app/QKBackgroundDelegate.h"

class AppDelegate;

// The main controller as the background panel's delegate.
class QKAppBackgroundDelegate : public QKBackgroundDelegate {
public:
    explicit QKAppBackgroundDelegate(AppDelegate* controller) : m_controller(controller) {}
    std::shared_ptr<QKTemplate> getPresentTemplate() override;

private:
    AppDelegate* m_controller;
};
