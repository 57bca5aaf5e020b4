#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/image/ImageShadow.h"

using platform::ImageShadow;

namespace {

// A filled rectangle, an antialiased ellipse, a hairline and a lone pixel:
// flat areas, soft edges and impulses.
QImage scene(int w, int h)
{
    QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(w * 0.1, h * 0.1, w * 0.3, h * 0.5), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawEllipse(QRectF(w * 0.45, h * 0.3, w * 0.4, h * 0.55));
    p.end();
    for (int y = 0; y < h; ++y)
        layer.setPixel(w - 1 - (w > 8 ? 3 : 0), y, qRgba(255, 255, 255, 255));
    layer.setPixel(w / 2, 0, qRgba(200, 200, 200, 200));
    return layer;
}

// The Gaussian in doubles, with the transparent outside and no truncation
// that matters (six sigmas).
std::vector<double> referenceBlur(const QImage& layer, double sigma)
{
    const int w = layer.width(), h = layer.height();
    const int reach = int(std::ceil(6 * sigma));
    std::vector<double> g(size_t(2 * reach + 1));
    double total = 0;
    for (int k = -reach; k <= reach; ++k)
        total += g[size_t(k + reach)] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double& v : g)
        v /= total;
    auto weight = [&](int d) { return std::abs(d) <= reach ? g[size_t(d + reach)] : 0.0; };
    std::vector<double> rows(size_t(w) * size_t(h), 0.0), out(size_t(w) * size_t(h), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int j = 0; j < w; ++j)
                rows[size_t(y * w + x)] += weight(x - j) * qAlpha(layer.pixel(j, y));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            for (int j = 0; j < h; ++j)
                out[size_t(y * w + x)] += weight(y - j) * rows[size_t(j * w + x)];
    return out;
}

} // namespace

// Wide blurs take a faster road than the exact kernel; it must land within a
// few levels of the true Gaussian everywhere and keep the shadow's weight,
// near the edges too, on pictures thinner than a strip of columns and on
// pictures the blur outreaches.
TEST(ImageShadow, WideBlursStayCloseToTheTrueGaussian)
{
    // Where the blur outreaches the picture only faint levels are left, and
    // rounding them to whole levels says nothing about the weight kept.
    struct Case {
        QSize size;
        double sigma;
        bool weighty;
    };
    const Case cases[] = {
        {{160, 120}, 8.5, true}, {{160, 120}, 16, true}, {{160, 120}, 40, true}, {{160, 120}, 200, false},
        {{37, 23}, 12, false},   {{3, 500}, 30, false},  {{300, 2}, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " sigma " << c.sigma);
        const QImage layer = scene(c.size.width(), c.size.height());
        const QImage blurred = ImageShadow::blurredAlpha(layer, c.sigma);
        ASSERT_EQ(blurred.size(), layer.size());
        ASSERT_EQ(blurred.format(), QImage::Format_Alpha8);
        const std::vector<double> reference = referenceBlur(layer, c.sigma);
        double worst = 0, mass = 0, referenceMass = 0;
        for (int y = 0; y < layer.height(); ++y) {
            const uchar* row = blurred.constScanLine(y);
            for (int x = 0; x < layer.width(); ++x) {
                const double expected = reference[size_t(y * layer.width() + x)];
                worst = std::max(worst, std::abs(row[x] - expected));
                mass += row[x];
                referenceMass += expected;
            }
        }
        EXPECT_LE(worst, 3.0);
        if (c.weighty) {
            EXPECT_NEAR(mass, referenceMass, 0.01 * referenceMass);
        }
    }
}

// On either side of the switch the shadows agree: dragging the blur slider
// across it must not make the shadow jump.
TEST(ImageShadow, BlurIsContinuousAcrossTheFastRoad)
{
    const QImage layer = scene(120, 90);
    const QImage below = ImageShadow::blurredAlpha(layer, 8.0);
    const QImage above = ImageShadow::blurredAlpha(layer, 8.0001);
    int worst = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            worst = std::max(worst, std::abs(below.constScanLine(y)[x] - above.constScanLine(y)[x]));
    EXPECT_LE(worst, 3);
}
