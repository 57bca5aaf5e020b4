/*
 * Passes each delegate call straight to the AppDelegate on the caller's thread, adding no queueing
 * and no null check, so the controller must be set and outlive the adapter.
 */
#include "app/QKDeviceViewCtrl/QKDeviceReaderDelegateAdapter.h"

#include "canvas/AppDelegate.h"

void QKDeviceReaderDelegateAdapter::deviceCountDidChange()
{
    m_controller->deviceCountDidChange();
}

void QKDeviceReaderDelegateAdapter::deviceDownloadFinished()
{
    m_controller->deviceDownloadFinished();
}

void QKDeviceReaderDelegateAdapter::beginSheetWith(const QString& message)
{
    m_controller->beginSheetWith(message);
}

void QKDeviceReaderDelegateAdapter::setMessage(const QString& message)
{
    m_controller->setMessage(message);
}

void QKDeviceReaderDelegateAdapter::setProgress(double percent)
{
    m_controller->setProgress(percent);
}

void QKDeviceReaderDelegateAdapter::endSheet()
{
    m_controller->endSheet();
}
