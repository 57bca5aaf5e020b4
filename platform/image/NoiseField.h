#pragma once

#include <cstdint>
#include <cmath>

#include "platform/image/LinearLight.h"

namespace platform {

// An unbounded picture of uniform noise: four independent values in 0..1 per
// pixel, the same for the same position and seed on every call and every
// thread, so that every rendering of a picture gets the same grain.
class NoiseField {
public:
    explicit NoiseField(std::uint64_t seed) : m_seed(seed) {}

    LinearPixel at(int x, int y) const
    {
        const std::uint64_t h = mix(key(x, y));
        constexpr float k = 1.f / 65535.f;
        return {float(h & 0xffff) * k, float((h >> 16) & 0xffff) * k,
                float((h >> 32) & 0xffff) * k, float(h >> 48) * k};
    }

    // The noise picture sampled bilinearly at a position in noise pixels (pixel
    // i covers i..i+1, its centre at i + 0.5), interpolated premultiplied as
    // any picture is; the result's colour is not premultiplied.
    LinearPixel bilinear(float u, float v) const
    {
        const float fu = u - 0.5f, fv = v - 0.5f;
        const float x0f = std::floor(fu), y0f = std::floor(fv);
        const float tx = fu - x0f, ty = fv - y0f;
        const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
        const float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
        const LinearPixel n[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
        LinearPixel s;
        for (int i = 0; i < 4; ++i) {
            const float wa = w[i] * n[i].a;
            s.r += wa * n[i].r;
            s.g += wa * n[i].g;
            s.b += wa * n[i].b;
            s.a += wa;
        }
        if (s.a > 0.f) {
            const float inv = 1.f / s.a;
            s.r *= inv;
            s.g *= inv;
            s.b *= inv;
        }
        return s;
    }

private:
    std::uint64_t key(int x, int y) const
    {
        return (std::uint64_t(std::uint32_t(x)) | (std::uint64_t(std::uint32_t(y)) << 32))
            ^ (m_seed * 0x9E3779B97F4A7C15ull);
    }
    // splitmix64's finaliser: every input bit reaches every output bit.
    static std::uint64_t mix(std::uint64_t z)
    {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    std::uint64_t m_seed;
};

} // namespace platform
