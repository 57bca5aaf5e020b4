#pragma once

#include <vector>

#include "library/mklib/SceneArt.h"

// Clip-art pictures (resource type 6): small stickers with transparent
// surroundings, drawn over the collage unchanged.
class ClipArtDrawing {
public:
    static constexpr int kSize = 256;
    static std::vector<LibraryPicture> clipArt();
};
