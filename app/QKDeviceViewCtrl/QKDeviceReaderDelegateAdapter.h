#pragma once

#include "app/QKDeviceViewCtrl/QKDeviceReaderDelegate.h"

class AppDelegate;

// Forwards the device window's delegate calls to the controller's plain
// member functions of the same names.
class QKDeviceReaderDelegateAdapter : public QKDeviceReaderDelegate {
public:
    explicit QKDeviceReaderDelegateAdapter(AppDelegate* controller) : m_controller(controller) {}

    void deviceCountDidChange() override;
    void deviceDownloadFinished() override;
    void beginSheetWith(const QString& message) override;
    void setMessage(const QString& message) override;
    void setProgress(double percent) override;
    void endSheet() override;

private:
    AppDelegate* m_controller;
};
