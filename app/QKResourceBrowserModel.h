#pragma once

#include "app/QKCatalogueBrowserModel.h"

// The background panel's browsers: pictures are dropped on them to become
// user backgrounds; their rows are not dragged out.
class QKResourceBrowserModel : public QKCatalogueBrowserModel {
public:
    explicit QKResourceBrowserModel(QObject* parent = nullptr) : QKCatalogueBrowserModel(parent)
    {
        setAcceptsDrops(true);
        setThumbnailSide(80);
        setCachedThumbnails(2000);
    }
};
