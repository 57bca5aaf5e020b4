#pragma once

#include <vector>

#include "library/mklib/SceneArt.h"

// The small repeating pictures: patterns (resource type 2, tiled over the
// canvas) and fill pictures (type 4). Every tile repeats without a seam.
class TileArt {
public:
    static constexpr int kPatternSize = 160;
    static constexpr int kFillSize = 256;

    static std::vector<LibraryPicture> patterns();
    static std::vector<LibraryPicture> fillPictures();
};
