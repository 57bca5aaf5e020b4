#include "platform/image/ImageShadow.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "platform/image/PixelMap.h"
#include "platform/image/SeparableBands.h"

namespace platform {

namespace {

// Up to this sigma the exact kernel is cheap enough (its taps vectorise);
// beyond it the box passes win and their error stays under an 8-bit level.
constexpr double kExactSigmaLimit = 8.0;

constexpr int kBoxPasses = 5;

// Columns blurred side by side, one to a lane, so the loops over lanes
// vectorise.
constexpr int kColumnLanes = 16;

// A box of 2r + 1 ones with `edge` (0 <= edge < 1) at each end: unlike plain
// boxes, whose widths are whole, it matches any variance exactly, so the
// passes add up to sigma² however small it is (Gwosdek's extended box).
struct ExtendedBox {
    int r = 0;
    double edge = 0;
};

// The box for one of the passes, whose variances add up to sigma²; empty
// (r < 0) when it would be wider than any picture.
ExtendedBox extendedBox(double sigma)
{
    const double v = sigma * sigma / kBoxPasses;
    const double whole = std::floor((std::sqrt(1.0 + 12.0 * v) - 1.0) / 2.0);
    if (!(whole < 1e8))
        return {-1, 0};
    int r = static_cast<int>(whole);
    while (r > 0 && r * (r + 1.0) / 3.0 > v)
        --r;
    while ((r + 1.0) * (r + 2.0) / 3.0 <= v)
        ++r;
    const double edge = (2.0 * r + 1.0) * (v - r * (r + 1.0) / 3.0) / (2.0 * ((r + 1.0) * (r + 1.0) - v));
    return {r, std::clamp(edge, 0.0, 1.0)};
}

// Box passes over L interleaved lines of length n that are transparent
// outside (value i of lane c at i * L + c). Each pass's output is kept as far
// past the ends as the later passes reach, so what spreads out of the picture
// and back in is not lost, as with the exact kernel; and only as far as the
// input reaches, so every buffer stays zero outside the written spans.
template <int L>
class BoxLines {
public:
    BoxLines(int n, ExtendedBox box)
        : m_box(box)
    {
        m_extent = kBoxPasses * (box.r + 1);
        const size_t length = (size_t(n) + 2 * size_t(m_extent)) * L;
        for (auto& b : m_buffers)
            b.assign(length, 0.f);
        Span support{0, n - 1};
        int reachAfter = m_extent;
        for (int k = 0; k < kBoxPasses; ++k) {
            const int r = box.r + 1;
            reachAfter -= r;
            const Span needed{-reachAfter, n - 1 + reachAfter};
            m_inputs[size_t(k)] = support;
            support = {std::max(needed.lo, support.lo - r), std::min(needed.hi, support.hi + r)};
            m_outputs[size_t(k)] = support;
        }
    }

    // Where the caller puts the lines, coordinate 0 onwards; the rest of the
    // buffer stays zero.
    float* input() { return at(0); }

    // The blurred lines, coordinate 0 onwards, valid until the next run().
    const float* run()
    {
        // From the input, then back and forth between the two other buffers.
        // A pass clears what an earlier one left in its buffer outside the
        // span it writes, so the next pass reads zeros there.
        int from = 0;
        for (int k = 0; k < kBoxPasses; ++k) {
            const int to = k % 2 == 0 ? 1 : 2;
            const Span out = m_outputs[size_t(k)];
            Span& dirty = m_dirty[size_t(to)];
            if (dirty.lo <= dirty.hi) {
                float* b = at(to);
                if (dirty.lo < out.lo)
                    std::fill(b + dirty.lo * L, b + std::min(dirty.hi + 1, out.lo) * L, 0.f);
                if (dirty.hi > out.hi)
                    std::fill(b + std::max(dirty.lo, out.hi + 1) * L, b + (dirty.hi + 1) * L, 0.f);
            }
            dirty = out;
            pass(at(from), at(to), m_inputs[size_t(k)], out, m_box);
            from = to;
        }
        return at(from);
    }

private:
    struct Span {
        int lo, hi;
    };

    float* at(int buffer) { return m_buffers[size_t(buffer)].data() + size_t(m_extent) * L; }

