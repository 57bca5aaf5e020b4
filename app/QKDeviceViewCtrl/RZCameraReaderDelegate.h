#pragma once

#include <QtGlobal>

#include <cstdint>

// What a camera reader reports. Calls may come on any thread, the reader's
// own included; an implementation only records or hands work to its own
// thread. Every callback is optional.
class RZCameraReaderDelegate {
public:
    virtual ~RZCameraReaderDelegate() = default;

    // The thumbnail and pixel size of image `item` of `device` can be read.
    virtual void thumnailDidBecomeReady_item(qint64 device, qint64 item)
    {
        (void)device;
        (void)item;
    }
    // The list of devices is known (after a scan that changed it).
    virtual void devicesDidBecomeReady() {}
    // The image list of `device` is known.
    virtual void deviceDataDidBecomeReady(qint64 device) { (void)device; }
    // `device` went away; its index was valid until this call.
    virtual void removeCamera(qint64 device) { (void)device; }
    virtual void addCamera() {}
    // Event 1001 ends a download: status 0 or 17 is a success, anything else
    // a failure; `param` is the ticket that downloadItem_item_saveName
    // answered for it.
    virtual void downloadProgress_firstParam_secondParam(std::int32_t event, std::int32_t status, qint64 param)
    {
        (void)event;
        (void)status;
        (void)param;
    }
};
