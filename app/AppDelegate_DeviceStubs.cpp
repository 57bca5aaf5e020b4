// Stand-ins for the device import until it is built: no device is ever
// connected. The device import's own file replaces this one.

#include "canvas/AppDelegate.h"

void AppDelegate::device(QObject*) {}

bool AppDelegate::deviceCtrlerHasDevice()
{
    return false;
}

void AppDelegate::closeDeviceWindow() {}
