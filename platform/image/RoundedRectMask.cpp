#include "platform/image/RoundedRectMask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/image/PixelMap.h"
#include "platform/image/RowBands.h"

namespace platform {

namespace {

// Coverage of the pixel [x, x+1) along one axis by the interval [lo, hi).
inline float spanCoverage(float x, float lo, float hi)
{
    return std::clamp(std::min(x + 1.f, hi) - std::max(x, lo), 0.f, 1.f);
}

} // namespace

QImage RoundedRectMask::make(QSize size, const QRectF& rect, double radiusX, double radiusY)
{
    QImage mask(size, QImage::Format_Alpha8);
    if (mask.isNull())
        return {};
    const float left = float(rect.left()), right = float(rect.right());
    const float top = float(rect.top()), bottom = float(rect.bottom());
    const float half = float(std::min(std::abs(rect.width()), std::abs(rect.height())) / 2.0);
    const float rx = std::clamp(float(radiusX), 0.f, half);
    const float ry = std::clamp(float(radiusY), 0.f, half);
    const int w = size.width();
    uchar* bits = mask.bits();
    const qsizetype stride = mask.bytesPerLine();
    // Along a row the coverage is the row's times the column's, except in
    // the corners, whose columns are worked out again.
    std::vector<float> covX(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        covX[size_t(x)] = spanCoverage(float(x), left, right);
    const bool rounded = rx > 0.f && ry > 0.f;
    // Columns whose centre lies left of the left corners' centres, or right
    // of the right ones'.
    const int leftEnd = rounded ? std::clamp(int(std::ceil(left + rx - 0.5f)), 0, w) : 0;
    const int rightStart = rounded ? std::clamp(int(std::floor(right - rx - 0.5f)) + 1, leftEnd, w) : w;
    RowBands::run(size.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uchar* o = bits + y * stride;
            const float cy = float(y) + 0.5f;
            const float covY = spanCoverage(float(y), top, bottom);
            for (int x = 0; x < w; ++x)
                o[x] = static_cast<uchar>(covY * covX[size_t(x)] * 255.f + 0.5f);
            const float ey = cy < top + ry ? top + ry : (cy > bottom - ry ? bottom - ry : cy);
            if (!rounded || covY <= 0.f || ey == cy)
                continue;
            auto corner = [&](int x) {
                const float cov = covY * covX[size_t(x)];
                if (!(cov > 0.f))
                    return;
                const float cx = float(x) + 0.5f;
                // Distance past the corner's ellipse, measured in the circle
                // the ellipse is scaled from, back in pixels.
                const float ex = cx < left + rx ? left + rx : (cx > right - rx ? right - rx : cx);
                if (ex == cx)
                    return;
                const float nx = (cx - ex) / rx, ny = (cy - ey) / ry;
                const float len = std::sqrt(nx * nx + ny * ny);
                const float dist = (len - 1.f) * std::min(rx, ry);
                o[x] = static_cast<uchar>(std::min(cov, std::clamp(0.5f - dist, 0.f, 1.f)) * 255.f + 0.5f);
            };
            for (int x = 0; x < leftEnd; ++x)
                corner(x);
            for (int x = rightStart; x < w; ++x)
                corner(x);
        }
    });
    return mask;
}

QImage RoundedRectMask::clip(const QImage& image, const QImage& mask)
{
    if (image.isNull())
        return {};
    QImage out = PixelMap::premultiplied(image).copy();
    const QImage m = mask.format() == QImage::Format_Alpha8 ? mask : mask.convertToFormat(QImage::Format_Alpha8);
    const int w = out.width(), h = out.height();
    const int mw = m.width(), mh = m.height();
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const uchar* mBits = m.constBits();
    const qsizetype mStride = m.bytesPerLine();
    RowBands::run(h, w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            QRgb* o = reinterpret_cast<QRgb*>(bits + y * stride);
            const uchar* mr = y < mh ? mBits + y * mStride : nullptr;
            for (int x = 0; x < w; ++x) {
                const unsigned k = (mr && x < mw) ? mr[x] : 0u;
                // A full mask keeps the pixel exactly, an empty one clears it.
                if (k == 255u)
                    continue;
                if (k == 0u) {
                    o[x] = 0u;
                    continue;
                }
                const QRgb p = o[x];
                auto s = [k](unsigned c) { return (c * k + 127u) / 255u; };
                o[x] = (s(qAlpha(p)) << 24) | (s(qRed(p)) << 16) | (s(qGreen(p)) << 8) | s(qBlue(p));
            }
        }
    });
    return out;
}

} // namespace platform
