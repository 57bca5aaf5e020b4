#pragma once

#include <QImage>

#include "platform/image/LinearLight.h"
#include "platform/image/RowBands.h"

namespace platform {

// Drives a per-pixel filter in one pass: decode to linear light, call the
// kernel, encode. The kernel is inlined into the row loop, so a chain of
// per-pixel filters fused into one kernel costs one read and one write.
class PixelMap {
public:
    static constexpr int kBlock = LinearLight::kMaxBlock;

    static QImage premultiplied(const QImage& image)
    {
        return image.format() == QImage::Format_ARGB32_Premultiplied
            ? image
            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // kernel(LinearPixel& p, int x, int y); x, y are the picture's own pixel
    // positions, row 0 at the top.
    template <class Kernel>
    static QImage map(const QImage& input, Kernel kernel)
    {
        if (input.isNull())
            return {};
        const QImage src = premultiplied(input);
        QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
        if (out.isNull())
            return {};
        const int w = src.width();
        const uchar* srcBits = src.constBits();
        const qsizetype srcStride = src.bytesPerLine();
        uchar* outBits = out.bits();
        const qsizetype outStride = out.bytesPerLine();
        RowBands::run(src.height(), w, [&](int y0, int y1) {
            // Pixels go through in blocks, one channel to an array, so that
            // the kernel and the encoder run as vector loops; only the table
            // look-ups stay one at a time.
            alignas(64) float r[kBlock], g[kBlock], b[kBlock], a[kBlock];
            for (int y = y0; y < y1; ++y) {
                const QRgb* in = reinterpret_cast<const QRgb*>(srcBits + y * srcStride);
                QRgb* o = reinterpret_cast<QRgb*>(outBits + y * outStride);
                for (int x0 = 0; x0 < w; x0 += kBlock) {
                    const int n = w - x0 < kBlock ? w - x0 : kBlock;
                    for (int i = 0; i < n; ++i) {
                        const LinearPixel p = LinearLight::decode(in[x0 + i]);
                        r[i] = p.r;
                        g[i] = p.g;
                        b[i] = p.b;
                        a[i] = p.a;
                    }
                    for (int i = 0; i < n; ++i) {
                        LinearPixel p{r[i], g[i], b[i], a[i]};
                        kernel(p, x0 + i, y);
                        r[i] = p.r;
                        g[i] = p.g;
                        b[i] = p.b;
                        a[i] = p.a;
                    }
                    LinearLight::encodeBlock(r, g, b, a, n, o + x0);
                }
            }
        });
        return out;
    }

    // A picture made from positions alone (noise sources).
    template <class Source>
    static QImage generate(QSize size, Source source)
    {
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        if (out.isNull())
            return {};
        const int w = size.width();
        uchar* outBits = out.bits();
        const qsizetype outStride = out.bytesPerLine();
        RowBands::run(size.height(), w, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                QRgb* o = reinterpret_cast<QRgb*>(outBits + y * outStride);
                for (int x = 0; x < w; ++x)
                    o[x] = LinearLight::encode(source(x, y));
            }
        });
        return out;
    }
};

} // namespace platform
