#pragma once

#include <QPainterPath>
#include <vector>

#include "library/mklib/SceneArt.h"

// Art frames (resource type 3). Each frame is two pictures of one size: the
// frame art, and its mask named "<frame>_mask.png": white where the frame art
// shows, black where the photo shows through the frame's window.
struct FramePicture {
    LibraryPicture art;
    LibraryPicture mask;
    // The window, in the picture's pixels (y down).
    QPainterPath window;
};

class FrameArt {
public:
    static std::vector<FramePicture> frames();
    // The mask of a window on a picture of that size.
    static QImage maskFor(const QSize& size, const QPainterPath& window);
};
