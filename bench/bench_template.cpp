// The whole collage as export and print make it: a 3000 x 2000 template with a
// stretched background picture and six photo slots (borders, shadows, two of
// them turned). The background is fetched and decoded again on every call, as
// the template keeps no picture but its thumbnail; the slots keep their
// rendered photos between calls, as they do in the application.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/TSYBorderLayout.h"

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString storePicture(const QImage& picture, std::int32_t type, const QString& name)
{
    const QString path = workDir().filePath(name + ".png");
    picture.save(path, "PNG");
    return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(path, type);
}

QImage gradient(int w, int h, QColor from, QColor to)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    return image;
}

std::shared_ptr<QKTemplate> makeCollage()
{
    QKTemplate::registerArchiveClass();
    auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("bench"), QStringLiteral("Bench"),
                                                          QStringLiteral("Layout"));
    t->setCanvasSize({3000, 2000});
    t->setChangeCanvasSize({3000, 2000});
    t->setFillColor(platform::Color::deviceRGB(1, 1, 1, 1));
    t->setBackgroundID(storePicture(gradient(3000, 2000, QColor(240, 220, 190), QColor(90, 120, 180)),
                                    kQKResourceTypeBackground, QStringLiteral("background")));
    t->setExpandType(QKTemplate::kExpandStretch);
    for (int i = 0; i < 6; ++i) {
        const QString photo = storePicture(gradient(1200, 800, QColor::fromHsv(i * 60, 200, 230), QColor(20, 20, 20)),
                                           kQKResourceTypeMatter, QStringLiteral("photo%1").arg(i));
        const platform::Rect frame(100 + (i % 3) * 960, 150 + (i / 3) * 920, 840, 560);
        auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), frame);
        slot->setBorderCategory(TSYBorderLayout::kColourBorder);
        slot->setBorderWidth(12);
        slot->setBorderShadowOffset({8, -8});
        slot->setBorderShaowBlurRadius(10);
        slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.6));
        slot->setResourceRotateDegree(i % 3 == 1 ? 6 : 0);
        slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(photo, frame));
        t->addBorderToTemplateWithBorderLayout(slot);
    }
    return t;
}

void BM_TemplateImage(benchmark::State& state)
{
    const auto t = makeCollage();
    for (auto _ : state) {
        QImage image = t->templateImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TemplateImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same collage on a wider output, fitted: every slot drawn through the
// canvas-change transform.
void BM_TemplateImageChangedCanvas(benchmark::State& state)
{
    const auto t = makeCollage();
    t->setChangeCanvasSize({4000, 2000});
    for (auto _ : state) {
        QImage image = t->templateImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TemplateImageChangedCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

// The background alone, which every call decodes again.
void BM_ChangedBackgroundImage(benchmark::State& state)
{
    const auto t = makeCollage();
    for (auto _ : state) {
        QImage image = t->changedBackgroundImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ChangedBackgroundImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The image store's user folders go into a scratch folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(workDir().path()));
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessaly-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
