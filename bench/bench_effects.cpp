// The seven photo effects and the red-eye pass on a 12-megapixel photo, each
// beside the same operation in linear light through libvips. BM_Effect runs
// ours and libvips's alternately in the same iterations and reports both
// times and how many times faster ours is (x_vips). The photo is opaque, so
// libvips gets its three colour bands: an alpha band would only add work that
// ours, which keeps the opaque alpha as it is, does not do. The floor for a
// per-pixel effect is one plain copy of the picture's bytes into a buffer
// that already exists; Ours and Effect time it in the same iterations and
// report how many copies an effect costs (x_copy).
// libvips before Qt: glib uses `signals` as a name, Qt as a keyword.
#include <vips/vips8>

#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "model/QKImageEffect/QKImageEffect.h"
#include "model/QKRedEyeMover/QKRedEyeMover.h"

using vips::VImage;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

const QImage& photo()
{
    static const QImage image = [] {
        QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < kHeight; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const int t = (x * 7 + y * 13) & 63;
                row[x] = qRgb((x * 255 / kWidth + t) & 255, (y * 255 / kHeight) ^ t, (x + y) & 255);
            }
        }
        return img;
    }();
    return image;
}

void setRate(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One memcpy of the photo into a buffer made, and its pages touched, before
// any timing: what reading and writing every pixel once costs at the least.
class CopyFloor {
public:
    CopyFloor() : m_buffer(size_t(photo().sizeInBytes()), 1) {}
    double run()
    {
        const QImage& input = photo();
        return seconds([&] {
            std::memcpy(m_buffer.data(), input.constBits(), m_buffer.size());
            benchmark::ClobberMemory();
        });
    }

private:
    std::vector<uchar> m_buffer;
};

void Ours(benchmark::State& state)
{
    const int type = int(state.range(0));
    const QImage& input = photo();
    CopyFloor floor;
    double ours = 0, copy = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            QImage out = QKImageEffect(input, type).outImage();
            benchmark::DoNotOptimize(out.constBits());
        });
        ours += t;
        state.SetIterationTime(t);
        copy += floor.run();
    }
    setRate(state);
    const double n = double(state.iterations());
    state.counters["copy_ms"] = copy / n * 1e3;
    state.counters["x_copy"] = ours / copy;
}

VImage recomb(const VImage& in, std::vector<double> m3)
{
    if (in.bands() == 3)
        return in.recomb(VImage::new_matrix(3, 3, m3.data(), int(m3.size())));
    std::vector<double> m4 = {m3[0], m3[1], m3[2], 0, m3[3], m3[4], m3[5], 0, m3[6], m3[7], m3[8], 0, 0, 0, 0, 1};
    return in.recomb(VImage::new_matrix(4, 4, m4.data(), int(m4.size())));
}

