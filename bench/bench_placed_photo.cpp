// A placed photo's picture for an 800 × 600 slot from a 12-megapixel photo:
// the first rendering (decoding the photo from the image store) and the later
// ones over the cached picture, upright and at a quarter turn with a flip.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& photoIdentify()
{
    static const QString identify = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        const QString path = workDir().filePath(QStringLiteral("photo.jpg"));
        image.save(path, "JPEG", 90);
        return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(path, 0);
    }();
    return identify;
}

void BM_FirstRendering(benchmark::State& state)
{
    for (auto _ : state) {
        auto layout = QKResourceLayout::initWithResourceID_withPos(photoIdentify(), platform::Rect(0, 0, 800, 600));
        benchmark::DoNotOptimize(layout->drawResourceLayout(0));
    }
}

void BM_CachedRendering(benchmark::State& state)
{
    auto layout = QKResourceLayout::initWithResourceID_withPos(photoIdentify(), platform::Rect(0, 0, 800, 600));
    layout->setResourceRotateDegree(double(state.range(0)));
    if (state.range(0) != 0)
        layout->setResourceFlipCount(1);
    layout->drawResourceLayout(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(layout->drawResourceLayout(0));
}

} // namespace

BENCHMARK(BM_FirstRendering)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedRendering)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The image store's user folder lives under the data folder: keep the
    // benchmark's photo out of the real one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(workDir().path()));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
