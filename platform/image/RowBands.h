#pragma once

#include <functional>

namespace platform {

// Spreads work over horizontal bands of rows on the global thread pool. Small
// jobs run on the calling thread; the call returns when every band is done.
class RowBands {
public:
    // band(y0, y1) handles rows y0 <= y < y1. pixelsPerRow sizes the bands.
    static void run(int height, int pixelsPerRow, const std::function<void(int, int)>& band);
};

} // namespace platform
