// Red-eye removal on a 24-megapixel photo (6000 x 4000), as a placed photo
// asks for it (orientation known, one search): a 4 x 3 group whose faces are
// about 5 % of the short side, each with red pupils, and the same size
// without a face. The floor is the face cascade alone, from its smallest
// window up, on the grey copy the search needs for faces a fortieth of the
// short side, made before timing: what any search for faces that small with
// these cascades costs. It is timed
// in the same iterations; x_floor is how many floors a removal costs.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <chrono>
#include <cstdio>

#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "platform/image/CascadeEyeDetector.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

QImage groupPhoto(bool faces)
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A soft, uneven background, so that the cascades have texture to reject.
    for (int y = 0; y < kHeight; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int t = ((x / 7) * 31 + (y / 5) * 17) & 31;
            row[x] = qRgb(110 + t + x / 200, 120 + t, 130 + y / 200);
        }
    }
    if (!faces)
        return img;
    QImage face(QStringLiteral(TESSALY_SOURCE_DIR "/tests/data/astronaut-face.jpg"));
    {
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(205, 30, 38));
        p.drawEllipse(QPointF(98, 100), 3.5, 3.5);
        p.drawEllipse(QPointF(140.5, 102), 3.5, 3.5);
    }
    const QImage tile = face.scaled(face.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&img);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawImage(QPoint(400 + col * 1400, 300 + row * 1250), tile);
    return img;
}

const QImage& photo(bool faces)
{
    static const QImage group = groupPhoto(true);
    static const QImage empty = groupPhoto(false);
    return faces ? group : empty;
}

// The floor's input and cascade, made before timing.
struct FaceSearchFloor {
    cv::CascadeClassifier cascade{"/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml"};
    cv::Mat grey;

    explicit FaceSearchFloor(const QImage& picture)
    {
        const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                           size_t(picture.bytesPerLine()));
        const double s = double(platform::CascadeEyeDetector::kFaceSearchShortSide) / kHeight;
        cv::Mat small;
        cv::resize(bgra, small, cv::Size(int(kWidth * s), int(kHeight * s)), 0, 0, cv::INTER_AREA);
        cv::cvtColor(small, grey, cv::COLOR_BGRA2GRAY);
    }
    double run()
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<cv::Rect> faces;
        const int w = platform::CascadeEyeDetector::kSmallestWindow;
        cascade.detectMultiScale(grey, faces, 1.1, 5, 0, cv::Size(w, w));
        benchmark::DoNotOptimize(faces.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void RedEye24MP(benchmark::State& state)
{
    const bool faces = state.range(0) != 0;
    const QImage& input = photo(faces);
    FaceSearchFloor floor(input);
    if (floor.cascade.empty()) {
        state.SkipWithError("opencv-data is not installed");
        return;
    }
    // The cascades load once per process, not per photo.
    benchmark::DoNotOptimize(QKRedEyeMover(QImage(64, 64, QImage::Format_ARGB32_Premultiplied), 1).outputImage());
    double ours = 0, base = 0;
    bool corrected = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QImage out = QKRedEyeMover(input, 1).outputImage();
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        corrected = corrected && (out.cacheKey() != input.cacheKey()) == faces;
        ours += t;
        state.SetIterationTime(t);
        base += floor.run();
    }
    if (!corrected)
        state.SkipWithError("the group's red eyes were not corrected, or the empty picture was changed");
    const double n = double(state.iterations());
    state.counters["ms"] = ours / n * 1e3;
    state.counters["floor_ms"] = base / n * 1e3;
    state.counters["x_floor"] = ours / base;
}

} // namespace

BENCHMARK(RedEye24MP)->Arg(1)->Arg(0)->ArgNames({"faces"})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();
