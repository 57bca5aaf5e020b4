/*
 * Composes, fills and flattens premultiplied 32-bit pictures in row bands handed to RowBands::run.
 * Each function takes the destination's pixel pointer and stride once, before the bands start, and
 * each band then writes only its own rows [y0, y1) through them. Null or empty input returns
 * early, before any pixel is touched.
 */
#include "platform/image/LayerComposite.h"

#include <QPainter>

#include <algorithm>

#include "platform/image/RowBands.h"

namespace platform {

void compositeInOrder(QImage& target, const std::vector<PlacedLayer>& layers)
{
    if (target.isNull() || layers.empty())
        return;
    long long pixels = 0;
    for (const PlacedLayer& l : layers)
        pixels += static_cast<long long>(l.picture.width()) * l.picture.height();
    const int h = target.height();
    // Average layer pixels per target row, plus 1 so it is never zero, and capped to fit an int:
    // two 1000x500 layers on 1000 rows give 1001.
    const int perRow = int(std::min<long long>(pixels / std::max(1, h) + 1, 1 << 30));
    // Detached once here: the bands write into this one buffer.
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int w = target.width();
    const QImage::Format format = target.format();
    RowBands::run(h, perRow, [&](int y0, int y1) {
        // Wraps the band's rows without copying or owning them, so each band has its own paint
        // device and painter.
        QImage band(bits + y0 * stride, w, y1 - y0, stride, format);
        QPainter painter(&band);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const PlacedLayer& l : layers) {
            if (l.picture.isNull() || l.topLeft.y() >= y1 || l.topLeft.y() + l.picture.height() <= y0)
                continue;
            // Only the layer's rows inside the band are drawn.
            const int top = std::max(y0, l.topLeft.y()), bottom = std::min(y1, l.topLeft.y() + l.picture.height());
            // For band rows 128 to 256 and a layer 100 high at y 100, top is 128 and bottom 200:
            // 72 rows from source row 28 land on band row 0.
            painter.drawImage(QPoint(l.topLeft.x(), top - y0), l.picture,
                              QRect(0, top - l.topLeft.y(), l.picture.width(), bottom - top));
        }
    });
}

QImage filledPicture(QSize size, QRgb premultiplied)
{
    if (size.isEmpty())
        return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const int w = out.width();
    RowBands::run(out.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride), w, premultiplied);
    });
    return out;
}

QImage flattenedOnWhite(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage source = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    out.setDevicePixelRatio(image.devicePixelRatio());
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    const int w = out.width();
    RowBands::run(out.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // constScanLine never detaches, so the bands can read the shared source together.
            const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = 0; x < w; ++x) {
                // Source over white, premultiplied: each colour gains what
                // the alpha leaves uncovered, exactly as the painter's blend.
                const QRgb p = s[x];
                // A premultiplied colour is at most its alpha, so no sum passes 255 or carries
                // into the next channel: alpha 128 with red 128 gives red 255, green and blue 127.
                const uint rest = 255u - qAlpha(p);
                d[x] = 0xff000000u | ((qRed(p) + rest) << 16) | ((qGreen(p) + rest) << 8) | (qBlue(p) + rest);
            }
        }
    });
    return out;
}

} // namespace platform