// The same chains, decoded to linear light (scRGB floats) and encoded back.
VImage vipsEffect(const VImage& srgb, int type)
{
    const VImage lin = srgb.colourspace(VIPS_INTERPRETATION_scRGB);
    VImage out;
    switch (type) {
    case 1: out = recomb(lin, {0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722}); break;
    case 2: out = recomb(lin, {0.8, 0.2, 0.2, 0.2, 0.98, 0.2, 0.2, 0.2, 0.75}); break;
    case 3: {
        const VImage blurred = lin.gaussblur(0.845);
        out = lin + (lin - blurred) * 1.1;
        break;
    }
    case 4: {
        const VImage sepia =
            recomb(lin, {0.393, 0.769, 0.189, 0.349, 0.686, 0.168, 0.272, 0.534, 0.131});
        const VImage specks = VImage::gaussnoise(kWidth, kHeight, VImage::option()->set("mean", 0.5)->set("sigma", 0.3))
                                  .bandjoin({VImage::gaussnoise(kWidth, kHeight), VImage::gaussnoise(kWidth, kHeight),
                                             VImage::gaussnoise(kWidth, kHeight)});
        const VImage speckled = sepia.composite2(specks.copy(VImage::option()->set("interpretation",
                                                                                      VIPS_INTERPRETATION_scRGB)),
                                                 VIPS_BLEND_MODE_OVER);
        const VImage scratches =
            VImage::gaussnoise(int(kWidth / 1.5) + 2, kHeight / 25 + 2)
                .resize(1.5, VImage::option()->set("vscale", 25.0)->set("kernel", VIPS_KERNEL_LINEAR))
                .linear(4.0, 0.0)
                .crop(0, 0, kWidth, kHeight);
        out = speckled * scratches;
        break;
    }
    case 5: {
        std::vector<double> ones(11, 1.0);
        VImage mask = VImage::new_matrix(11, 1, ones.data(), 11);
        mask.set("scale", 11.0);
        out = lin.convsep(mask, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
        break;
    }
    case 6: out = recomb(lin, {1.2, 0, 0, 0, 1.1, 0, 0, 0, 1}); break;
    case 7: out = recomb(lin, {0.7, 0.15, 0.15, 0.15, 0.65, 0.15, 0.15, 0.15, 0.7}); break;
    default: out = lin; break;
    }
    return out.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_scRGB))
        .colourspace(VIPS_INTERPRETATION_sRGB);
}

VImage vipsInput()
{
    const QImage& input = photo();
    return VImage::new_from_memory(const_cast<uchar*>(input.constBits()), size_t(input.sizeInBytes()), kWidth, kHeight,
                                   4, VIPS_FORMAT_UCHAR)
        .extract_band(0, VImage::option()->set("n", 3))
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .copy_memory();
}

void Effect(benchmark::State& state)
{
    const int type = int(state.range(0));
    const QImage& input = photo();
    const VImage rgb = vipsInput();
    CopyFloor floor;
    double ours = 0, theirs = 0, copy = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        auto runOurs = [&] {
            const double t = seconds([&] {
                QImage out = QKImageEffect(input, type).outImage();
                benchmark::DoNotOptimize(out.constBits());
            });
            ours += t;
            state.SetIterationTime(t);
        };
        auto runVips = [&] {
            theirs += seconds([&] {
                size_t size = 0;
                void* bytes = vipsEffect(rgb, type).write_to_memory(&size);
                benchmark::DoNotOptimize(bytes);
                g_free(bytes);
            });
        };
        if (oursFirst) {
            runOurs();
            runVips();
        } else {
            runVips();
            runOurs();
        }
        oursFirst = !oursFirst;
        copy += floor.run();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["vips_ms"] = theirs / n * 1e3;
    state.counters["copy_ms"] = copy / n * 1e3;
    state.counters["x_vips"] = theirs / ours;
    state.counters["x_copy"] = ours / copy;
}

void Vips(benchmark::State& state)
{
    const int type = int(state.range(0));
    const VImage srgb = vipsInput();
    for (auto _ : state) {
        size_t size = 0;
        void* bytes = vipsEffect(srgb, type).write_to_memory(&size);
        benchmark::DoNotOptimize(bytes);
        g_free(bytes);
    }
    setRate(state);
}

void Copy(benchmark::State& state)
{
    CopyFloor floor;
    for (auto _ : state)
        state.SetIterationTime(floor.run());
    setRate(state);
}

void RedEye(benchmark::State& state)
{
    const QImage& input = photo();
    for (auto _ : state) {
        // No faces in the test picture: both the request and the retry run
        // the whole detection.
        QImage out = QKRedEyeMover(input, QString()).outputImage();
        benchmark::DoNotOptimize(out.constBits());
    }
    setRate(state);
}

} // namespace

BENCHMARK(Copy)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Ours)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Effect)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(Vips)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RedEye)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (VIPS_INIT(argv[0]))
        vips_error_exit(nullptr);
    vips_cache_set_max(0); // every iteration computes, nothing is reused
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}
