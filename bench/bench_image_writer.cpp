// Encoding a collage-sized picture in the formats whose encoders are ours:
// GIF (palette reduction) and JPEG 2000, against PNG through Qt.
#include <benchmark/benchmark.h>

#include "platform/image/ImageWriter.h"

#include <QImage>

namespace {

// A smooth picture with many colours, as a rendered collage has.
const QImage& collage()
{
    static const QImage image = [] {
        QImage img(1600, 1200, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x * 255) / img.width(), (y * 255) / img.height(), ((x + y) * 7) % 256);
        }
        return img;
    }();
    return image;
}

void encode(benchmark::State& state, int fileType)
{
    QByteArray out;
    for (auto _ : state) {
        if (!platform::encodeImage(collage(), fileType, {}, &out))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * collage().width() * collage().height());
}

void BM_EncodeGif(benchmark::State& state) { encode(state, platform::ImageFileTypeGIF); }
void BM_EncodeJpeg2000(benchmark::State& state) { encode(state, platform::ImageFileTypeJPEG2000); }
void BM_EncodePng(benchmark::State& state) { encode(state, platform::ImageFileTypePNG); }

BENCHMARK(BM_EncodeGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpeg2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
