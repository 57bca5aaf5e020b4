#pragma once

#include "app/QKCatalogueBrowserModel.h"

// The background panel's browsers: pictures are dropped on them to become
// user backgrounds; a row dragged out of the window is deleted.
class QKResourceBrowserModel : public QKCatalogueBrowserModel {
public:
    explicit QKResourceBrowserModel(QObject* parent = nullptr) : QKCatalogueBrowserModel(parent)
    {
        setAcceptsDrops(true);
        setThumbnailSide(80);
        setCachedThumbnails(2000);
    }
};
