#pragma once

#include "app/QKCatalogueBrowserModel.h"
#include "model/vocabulary/QKPasteboardTypes.h"

// An element panel's browser (layouts, frames, clip art): rows are dragged
// to the canvas as frames or clip art and carry their titles.
class QKElementBrowserModel : public QKCatalogueBrowserModel {
public:
    explicit QKElementBrowserModel(QObject* parent = nullptr) : QKCatalogueBrowserModel(parent)
    {
        setDragTypes({QString::fromLatin1(QKFrameDragType), QString::fromLatin1(QKClipArtDragType)});
        setShowsTitles(true);
        setThumbnailSide(96);
        setCachedThumbnails(1000);
    }
};
