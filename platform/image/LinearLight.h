#pragma once

#include <QRgb>

#include <cstdint>

namespace platform {

// One pixel in linear light, colour not premultiplied. Values may leave 0..1
// between filters; encoding clamps.
struct LinearPixel {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;
};

// Conversion between 8-bit sRGB (as QImage stores it, premultiplied on the
// encoded values) and linear light, through tables so that no pixel pays for
// a pow().
class LinearLight {
public:
    static constexpr int kEncodeSteps = 4096;

    static float toLinear(std::uint8_t v) { return s_tables.toLinear[v]; }

    [[gnu::always_inline]] static std::uint8_t toSrgb(float v)
    {
        // Written so that NaN lands on 0.
        const float c = v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
        return s_tables.toSrgb[static_cast<int>(c * (kEncodeSteps - 1) + 0.5f)];
    }

    [[gnu::always_inline]] static LinearPixel decode(QRgb premultiplied)
    {
        const unsigned a = qAlpha(premultiplied);
        const Tables& t = s_tables;
        if (a == 255)
            return {t.toLinear[qRed(premultiplied)], t.toLinear[qGreen(premultiplied)],
                    t.toLinear[qBlue(premultiplied)], 1.f};
        if (a == 0)
            return {};
        auto un = [a](unsigned c) {
            const unsigned v = (c * 255u + a / 2u) / a;
            return v > 255u ? 255u : v;
        };
        return {t.toLinear[un(qRed(premultiplied))], t.toLinear[un(qGreen(premultiplied))],
                t.toLinear[un(qBlue(premultiplied))], a / 255.f};
    }

    [[gnu::always_inline]] static QRgb encode(const LinearPixel& p)
    {
        const float af = p.a > 0.f ? (p.a < 1.f ? p.a : 1.f) : 0.f;
        const unsigned a = static_cast<unsigned>(af * 255.f + 0.5f);
        if (a == 0)
            return 0;
        unsigned r = toSrgb(p.r), g = toSrgb(p.g), b = toSrgb(p.b);
        if (a != 255) {
            r = (r * a + 127u) / 255u;
            g = (g * a + 127u) / 255u;
            b = (b * a + 127u) / 255u;
        }
        return (a << 24) | (r << 16) | (g << 8) | b;
    }

    // Exact transfer functions, for building the tables and for references.
    static double srgbToLinearExact(double v);
    static double linearToSrgbExact(double v);

private:
    struct Tables {
        Tables();
        float toLinear[256];
        std::uint8_t toSrgb[kEncodeSteps];
    };
    // Filled before main() runs; no filter runs during static initialisation.
    static const Tables s_tables;
};

} // namespace platform
