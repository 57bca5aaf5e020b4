#pragma once

#include "platform/image/LinearLight.h"

namespace platform {

// Each output channel is the dot product of the input (r, g, b, a), colour not
// premultiplied, with that channel's vector, plus the bias.
struct ColorMatrix {
    float r[4] = {1, 0, 0, 0};
    float g[4] = {0, 1, 0, 0};
    float b[4] = {0, 0, 1, 0};
    float a[4] = {0, 0, 0, 1};
    float bias[4] = {0, 0, 0, 0};

    void apply(LinearPixel& p) const
    {
        const LinearPixel s = p;
        p.r = r[0] * s.r + r[1] * s.g + r[2] * s.b + r[3] * s.a + bias[0];
        p.g = g[0] * s.r + g[1] * s.g + g[2] * s.b + g[3] * s.a + bias[1];
        p.b = b[0] * s.r + b[1] * s.g + b[2] * s.b + b[3] * s.a + bias[2];
        p.a = a[0] * s.r + a[1] * s.g + a[2] * s.b + a[3] * s.a + bias[3];
    }
};

} // namespace platform
