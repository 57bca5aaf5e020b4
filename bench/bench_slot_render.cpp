// A photo slot of 1200 × 900 with a photo cached: the canvas picture of an
// art frame (stretch, mask, blend) and of a shadowed colour border, and the
// output drawing of the art frame turned by 12 degrees with a shadow.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/TSYBorderLayout.h"
#include "platform/image/YUpCanvas.h"

namespace {

// Holds both the source pictures and, through XDG_DATA_HOME, the user's image store. It lives
// until static destruction, so the stored pictures stay available to all benchmarks.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes the picture as a PNG and adds it to the user's store. The answer is the identifier the
// store gives it, by which the slots ask for it later, not the path.
QString storeImage(const QImage& image, const QString& name, std::int32_t type)
{
    const QString path = workDir().filePath(name);
    image.save(path, "PNG");
    return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(path, type);
}

struct Fixture {
    QString frame;
    QString photo;
};

const Fixture& fixture()
{
    // Runs once, at the first slot made. By then main has set the data folder and application
    // name, which must be in place before anything is stored.
    static const Fixture f = [] {
        QImage art(800, 600, QImage::Format_ARGB32_Premultiplied);
        art.fill(QColor(200, 160, 60));
        QImage mask(800, 600, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::white);
        {
            // A black oval on white, 80 pixels in from the sides and 60 from the top and bottom.
            // The inner scope ends the painter before the mask is saved.
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::black);
            p.drawEllipse(QRectF(80, 60, 640, 480));
        }
        QImage photo(2400, 1800, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
            // The channels vary from pixel to pixel, and the red and green ramps repeat every 256
            // pixels. Pixel (300, 5) gets red 300 & 255 = 44, green 5 and blue (300 ^ 5) & 255 =
            // 41.
            for (int x = 0; x < photo.width(); ++x)
                row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        Fixture out;
        out.frame = storeImage(art, QStringLiteral("oval.png"), 3);
        // The mask's identifier is dropped because nothing here passes it to a slot. Only the name
        // stem "oval" and the type 3 tie it to the frame, so keep both in step with the line
        // above.
        storeImage(mask, QStringLiteral("oval_mask.png"), 3);
        out.photo = storeImage(photo, QStringLiteral("photo.png"), 0);
        return out;
    }();
    return f;
}

// The border and its photo get the same rectangle. The photo is 2400 x 1800, twice the slot in
// each direction, so the proportions agree.
std::shared_ptr<TSYBorderLayout> slotWithPhoto(const QString& identify)
{
    const platform::Rect frame(50, 50, 1200, 900);
    auto slot = TSYBorderLayout::initWithBorder_position(identify, frame);
    slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(fixture().photo, frame));
    slot->borderImage(); // fetches and caches the pictures
    return slot;
}

// The slot is made before the loop, so storing the pictures and the first rendering are not timed.
void BM_ArtFrameCanvasPicture(benchmark::State& state)
{
    auto slot = slotWithPhoto(fixture().frame);
    for (auto _ : state)
        benchmark::DoNotOptimize(slot->borderImage());
}

// The setters run after slotWithPhoto has rendered once, so the first picture with this width,
// corner radius and shadow is made inside the loop.
void BM_ShadowedColourBorderCanvasPicture(benchmark::State& state)
{
    auto slot = slotWithPhoto(QStringLiteral("Frame_1"));
    slot->setBorderCategory(0);
    slot->setBorderWidth(12);
    slot->setCornersRadius(20);
    slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.5));
    slot->setBorderShaowBlurRadius(10);
    slot->setBorderShadowOffset({6, -6});
    for (auto _ : state)
        benchmark::DoNotOptimize(slot->borderImage());
}

// Uses the same shadow as the colour border case, but draws into a page-sized image through a
// canvas instead of asking for the slot's own picture.
void BM_TurnedShadowedArtFrameOutput(benchmark::State& state)
{
    auto slot = slotWithPhoto(fixture().frame);
    slot->setResourceRotateDegree(12);
    slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.5));
    slot->setBorderShaowBlurRadius(10);
    slot->setBorderShadowOffset({6, -6});
    QImage out(1400, 1100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Without this, the half-transparent shadow would darken with every pass. The fill is part
        // of the measured time.
        out.fill(Qt::white);
        platform::YUpCanvas canvas(out);
        slot->drawBorderLayout(canvas, platform::AffineTransform::identity());
    }
}

} // namespace

BENCHMARK(BM_ArtFrameCanvasPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadowedColourBorderCanvasPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedShadowedArtFrameOutput)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The image store's user folder lives under the data folder: keep the
    // benchmark's pictures out of the real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(workDir().path()));
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt uses this name in application-specific data paths, so it is set before the benchmarks
    // first touch the store.
    QGuiApplication::setApplicationName(QStringLiteral("tessaly-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
