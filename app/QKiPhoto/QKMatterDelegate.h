#pragma once

#include <QString>
#include <QStringList>

#include "platform/KeyedArchive.h"

// What the photo panel asks of the main controller.
class QKMatterDelegate {
public:
    virtual ~QKMatterDelegate() = default;

    // Whether the open collage leaves this photo free to delete.
    virtual bool canRemoveMatterByIdentify(const QString& identify) = 0;
    // Those of `identifies` that the open collage uses.
    virtual QStringList canRemoveMatteresByIdentify(const QStringList& identifies) = 0;
    // Camera images dropped on the photo browser: download them into the
    // photo list.
    virtual void dragDeviceImageAsMetter(const platform::IndexSet& indexes) = 0;
    // The panel selected photos the user has just chosen to add: it should
    // be the panel shown.
    virtual void matterCtrlDidShowPhotos() {}
};
