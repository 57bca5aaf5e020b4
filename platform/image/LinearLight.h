#pragma once

#include <QRgb>

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

    // encode() for n <= kMaxBlock pixels given channel by channel, written as
    // loops the compiler can vectorise; the results are encode()'s.
    static constexpr int kMaxBlock = 256;
    [[gnu::always_inline]] static void encodeBlock(const float* r, const float* g, const float* b, const float* a,
                                                   int n, QRgb* out)
    {
        alignas(64) int ir[kMaxBlock], ig[kMaxBlock], ib[kMaxBlock], ia[kMaxBlock];
        auto step = [](float v, float scale) {
            const float c = v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
            return static_cast<int>(c * scale + 0.5f);
        };
        constexpr float kSteps = kEncodeSteps - 1;
        int i = 0;
#ifdef __SSE2__
        // Without fast-math the compiler keeps the clamps as branches, which
        // mispredict on real pictures. maxps answers its second operand for
        // NaN, so NaN still lands on 0; mul and add stay separate, so the
        // indices are step()'s.
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), half = _mm_set1_ps(0.5f);
        auto step4 = [&](const float* v, __m128 scale) {
            const __m128 c = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(v), zero), one);
            return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, scale), half));
        };
        const __m128 steps = _mm_set1_ps(kSteps), levels = _mm_set1_ps(255.f);
        for (; i + 4 <= n; i += 4) {
            _mm_store_si128(reinterpret_cast<__m128i*>(ir + i), step4(r + i, steps));
            _mm_store_si128(reinterpret_cast<__m128i*>(ig + i), step4(g + i, steps));
            _mm_store_si128(reinterpret_cast<__m128i*>(ib + i), step4(b + i, steps));
            _mm_store_si128(reinterpret_cast<__m128i*>(ia + i), step4(a + i, levels));
        }
#endif
        for (; i < n; ++i) {
            ir[i] = step(r[i], kSteps);
            ig[i] = step(g[i], kSteps);
            ib[i] = step(b[i], kSteps);
            ia[i] = step(a[i], 255.f);
        }
        const Tables& t = s_tables;
        for (i = 0; i < n; ++i) {
            const unsigned al = static_cast<unsigned>(ia[i]);
            unsigned cr = t.toSrgb[ir[i]], cg = t.toSrgb[ig[i]], cb = t.toSrgb[ib[i]];
            if (al != 255) {
                cr = (cr * al + 127u) / 255u;
                cg = (cg * al + 127u) / 255u;
                cb = (cb * al + 127u) / 255u;
            }
            out[i] = al == 0 ? 0u : (al << 24) | (cr << 16) | (cg << 8) | cb;
        }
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