    // out[i] = the box-weighted mean of in around i for i in `out`, by a
    // running sum (in doubles, so it does not drift over long lines); `in` is
    // zero outside its span.
    static void pass(const float* in, float* out, Span inSpan, Span outSpan, ExtendedBox box)
    {
        const int r = box.r;
        double sum[L] = {};
        for (int j = std::max(inSpan.lo, outSpan.lo - r - 1); j <= std::min(inSpan.hi, outSpan.lo + r - 1); ++j)
            for (int c = 0; c < L; ++c)
                sum[c] += in[j * L + c];
        const double scale = 1.0 / (2.0 * r + 1.0 + 2.0 * box.edge);
        const double edge = box.edge;
        for (int i = outSpan.lo; i <= outSpan.hi; ++i) {
            const float* enter = in + (i + r) * L;
            const float* leave = in + (i - r - 1) * L;
            const float* after = in + (i + r + 1) * L;
            float* o = out + i * L;
            for (int c = 0; c < L; ++c) {
                sum[c] += double(enter[c]) - double(leave[c]);
                o[c] = float((sum[c] + edge * (double(leave[c]) + double(after[c]))) * scale);
            }
        }
    }

    ExtendedBox m_box;
    int m_extent = 0;
    std::array<std::vector<float>, 3> m_buffers;
    std::array<Span, kBoxPasses> m_inputs{}, m_outputs{};
    std::array<Span, 3> m_dirty{{{0, -1}, {0, -1}, {0, -1}}};
};

// The Gaussian by three box passes each way: the cost per pixel does not grow
// with sigma. Rows are blurred first into 8.8 fixed point, then the columns in
// strips of lanes.
QImage boxBlurredAlpha(const QImage& alpha, double sigma)
{
    const int w = alpha.width(), h = alpha.height();
    QImage out(w, h, QImage::Format_Alpha8);
    if (out.isNull())
        return {};
    // Each box pass leaves at most the line's sum over the box's width, so a
    // box much wider than the picture leaves less than half a level: nothing.
    // This also bounds the buffers, which reach a few box widths past each end.
    const ExtendedBox box = extendedBox(sigma);
    const double width = 2.0 * box.r + 1.0 + 2.0 * box.edge;
    if (box.r < 0 || !(255.0 * std::min(1.0, w / width) * std::min(1.0, h / width) >= 0.5)) {
        out.fill(0);
        return out;
    }
    const long long extent = static_cast<long long>(kBoxPasses) * (box.r + 1);
    const std::unique_ptr<quint16[]> rows(new (std::nothrow) quint16[size_t(w) * size_t(h)]);
    if (!rows)
        return {};
    auto work = [](long long pixels) { return static_cast<int>(std::min<long long>(pixels, INT_MAX)); };

    const uchar* inBits = alpha.constBits();
    const qsizetype inStride = alpha.bytesPerLine();
    // Rows too go side by side, one to a lane: each lane does exactly what a
    // single row would, and the lanes vectorise.
    const int rowStrips = (h + kColumnLanes - 1) / kColumnLanes;
    RowBands::run(rowStrips, work(kColumnLanes * (w + 2 * extent)), [&](int s0, int s1) {
        BoxLines<kColumnLanes> lines(w, box);
        float* in = lines.input();
        for (int s = s0; s < s1; ++s) {
            const int y0 = s * kColumnLanes;
            const int lanes = std::min(kColumnLanes, h - y0);
            for (int c = 0; c < kColumnLanes; ++c) {
                const uchar* a = inBits + (y0 + std::min(c, lanes - 1)) * inStride;
                const float keep = c < lanes ? 1.f : 0.f;
                for (int x = 0; x < w; ++x)
                    in[size_t(x) * kColumnLanes + size_t(c)] = float(a[x]) * keep;
            }
            const float* blurred = lines.run();
            for (int c = 0; c < lanes; ++c) {
                quint16* o = rows.get() + size_t(y0 + c) * size_t(w);
                for (int x = 0; x < w; ++x)
                    o[x] = static_cast<quint16>(
                        std::clamp(blurred[size_t(x) * kColumnLanes + size_t(c)] * 256.f + 0.5f, 0.f, 65535.f));
            }
        }
    });

    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const int strips = (w + kColumnLanes - 1) / kColumnLanes;
    RowBands::run(strips, work(kColumnLanes * (h + 2 * extent)), [&](int s0, int s1) {
        BoxLines<kColumnLanes> columns(h, box);
        float* in = columns.input();
        for (int s = s0; s < s1; ++s) {
            const int x0 = s * kColumnLanes;
            const int lanes = std::min(kColumnLanes, w - x0);
            for (int y = 0; y < h; ++y) {
                const quint16* r = rows.get() + size_t(y) * size_t(w) + size_t(x0);
                float* lane = in + size_t(y) * kColumnLanes;
                for (int c = 0; c < lanes; ++c)
                    lane[c] = r[c] * (1.f / 256.f);
                for (int c = lanes; c < kColumnLanes; ++c)
                    lane[c] = 0.f;
            }
            const float* blurred = columns.run();
            for (int y = 0; y < h; ++y) {
                const float* lane = blurred + size_t(y) * kColumnLanes;
                uchar* o = outBits + y * outStride + x0;
                for (int c = 0; c < lanes; ++c)
                    o[c] = static_cast<uchar>(std::clamp(lane[c] + 0.5f, 0.f, 255.f));
            }
        }
    });
    return out;
}

// A wide Gaussian is smooth enough to be blurred on a coarser grid: the
// alpha is averaged over squares of `factor` pixels, blurred there by the
// rest of the variance, and laid back on the picture's grid by linear
// interpolation, whose error stays under a level (it scales with the square
// of the step over sigma squared). Null when memory runs out.
QImage coarseBlurredAlpha(const QImage& layer, double sigma, int factor)
{
    const int w = layer.width(), h = layer.height();
    // One transparent cell around the picture's squares: the blur spreads
    // into it, so the interpolation at the picture's edge has the slope
    // beyond instead of an edge value held flat.
    const int cw = (w + factor - 1) / factor + 2, ch = (h + factor - 1) / factor + 2;
    QImage coarse(cw, ch, QImage::Format_Alpha8);
    QImage out(w, h, QImage::Format_Alpha8);
    if (coarse.isNull() || out.isNull())
        return {};
    // Alpha straight from 32-bit pixels, without a full-size copy; the
    // outside of the picture is transparent, so a square past its edge
    // averages in zeros.
    const bool wide = layer.format() == QImage::Format_ARGB32_Premultiplied || layer.format() == QImage::Format_ARGB32;
    const QImage source = wide ? layer : layer.convertToFormat(QImage::Format_Alpha8);
    if (source.isNull())
        return {};
    const uchar* inBits = source.constBits();
    const qsizetype inStride = source.bytesPerLine();
    const int step = wide ? 4 : 1, offset = wide ? 3 : 0; // alpha is the high byte of a little-endian QRgb
    uchar* coarseBits = coarse.bits();
    const qsizetype coarseStride = coarse.bytesPerLine();
    const int area = factor * factor;
    const int shift = std::countr_zero(unsigned(factor)); // factor is a power of two
    RowBands::run(ch, w, [&](int y0, int y1) {
        std::vector<int> sums(static_cast<size_t>(cw));
        for (int cy = y0; cy < y1; ++cy) {
            std::fill(sums.begin(), sums.end(), 0);
            // Cell (cx, cy) averages the square from ((cx - 1) f, (cy - 1) f).
            for (int y = std::max(0, (cy - 1) * factor); y < std::min(h, cy * factor); ++y) {
                const uchar* row = inBits + y * inStride + offset;
                for (int q = 0; q * factor < w; ++q) {
                    int sum = 0;
                    for (int x = q * factor; x < std::min(w, (q + 1) * factor); ++x)
                        sum += row[x * step];
                    sums[size_t(q + 1)] += sum;
                }
            }
            uchar* o = coarseBits + cy * coarseStride;
            for (int cx = 0; cx < cw; ++cx)
                o[cx] = static_cast<uchar>((sums[size_t(cx)] + area / 2) / area);
        }
    });

    // The averaging square is itself a blur, of variance (f² - 1) / 12, and
    // the interpolation back adds t (1 - t) f² at a pixel t of the way
    // between two cells: f² / 6 over all of them.
    const double rest = std::sqrt(std::max(0.0, sigma * sigma - (area - 1) / 12.0 - area / 6.0)) / factor;
    const QImage blurred = boxBlurredAlpha(coarse, rest);
    if (blurred.isNull())
        return {};

    // Pixel x's centre lies at (x + 0.5) / f + 0.5 on the coarse grid: the
    // pixels from f k - f / 2 to f k + f / 2 - 1 lie between the centres of
    // cells k and k + 1, at (j + 0.5) / f of the way for the j-th of them.
    const int half = factor / 2;
    std::vector<float> weights(static_cast<size_t>(factor));
    for (int j = 0; j < factor; ++j)
        weights[size_t(j)] = (float(j) + 0.5f) / float(factor);
    const uchar* bBits = blurred.constBits();
    const qsizetype bStride = blurred.bytesPerLine();
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    RowBands::run(h, w, [&](int y0, int y1) {
        std::vector<float> column(static_cast<size_t>(cw));
        for (int y = y0; y < y1; ++y) {
            const int k = (y + half) >> shift;
            const float ty = weights[size_t(y + half - (k << shift))];
            const uchar* a = bBits + k * bStride;
            const uchar* b = bBits + (k + 1) * bStride;
            for (int cx = 0; cx < cw; ++cx)
                column[size_t(cx)] = float(a[cx]) + (float(b[cx]) - float(a[cx])) * ty;
            uchar* o = outBits + y * outStride;
            for (int cx = 0, x = -half; x < w; ++cx, x += factor) {
                const float l = column[size_t(cx)], d = column[size_t(cx + 1)] - l;
                for (int j = std::max(0, -x); j < factor && x + j < w; ++j)
                    o[x + j] = static_cast<uchar>(std::clamp(l + d * weights[size_t(j)] + 0.5f, 0.f, 255.f));
            }
        }
    });
    return out;
}

} // namespace

QImage ImageShadow::blurredAlpha(const QImage& layer, double sigma)
{
    if (layer.isNull())
        return {};
    // Blurs this wide keep at least this sigma on their coarser grid.
    constexpr double kCoarseSigma = 4.0;
    if (sigma > kExactSigmaLimit && sigma >= 2 * kCoarseSigma && std::isfinite(sigma)) {
        int factor = 2;
        while (factor < 16 && sigma >= 2.0 * factor * kCoarseSigma)
            factor *= 2;
        return coarseBlurredAlpha(layer, sigma, factor);
    }
    QImage alpha = layer.convertToFormat(QImage::Format_Alpha8);
    if (!(sigma >= 0.25) || alpha.isNull())
        return alpha;
    if (sigma > kExactSigmaLimit)
        return boxBlurredAlpha(alpha, sigma);
    const int w = alpha.width(), h = alpha.height();
    // The blur radius comes from documents: a kernel reaching further than the
    // picture is long only reads the transparent outside, so its taps stop at
    // the picture's length, while the weights keep the whole kernel's sum.
    const double reach = std::ceil(3.0 * sigma);
    const int r = std::max(1, static_cast<int>(std::min(reach, double(std::max(w, h) - 1))));
    auto gauss = [sigma](double i) { return std::exp(-0.5 * i * i / (sigma * sigma)); };
    double sum = 0.0;
    if (reach <= 1e6) {
        for (double i = -reach; i <= reach; ++i)
            sum += gauss(i);
    } else {
        sum = sigma * std::sqrt(2.0 * std::numbers::pi);
    }
    std::vector<float> weights(size_t(2 * r + 1));
    for (int i = -r; i <= r; ++i)
        weights[size_t(i + r)] = float(gauss(i) / sum);

    QImage out(w, h, QImage::Format_Alpha8);
    if (out.isNull())
        return {};
    const uchar* inBits = alpha.constBits();
    const qsizetype inStride = alpha.bytesPerLine();
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    // Both passes run tap by tap over whole rows, so that the loops over x
    // vectorise; the horizontal one reads a row padded with the transparent
    // outside instead of checking bounds.
    auto horizontal = [&](int yy, float* row) {
        if (yy < 0 || yy >= h) {
            std::fill_n(row, w, 0.f);
            return;
        }
        thread_local std::vector<float> padded;
        padded.assign(size_t(w) + 2 * size_t(r), 0.f);
        const uchar* in = inBits + yy * inStride;
        for (int x = 0; x < w; ++x)
            padded[size_t(x + r)] = float(in[x]);
        std::fill_n(row, w, 0.f);
        for (int k = 0; k <= 2 * r; ++k) {
            const float wk = weights[size_t(k)];
            const float* tap = padded.data() + k;
            for (int x = 0; x < w; ++x)
                row[x] += wk * tap[x];
        }
    };
    auto emitRow = [&](int y, const float* const* rows) {
        thread_local std::vector<float> sum;
        sum.assign(size_t(w), 0.f);
        for (int k = 0; k <= 2 * r; ++k) {
            const float wk = weights[size_t(k)];
            const float* row = rows[k];
            for (int x = 0; x < w; ++x)
                sum[size_t(x)] += wk * row[x];
        }
        uchar* o = outBits + y * outStride;
        for (int x = 0; x < w; ++x)
            o[x] = static_cast<uchar>(std::clamp(sum[size_t(x)] + 0.5f, 0.f, 255.f));
    };
    SeparableBands::run(w, h, r, 1, horizontal, emitRow);
    return out;
}

QImage ImageShadow::shadowFor(const QImage& layer, const ShadowStyle& style)
{
    if (layer.isNull())
        return {};
    const QImage alpha = blurredAlpha(layer, style.blurRadius / 2.0);
    QImage out(layer.size(), QImage::Format_ARGB32_Premultiplied);
    if (alpha.isNull() || out.isNull())
        return {};
    out.fill(Qt::transparent);
    // Whole pixels: the picture is y down, the offset y up. An offset of a
    // picture's length or more moves the whole shadow out of it.
    auto whole = [](double v, int length) {
        return v >= -length && v <= length ? static_cast<int>(std::lround(v)) : (v > 0 ? length : -length);
    };
    const int dx = whole(style.offset.x(), layer.width());
    const int dy = -whole(style.offset.y(), layer.height());
    const float ca = std::clamp(style.alpha, 0.f, 1.f);
    auto channel = [ca](float c) { return std::clamp(c, 0.f, 1.f) * ca * 255.f; };
    const float cr = channel(style.red), cg = channel(style.green), cb = channel(style.blue);
    const float caa = ca * 255.f;
    // The shadow pixel of each blurred alpha level, worked out once.
    QRgb tint[256];
    for (int level = 0; level < 256; ++level) {
        const float k = float(level) * (1.f / 255.f);
        tint[level] = qRgba(int(cr * k + 0.5f), int(cg * k + 0.5f), int(cb * k + 0.5f), int(caa * k + 0.5f));
    }
    const int w = out.width(), h = out.height();
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    const uchar* aBits = alpha.constBits();
    const qsizetype aStride = alpha.bytesPerLine();
    RowBands::run(h, w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const int sy = y - dy;
            if (sy < 0 || sy >= h)
                continue;
            QRgb* o = reinterpret_cast<QRgb*>(outBits + y * outStride);
            const uchar* a = aBits + sy * aStride;
            for (int x = std::max(0, dx); x < std::min(w, w + dx); ++x)
                o[x] = tint[a[x - dx]];
        }
    });
    return out;
}

