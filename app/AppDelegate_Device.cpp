// Device import: the device window, the download sheet on the main window and
// what happens to the downloaded photos.

#include "canvas/AppDelegate.h"

#include <QPointer>

#include "app/MainWindow.h"
#include "app/QKDeviceViewCtrl/QKDeviceDownloadAlter.h"
#include "app/QKDeviceViewCtrl/QKDeviceReaderDelegateAdapter.h"
#include "app/QKDeviceViewCtrl/QKDeviceWindowController.h"
#include "canvas/QKAddedMatters.h"
#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/vocabulary/QKNotifications.h"

QKDeviceWindowController* AppDelegate::deviceCtrler()
{
    if (!_deviceCtrler) {
        _deviceCtrler = new QKDeviceWindowController(this);
        _deviceReaderDelegate = std::make_shared<QKDeviceReaderDelegateAdapter>(this);
        _deviceCtrler->setDelegate(_deviceReaderDelegate.get());
        // Camera images dropped on the canvas: the canvas half already keeps
        // the drop point and the drag type.
        setDeviceImageDownloader([this](const platform::IndexSet& indexes) {
            deviceCtrler()->DownloadImage_toPath(indexes, getAppPath());
        });
    }
    return _deviceCtrler;
}

QKDeviceDownloadAlter* AppDelegate::downLoadAlter()
{
    if (!_downLoadAlter) {
        _downLoadAlter = new QKDeviceDownloadAlter(m_mainWindow);
        if (!m_mainWindow)
            connect(this, &QObject::destroyed, [sheet = QPointer<QKDeviceDownloadAlter>(_downLoadAlter)] {
                delete sheet.data();
            });
    }
    return _downLoadAlter;
}

void AppDelegate::device(QObject*)
{
    QKDeviceWindowController* ctrl = deviceCtrler();
    ctrl->showWindow();
    ctrl->loadData();
    ctrl->setSelectedDevice(1);
}

bool AppDelegate::deviceCtrlerHasDevice()
{
    return deviceCtrler()->hasDevice();
}

void AppDelegate::startWatchingDevices()
{
    if (_deviceCtrler)
        return;
    deviceCtrler();
    resetDeviceMenu();
}

void AppDelegate::closeDeviceWindow()
{
    if (_deviceCtrler)
        _deviceCtrler->close();
}

void AppDelegate::deviceCountDidChange()
{
    resetDeviceMenu();
}

void AppDelegate::deviceDownloadFinished()
{
    if (_deviceDragType != 1 && _deviceDragType != 2)
        return;
    const QStringList paths = deviceCtrler()->getDownloadPaths();
    if (_deviceDragType == 2)
        addSourceToMainView(paths);
    else
        QKNotificationCenter().post(QString::fromLatin1(QKCollageViewAddMatterNotification), paths);
}

void AppDelegate::beginSheetWith(const QString& message)
{
    downLoadAlter()->beginSheetWith(m_mainWindow, message);
}

void AppDelegate::setMessage(const QString& message)
{
    downLoadAlter()->setMessage(message);
}

void AppDelegate::setProgress(double percent)
{
    downLoadAlter()->setProgress(percent);
}

void AppDelegate::endSheet()
{
    downLoadAlter()->endSheet();
}

void AppDelegate::addSourceToMainView(const QStringList& paths)
{
    // The photo panel refuses files that do not decode, so the photos to drop
    // are the ones the post added, never a count taken off the catalogue's end.
    const QStringList identifies = QKIdentifiesOfMattersAddedBy([&paths] {
        QKNotificationCenter().post(QString::fromLatin1(QKCollageViewAddMatterNotification), paths);
    });
    if (QKOpenGLView::legalImageCount(paths) == 0 || identifies.isEmpty())
        return;
    dropImageToBorder_sender_withMouseLoction(identifies, m_collageShowView, _deviceDragPoint);
}

void AppDelegate::dragDeviceImageAsMetter(const platform::IndexSet& indexes)
{
    _deviceDragType = 1;
    deviceCtrler()->DownloadImage_toPath(indexes, getAppPath());
}

QString AppDelegate::getAppPath()
{
    return QKDeviceWindowController::getPath();
}
