#pragma once

#include <QString>

// What the device window asks of the application: the device menu, the
// download's progress sheet and the end of a download. Main thread only.
class QKDeviceReaderDelegate {
public:
    virtual ~QKDeviceReaderDelegate() = default;

    virtual void deviceCountDidChange() = 0;
    // The successful paths are the window's getDownloadPaths.
    virtual void deviceDownloadFinished() = 0;
    virtual void beginSheetWith(const QString& message) = 0;
    virtual void setMessage(const QString& message) = 0;
    // Percent, 0 to 100.
    virtual void setProgress(double percent) = 0;
    virtual void endSheet() = 0;
};
