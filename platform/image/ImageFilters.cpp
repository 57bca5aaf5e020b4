/*
 * Filters and composites pictures in linear light, each result being a new premultiplied QImage or
 * a null one. Work on single pixels goes through PixelMap, which hands a lambda the decoded pixel
 * and its position; the two blurs give SeparableBands a horizontal pass and a row writer, and the
 * mask blend walks its own bands of rows. Decoded pixels carry colour not multiplied by alpha, so
 * code that averages or composites them multiplies first and divides afterwards. Pictures of
 * unequal size are aligned at the top left, and the background sets the size of the result.
 */
#include "platform/image/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/image/NoiseField.h"
#include "platform/image/PixelMap.h"
#include "platform/image/SeparableBands.h"

namespace platform {

namespace {

inline float luma(const LinearPixel& p)
{
    return ImageFilters::kLumaR * p.r + ImageFilters::kLumaG * p.g + ImageFilters::kLumaB * p.b;
}

// Written so that a NaN fails the first comparison and comes out as 0.
inline float clamp01(float v) { return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f; }

// Sums over several pixels need colour weighted by its coverage; otherwise the colour of a nearly
// transparent pixel would count as much as that of an opaque one.
inline LinearPixel premultiply(LinearPixel p)
{
    p.r *= p.a;
    p.g *= p.a;
    p.b *= p.a;
    return p;
}

inline LinearPixel unpremultiply(LinearPixel p)
{
    // Colour cannot be recovered without alpha, and the division below would be by zero. An alpha
    // that rounding has taken slightly under zero ends here too.
    if (p.a <= 0.f)
        return {};
    const float inv = 1.f / p.a;
    p.r *= inv;
    p.g *= inv;
    p.b *= inv;
    return p;
}

// Decoded rows of one picture, bounds-checked: outside is transparent.
class PixelSource {
public:
    explicit PixelSource(const QImage& image)
        : m_image(PixelMap::premultiplied(image)), m_bits(m_image.constBits()),
          m_stride(m_image.bytesPerLine()), m_w(m_image.width()), m_h(m_image.height())
    {
    }
    LinearPixel at(int x, int y) const
    {
        // Lets callers sample beyond the edges or use a smaller picture without tests of their
        // own.
        if (x < 0 || y < 0 || x >= m_w || y >= m_h)
            return {};
        return LinearLight::decode(reinterpret_cast<const QRgb*>(m_bits + y * m_stride)[x]);
    }
    // Unlike at(), this checks nothing: y must lie in [0, height()), so callers clamp or test it
    // first.
    const QRgb* row(int y) const { return reinterpret_cast<const QRgb*>(m_bits + y * m_stride); }
    int width() const { return m_w; }
    int height() const { return m_h; }

private:
    // Keeps alive the pixels m_bits points into, and must stay declared before the other members,
    // which are initialised from it.
    QImage m_image;
    const uchar* m_bits;
    qsizetype m_stride;
    int m_w;
    int m_h;
};

// Cuts the bell off at three sigma, rounded up: sigma 1 gives radius 3 and seven weights. The
// weights are divided by their sum so that a flat area keeps its level. Sigma must be above zero,
// as it is divided by.
std::vector<float> gaussianWeights(float sigma, int& radius)
{
    radius = std::max(1, static_cast<int>(std::ceil(3.f * sigma)));
    std::vector<float> w(size_t(2 * radius + 1));
    float sum = 0.f;
    for (int i = -radius; i <= radius; ++i) {
        w[size_t(i + radius)] = std::exp(-0.5f * float(i * i) / (sigma * sigma));
        sum += w[size_t(i + radius)];
    }
    for (float& v : w)
        v /= sum;
    return w;
}

// Scratch rows reused by each pool thread, so that no row allocates.
std::vector<float>& scratch(int which, size_t size)
{
    // Two buffers because a horizontal pass and a row writer may run on the same thread: the first
    // takes 0, the second 1.
    thread_local std::vector<float> buffers[2];
    std::vector<float>& b = buffers[which];
    // Buffers only grow, so one may be longer than asked and still hold an earlier row; users must
    // overwrite or clear what they read.
    if (b.size() < size)
        b.resize(size);
    return b;
}

} // namespace

// Mixes the sepia matrix with the identity: 0 leaves colours alone, 1 is full sepia. At 0.5 the
// first row starts 0.393 * 0.5 + 0.5 = 0.6965, then 0.769 * 0.5 = 0.3845.
ColorMatrix ImageFilters::sepiaMatrix(float intensity)
{
    const float t = intensity;
    const float s = 1.f - t;
    ColorMatrix m;
    const float sepia[3][3] = {{0.393f, 0.769f, 0.189f}, {0.349f, 0.686f, 0.168f}, {0.272f, 0.534f, 0.131f}};
    float* rows[3] = {m.r, m.g, m.b};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rows[i][j] = sepia[i][j] * t + (i == j ? s : 0.f);
    return m;
}

QImage ImageFilters::falseColor(const QImage& image, const LinearPixel& c0, const LinearPixel& c1)
{
    return PixelMap::map(image, [c0, c1](LinearPixel& p, int, int) {
        // Taken before the channels are overwritten, since all four results depend on it.
        // Luminance 0 gives c0, 1 gives c1, and the picture's own alpha scales the mixed one.
        const float l = luma(p);
        const float alpha = p.a;
        p.r = c0.r + (c1.r - c0.r) * l;
        p.g = c0.g + (c1.g - c0.g) * l;
        p.b = c0.b + (c1.b - c0.b) * l;
        p.a = alpha * (c0.a + (c1.a - c0.a) * l);
    });
}

QImage ImageFilters::colorMatrix(const QImage& image, const ColorMatrix& matrix)
{
    return PixelMap::map(image, [matrix](LinearPixel& p, int, int) { matrix.apply(p); });
}

QImage ImageFilters::sepiaTone(const QImage& image, float intensity)
{
    return colorMatrix(image, sepiaMatrix(intensity));
}

QImage ImageFilters::minimumComponent(const QImage& image)
{
    return PixelMap::map(image, [](LinearPixel& p, int, int) {
        const float m = std::min(p.r, std::min(p.g, p.b));
        p.r = p.g = p.b = m;
    });
}

// An unsharp mask on luminance alone: the difference between a pixel's luminance and its
// Gaussian-blurred surroundings is scaled and added equally to red, green and blue, so edges gain
// contrast without a shift between channels. Alpha is kept.
QImage ImageFilters::sharpenLuminance(const QImage& image, float sharpness, float radius)
{
    if (image.isNull())
        return {};
    const PixelSource src(image);
    const int w = src.width(), h = src.height();
    QImage out(src.width(), src.height(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    int r = 1;
    // Half the radius serves as sigma, held at 0.1 or more so the weights never divide by zero.
    // The call also replaces r with the reach of the taps: radius 2 gives sigma 1 and r = 3.
    const std::vector<float> weights = gaussianWeights(std::max(0.1f, radius / 2.f), r);
    // Fetched once before the bands start, because bits() may detach the image; the row writers
    // then use only the plain pointer.
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();

    auto horizontal = [&](int yy, float* row) {
        // Rows above and below the picture repeat its edge row, as the padding does sideways, so
        // borders are not pulled towards black.
        const QRgb* in = src.row(std::clamp(yy, 0, h - 1));
        // The luminance row padded by r repeated edge values on each side, so
        // that the taps need no bounds checks and the loop over x vectorises.
        std::vector<float>& padded = scratch(0, size_t(w) + 2 * size_t(r));
        float* lum = padded.data() + r;
        for (int x = 0; x < w; ++x)
            lum[x] = luma(LinearLight::decode(in[x]));
        std::fill_n(padded.data(), r, lum[0]);
        std::fill_n(lum + w, r, lum[w - 1]);
        std::fill_n(row, w, 0.f);
        for (int k = 0; k <= 2 * r; ++k) {
            const float wk = weights[size_t(k)];
            // tap[x] is lum[x + k - r], so k = r is the pixel itself and k = 0 the one r to its
            // left.
            const float* tap = padded.data() + k;
            for (int x = 0; x < w; ++x)
                row[x] += wk * tap[x];
        }
    };
    auto emitRow = [&](int y, const float* const* rows) {
        std::vector<float>& blurred = scratch(1, size_t(w));
        std::fill_n(blurred.begin(), w, 0.f);
        for (int k = 0; k <= 2 * r; ++k) {
            const float wk = weights[size_t(k)];
            const float* row = rows[k];
            for (int x = 0; x < w; ++x)
                blurred[size_t(x)] += wk * row[x];
        }
        const QRgb* in = src.row(y);
        QRgb* o = reinterpret_cast<QRgb*>(outBits + y * outStride);
        constexpr int kBlock = LinearLight::kMaxBlock;
        alignas(64) float cr[kBlock], cg[kBlock], cb[kBlock], ca[kBlock];
        for (int x0 = 0; x0 < w; x0 += kBlock) {
            const int n = std::min(kBlock, w - x0);
            for (int i = 0; i < n; ++i) {
                const LinearPixel p = LinearLight::decode(in[x0 + i]);
                // With luminance 0.5, surroundings at 0.4 and sharpness 0.5, each channel rises by
                // 0.05; in a flat area the difference is zero and nothing changes.
                const float d = sharpness * (luma(p) - blurred[size_t(x0 + i)]);
                cr[i] = p.r + d;
                cg[i] = p.g + d;
                cb[i] = p.b + d;
                ca[i] = p.a;
            }
            LinearLight::encodeBlock(cr, cg, cb, ca, n, o + x0);
        }
    };
    // The 1 is the number of floats per pixel in an intermediate row and must match what
    // horizontal writes; boxBlur carries four.
    SeparableBands::run(w, h, r, 1, horizontal, emitRow);
    return out;
}

// Averages a square of 2 * radius + 1 pixels a side in premultiplied colour. Everything outside
// the picture counts as transparent, so borders fade: at radius 1 the corner of an opaque picture
// keeps 4/9 of its alpha.
QImage ImageFilters::boxBlur(const QImage& image, int radius)
{
    if (image.isNull())
        return {};
    // The copy gives the caller pixels of its own even when the conversion had nothing to change.
    if (radius <= 0)
        return PixelMap::premultiplied(image).copy();
    const PixelSource src(image);
    const int w = src.width(), h = src.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const int taps = 2 * radius + 1;
    // Both passes only add up; the division by the whole square happens once, when a row is
    // written.
    const float norm = 1.f / float(taps * taps);

    auto horizontal = [&](int yy, float* row) {
        if (yy < 0 || yy >= h) {
            std::fill_n(row, size_t(w) * 4, 0.f);
            return;
        }
        const QRgb* in = src.row(yy);
        std::vector<float>& line = scratch(0, size_t(w) * 4);
        for (int x = 0; x < w; ++x) {
            const LinearPixel p = premultiply(LinearLight::decode(in[x]));
            float* l = &line[size_t(x) * 4];
            l[0] = p.r;
            l[1] = p.g;
            l[2] = p.b;
            l[3] = p.a;
        }
        // Running sum over [x - radius, x + radius], zero outside.
        float s[4] = {0, 0, 0, 0};
        // Primes the sum with the pixels left of the one that step(0) adds, so the window is
        // complete at x = 0.
        for (int x = 0; x < std::min(radius, w); ++x)
            for (int c = 0; c < 4; ++c)
                s[c] += line[size_t(x) * 4 + size_t(c)];
        // Three stretches, so that the four channels step together without
        // a bounds check: the window entering the row, inside it, leaving it.
        const float* l = line.data();
        // Moves the window to x: the pixel at x + radius enters and the one at x - radius - 1
        // leaves. The flags must be false where that pixel lies outside the row. Calls must go
        // through x in order, as s carries over.
        auto step = [&](int x, bool add, bool drop) {
            float* o = row + size_t(x) * 4;
            for (int c = 0; c < 4; ++c) {
                if (add)
                    s[c] += l[size_t(x + radius) * 4 + size_t(c)];
                if (drop)
                    s[c] -= l[size_t(x - radius - 1) * 4 + size_t(c)];
                o[c] = s[c];
            }
        };
        // The first x with a pixel to drop, and the first with none left to add. For w = 10 and
        // radius 2 they are 3 and 8: 0 to 2 only add, 3 to 7 do both, 8 and 9 only drop.
        const int firstDrop = std::min(w, radius + 1), lastAdd = std::max(0, w - radius);
        int x = 0;
        for (; x < std::min(firstDrop, lastAdd); ++x)
            step(x, true, false);
        // Runs only when the window is wider than the row and covers all of it; for w = 3 and
        // radius 2 that is x = 1 and 2, where the sum stands still.
        for (; x < firstDrop; ++x)
            step(x, false, false);
        for (; x < lastAdd; ++x)
            step(x, true, true);
        for (; x < w; ++x)
            step(x, false, true);
    };
    auto emitRow = [&](int y, const float* const* rows) {
        std::vector<float>& acc = scratch(1, size_t(w) * 4);
        const size_t n = size_t(w) * 4;
        // Overwrites whatever the scratch row held. The column is summed afresh for each output
        // row, so no rounding error travels down the picture.
        std::copy_n(rows[0], n, acc.begin());
        for (int k = 1; k < taps; ++k) {
            const float* row = rows[k];
            float* a = acc.data();
            for (size_t i = 0; i < n; ++i)
                a[i] += row[i];
        }
        QRgb* o = reinterpret_cast<QRgb*>(outBits + y * outStride);
        constexpr int kBlock = LinearLight::kMaxBlock;
        alignas(64) float cr[kBlock], cg[kBlock], cb[kBlock], ca[kBlock];
        for (int x0 = 0; x0 < w; x0 += kBlock) {
            const int n = std::min(kBlock, w - x0);
            for (int i = 0; i < n; ++i) {
                const float* a = &acc[size_t(x0 + i) * 4];
                const LinearPixel p = unpremultiply({a[0] * norm, a[1] * norm, a[2] * norm, a[3] * norm});
                cr[i] = p.r;
                cg[i] = p.g;
                cb[i] = p.b;
                ca[i] = p.a;
            }
            LinearLight::encodeBlock(cr, cg, cb, ca, n, o + x0);
        }
    };
    SeparableBands::run(w, h, radius, 4, horizontal, emitRow);
    return out;
}

QImage ImageFilters::randomGenerator(QSize size, std::uint64_t seed, QPoint origin)
{
    if (size.isEmpty())
        return {};
    const NoiseField noise(seed);
    const int ox = origin.x(), oy = origin.y();
    // The origin shifts the noise coordinates: with origin (10, 5) the first pixel takes the noise
    // at (10, 5), so parts made separately can share one field.
    return PixelMap::generate(size, [&noise, ox, oy](int x, int y) { return noise.at(x + ox, y + oy); });
}

// Goes through the output pixels and maps each back through the inverse, which leaves no holes,
// then blends the four nearest source pixels. The transform therefore runs from source to output
// and must be invertible.
QImage ImageFilters::transformed(const QImage& image, const QTransform& transform, QSize outSize)
{
    if (image.isNull() || outSize.isEmpty() || !transform.isInvertible())
        return {};
    const PixelSource src(image);
    const QTransform inverse = transform.inverted();
    return PixelMap::generate(outSize, [&src, &inverse](int x, int y) {
        // Positions are pixel centres, hence half a pixel added here and taken off below. Under
        // the identity, x = 3 maps to 3.5 and back to 3 with tx = 0, reproducing the source pixel.
        const QPointF s = inverse.map(QPointF(x + 0.5, y + 0.5));
        const float fu = float(s.x()) - 0.5f, fv = float(s.y()) - 0.5f;
        // floor, not a cast, keeps positions left of or above the picture right: -0.25 gives index
        // -1 and weight 0.75 for the neighbour at 0, which makes a soft edge.
        const float x0f = std::floor(fu), y0f = std::floor(fv);
        const float tx = fu - x0f, ty = fv - y0f;
        const int x0 = int(x0f), y0 = int(y0f);
        const float wts[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
        const LinearPixel n[4] = {src.at(x0, y0), src.at(x0 + 1, y0), src.at(x0, y0 + 1), src.at(x0 + 1, y0 + 1)};
        LinearPixel acc;
        for (int i = 0; i < 4; ++i) {
            const LinearPixel p = premultiply(n[i]);
            acc.r += wts[i] * p.r;
            acc.g += wts[i] * p.g;
            acc.b += wts[i] * p.b;
            acc.a += wts[i] * p.a;
        }
        return unpremultiply(acc);
    });
}

QImage ImageFilters::sourceOverCompositing(const QImage& foreground, const QImage& background)
{
    if (background.isNull())
        return {};
    const PixelSource fg(foreground);
    return PixelMap::map(background, [&fg](LinearPixel& p, int x, int y) {
        const LinearPixel f = premultiply(fg.at(x, y));
        const LinearPixel b = premultiply(p);
        // The background shows through what the foreground leaves uncovered: alphas 0.6 over 0.5
        // give 0.6 + 0.5 * 0.4 = 0.8.
        const float k = 1.f - f.a;
        p = unpremultiply({f.r + b.r * k, f.g + b.g * k, f.b + b.b * k, f.a + b.a * k});
    });
}

QImage ImageFilters::multiplyCompositing(const QImage& foreground, const QImage& background)
{
    if (background.isNull())
        return {};
    const PixelSource fg(foreground);
    return PixelMap::map(background, [&fg](LinearPixel& p, int x, int y) {
        const LinearPixel f = premultiply(fg.at(x, y));
        const LinearPixel b = premultiply(p);
        // Each picture's share where the other is absent. Two opaque pixels leave just the
        // product; if one is fully transparent, the other comes through unchanged.
        const float kf = 1.f - b.a, kb = 1.f - f.a;
        p = unpremultiply({f.r * b.r + f.r * kf + b.r * kb, f.g * b.g + f.g * kf + b.g * kb,
                           f.b * b.b + f.b * kf + b.b * kb, f.a + b.a - f.a * b.a});
    });
}

QImage ImageFilters::blendWithMask(const QImage& input, const QImage& background, const QImage& mask)
{
    if (background.isNull())
        return {};
    const PixelSource in(input);
    const PixelSource m(mask);
    const QImage back = PixelMap::premultiplied(background);
    QImage out(back.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    const int w = back.width();
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    RowBands::run(back.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* b = reinterpret_cast<const QRgb*>(back.constScanLine(y));
            // Past the last row of the input or the mask the pointer stays null and the width
            // below becomes 0, so those pixels read as transparent; outside the mask the
            // background remains.
            const QRgb* i = y < in.height() ? in.row(y) : nullptr;
            const QRgb* mr = y < m.height() ? m.row(y) : nullptr;
            QRgb* o = reinterpret_cast<QRgb*>(outBits + y * outStride);
            const int iw = i ? in.width() : 0, mw = mr ? m.width() : 0;
            for (int x = 0; x < w; ++x) {
                // Most of a frame's mask is black or white: there the result
                // is one picture's opaque or empty pixel as it stands, as the
                // blend in linear light gives it back.
                const QRgb mp = x < mw ? mr[x] : 0u;
                const QRgb ip = x < iw ? i[x] : 0u;
                const unsigned ma = qAlpha(mp);
                // Only alpha 0 or 255 may take the shortcuts; a partly transparent pixel goes
                // through the full blend even under a black or white mask.
                if ((ma == 0 || qGreen(mp) == 0) && (qAlpha(b[x]) == 255 || qAlpha(b[x]) == 0)) {
                    o[x] = qAlpha(b[x]) == 255 ? b[x] : 0u;
                    continue;
                }
                if (ma == 255 && qGreen(mp) == 255 && (qAlpha(ip) == 255 || qAlpha(ip) == 0)) {
                    o[x] = qAlpha(ip) == 255 ? ip : 0u;
                    continue;
                }
                const LinearPixel ml = LinearLight::decode(mp);
                // The mask's weight is its linear green times its alpha, so a half-transparent
                // white counts like an opaque grey.
                const float t = clamp01(ml.g * ml.a);
                const LinearPixel il = premultiply(LinearLight::decode(ip));
                const LinearPixel bl = premultiply(LinearLight::decode(b[x]));
                const float s = 1.f - t;
                o[x] = LinearLight::encode(unpremultiply(
                    {il.r * t + bl.r * s, il.g * t + bl.g * s, il.b * t + bl.b * s, il.a * t + bl.a * s}));
            }
        }
    });
    return out;
}

QImage ImageFilters::crop(const QImage& image, const QRect& rectYUp)
{
    if (image.isNull())
        return {};
    // Turns a rectangle measured from the bottom edge into one measured from the top: in a picture
    // 100 high, y = 10 and height 30 become top row 60.
    const QRect down(rectYUp.x(), image.height() - rectYUp.y() - rectYUp.height(), rectYUp.width(),
                     rectYUp.height());
    // Without this, copy() would fill the part beyond the picture with transparent pixels; the
    // result is instead smaller than asked.
    const QRect part = down.intersected(image.rect());
    if (part.isEmpty())
        return {};
    return PixelMap::premultiplied(image).copy(part);
}

QImage ImageFilters::oldPicture(const QImage& image, std::uint64_t speckSeed, std::uint64_t scratchSeed)
{
    const ColorMatrix sepia = sepiaMatrix(1.f);
    const NoiseField specks(speckSeed);
    const NoiseField scratches(scratchSeed);
    // One noise cell spans 1.5 pixels across and 25 down, which draws the noise out into vertical
    // streaks.
    constexpr float kScaleX = 1.5f, kScaleY = 25.f;
    return PixelMap::map(image, [&](LinearPixel& p, int x, int y) {
        // Sepia, clamped as an 8-bit intermediate would be.
        sepia.apply(p);
        LinearPixel s = premultiply({clamp01(p.r), clamp01(p.g), clamp01(p.b), clamp01(p.a)});
        // Specks: the noise's green as grey at the noise's alpha, source over.
        const LinearPixel n = specks.at(x, y);
        const float speck = n.g * n.a, k = 1.f - n.a;
        const LinearPixel c{speck + s.r * k, speck + s.g * k, speck + s.b * k, n.a + s.a * k};
        // Scratches: min(4 r, 1, 1) of the stretched noise, opaque, multiplied.
        const LinearPixel sn = scratches.bilinear((float(x) + 0.5f) / kScaleX, (float(y) + 0.5f) / kScaleY);
        // Noise red of 0.25 or more gives 1 and leaves the pixel alone; only darker noise marks
        // it, 0.1 multiplying by 0.4.
        const float m = std::min(4.f * sn.r, 1.f);
        const float kc = 1.f - c.a;
        // Multiply with an opaque upper layer: where the picture is transparent the scratch grey
        // itself shows. The result is opaque, so no division by alpha is needed.
        p = {m * c.r + m * kc, m * c.g + m * kc, m * c.b + m * kc, 1.f};
    });
}

} // namespace platform