QImage ImageShadow::withShadow(const QImage& layer, const ShadowStyle& style)
{
    QImage out = shadowFor(layer, style);
    if (out.isNull())
        return {};
    const QImage top = layer.format() == QImage::Format_ARGB32_Premultiplied
        ? layer
        : layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (top.isNull())
        return {};
    // The layer source over its shadow, row bands side by side, with the
    // painter's own rounding: each channel of the shadow is scaled by what
    // the layer leaves uncovered.
    const int w = out.width();
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    RowBands::run(out.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* l = reinterpret_cast<const QRgb*>(top.constScanLine(y));
            QRgb* o = reinterpret_cast<QRgb*>(outBits + y * outStride);
            for (int x = 0; x < w; ++x) {
                const QRgb s = l[x];
                const unsigned rest = 255u - qAlpha(s);
                if (rest == 0u) {
                    o[x] = s;
                } else if (rest != 255u) {
                    std::uint32_t d = o[x];
                    std::uint32_t rb = (d & 0xff00ffu) * rest;
                    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
                    std::uint32_t ag = ((d >> 8) & 0xff00ffu) * rest;
                    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
                    o[x] = s + (ag | rb);
                } else if (s != 0u) {
                    o[x] += s;
                }
            }
        }
    });
    return out;
}

} // namespace platform
