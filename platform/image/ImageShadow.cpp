#include "platform/image/ImageShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/image/PixelMap.h"
#include "platform/image/SeparableBands.h"

namespace platform {

QImage ImageShadow::blurredAlpha(const QImage& layer, double sigma)
{
    if (layer.isNull())
        return {};
    QImage alpha = layer.convertToFormat(QImage::Format_Alpha8);
    if (!(sigma >= 0.25) || alpha.isNull())
        return alpha;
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
            for (int x = std::max(0, dx); x < std::min(w, w + dx); ++x) {
                const float k = a[x - dx] * (1.f / 255.f);
                o[x] = qRgba(int(cr * k + 0.5f), int(cg * k + 0.5f), int(cb * k + 0.5f), int(caa * k + 0.5f));
            }
        }
    });
    return out;
}

QImage ImageShadow::withShadow(const QImage& layer, const ShadowStyle& style)
{
    QImage out = shadowFor(layer, style);
    if (out.isNull())
        return {};
    QPainter painter(&out);
    painter.drawImage(0, 0, layer);
    painter.end();
    return out;
}

} // namespace platform
