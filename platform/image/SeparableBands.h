#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/image/RowBands.h"

namespace platform {

// The vertical half of a separable filter, band by band: each band keeps a ring
// of the 2R+1 horizontally filtered rows around the row it emits, so the whole
// picture is never held in floats.
class SeparableBands {
public:
    // horizontal(yy, float* row) fills `channels` floats per pixel for input row
    // yy, which may lie outside the picture; emitRow(y, rows) gets the rows
    // y-R .. y+R in order.
    template <class Horizontal, class Emit>
    static void run(int width, int height, int radius, int channels, Horizontal horizontal, Emit emitRow)
    {
        const int taps = 2 * radius + 1;
        const size_t rowFloats = size_t(width) * size_t(channels);
        const long long work = static_cast<long long>(width) * taps / 4 + width;
        RowBands::run(height, static_cast<int>(std::min<long long>(work, INT_MAX)), [&](int y0, int y1) {
            std::vector<float> ring(rowFloats * static_cast<size_t>(taps));
            std::vector<const float*> rows(static_cast<size_t>(taps));
            auto slot = [&](int yy) {
                const int s = ((yy % taps) + taps) % taps;
                return ring.data() + size_t(s) * rowFloats;
            };
            for (int yy = y0 - radius; yy <= y0 + radius; ++yy)
                horizontal(yy, slot(yy));
            for (int y = y0; y < y1; ++y) {
                for (int k = 0; k < taps; ++k)
                    rows[size_t(k)] = slot(y - radius + k);
                emitRow(y, rows.data());
                if (y + 1 < y1)
                    horizontal(y + radius + 1, slot(y + radius + 1));
            }
        });
    }
};

} // namespace platform
