// Export of a big collage, as the export command does it: a 6000 x 4000
// template with 12 turned, framed and shadowed photo slots, each holding a
// different 24-megapixel JPEG made here, rendered cold (new slots, nothing
// cached) and written as JPEG (flattened on white) or PNG.
//
// The floor, timed in the same iterations and alternating with the export:
// the 12 photos decoded at the size they are drawn, in parallel, plus one
// single-pass JPEG encode of the 24-megapixel output. Counters: seconds of each, their
// ratio and the peak resident memory the export adds to the process's; and the
// processor seconds of each with their ratio, which a machine busy with other
// work disturbs less than the elapsed time.
//
// BM_PngWrite encodes the rendered collage as PNG and sets it beside Qt's own
// PNG writer at its defaults: time of each, their ratio and the ratio of the
// file sizes.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/TSYBorderLayout.h"
#include "platform/image/ImageWriter.h"
#include "platform/image/LayerComposite.h"

namespace {

constexpr int kCanvasW = 6000, kCanvasH = 4000;
constexpr int kPhotoW = 6000, kPhotoH = 4000;
constexpr int kSlots = 12;
constexpr double kSlotW = 1300, kSlotH = 950;
constexpr std::array<double, kSlots> kAngles = {-7, 4, -3, 8, 5, -6, 2, -4, 7, -2, 3, -5};

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::uint32_t hash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A picture with what a photo has: smooth light, shapes with edges, and fine
// grain, different for every seed.
QImage photoPicture(int seed)
{
    QImage img(kPhotoW, kPhotoH, QImage::Format_RGB32);
    const double fx = 1.0 + seed % 5, fy = 1.0 + seed % 3, phase = seed * 0.7;
    QtConcurrent::blockingMap(std::vector<int>([] {
        std::vector<int> rows(kPhotoH);
        for (int y = 0; y < kPhotoH; ++y)
            rows[size_t(y)] = y;
        return rows;
    }()), [&](int y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double v = double(y) / kPhotoH;
        for (int x = 0; x < kPhotoW; ++x) {
            const double u = double(x) / kPhotoW;
            const int grain = int(hash(std::uint32_t(y * kPhotoW + x) ^ std::uint32_t(seed * 0x9e3779b9U)) % 21) - 10;
            const int r = int(128 + 100 * std::sin(fx * 3.1 * u + phase)) + grain;
            const int g = int(120 + 90 * std::cos(fy * 2.3 * v + phase * 0.5 + u)) + grain;
            const int b = int(110 + 80 * std::sin(4.0 * (u + v) + phase * 1.3)) + grain;
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        const std::uint32_t h = hash(std::uint32_t(seed * 100 + i));
        const QPointF c(h % kPhotoW, (h >> 12) % kPhotoH);
        const double radius = 200 + (h >> 5) % 900;
        QRadialGradient g(c, radius);
        g.setColorAt(0, QColor::fromHsv(int(h % 360), 180, 230, 200));
        g.setColorAt(1, QColor::fromHsv(int((h >> 9) % 360), 200, 60, 0));
        p.setBrush(g);
        p.drawEllipse(c, radius, radius * 0.8);
    }
    return img;
}

QString addToStore(const QString& file, std::int32_t type)
{
    return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToUser_resourceType(file, type);
}

struct Library {
    std::vector<QString> photos; // identifies
    std::vector<QString> photoFiles;
    QString frame;
};

// Photos, one art frame and its mask, made once and put in the image store.
const Library& library()
{
    static const Library lib = [] {
        Library l;
        l.photoFiles.resize(kSlots);
        // One photo at a time is made (each uses every core), encoded in turn.
        for (int i = 0; i < kSlots; ++i) {
            const QString path = workDir().filePath(QStringLiteral("photo%1.jpg").arg(i));
            QImageWriter writer(path, "jpeg");
            writer.setQuality(90);
            writer.write(photoPicture(i));
            l.photoFiles[size_t(i)] = path;
        }
        for (const QString& f : l.photoFiles)
            l.photos.push_back(addToStore(f, kQKResourceTypeMatter));

        // The frame: an ornament around the edge, the mask white there and
        // black inside, with a soft edge.
        QImage art(1300, 950, QImage::Format_ARGB32);
        art.fill(QColor(150, 110, 40));
        {
            QPainter p(&art);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(230, 200, 120), 12));
            for (int i = 0; i < 6; ++i)
                p.drawRoundedRect(QRectF(20 + i * 8, 20 + i * 8, 1260 - i * 16, 910 - i * 16), 30, 30);
        }
        QImage mask(1300, 950, QImage::Format_ARGB32);
        mask.fill(Qt::white);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(QRectF(90, 80, 1120, 790));
        }
        const QString artPath = workDir().filePath(QStringLiteral("ornament.png"));
        const QString maskPath = workDir().filePath(QStringLiteral("ornament_mask.png"));
        art.save(artPath, "PNG");
        mask.save(maskPath, "PNG");
        l.frame = addToStore(artPath, kQKResourceTypeFrame);
        addToStore(maskPath, kQKResourceTypeFrame);
        return l;
    }();
    return lib;
}

platform::Rect slotFrame(int i)
{
    const double cellW = double(kCanvasW) / 4, cellH = double(kCanvasH) / 3;
    return {(i % 4) * cellW + (cellW - kSlotW) / 2, (i / 4) * cellH + (cellH - kSlotH) / 2, kSlotW, kSlotH};
}

// The photo's rectangle covering its slot, centred, as a drop places it.
platform::Rect photoRect(const platform::Rect& frame)
{
    const double s = std::max(frame.size.width / kPhotoW, frame.size.height / kPhotoH);
    const double w = kPhotoW * s, h = kPhotoH * s;
    return {frame.origin.x - (w - frame.size.width) / 2, frame.origin.y - (h - frame.size.height) / 2, w, h};
}

// A new template every time: nothing is cached in its slots.
std::shared_ptr<QKTemplate> makeCollage()
{
    const Library& lib = library();
    auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("export"), QStringLiteral("Export"),
                                                          QStringLiteral("Layout"));
    t->setCanvasSize({kCanvasW, kCanvasH});
    t->setChangeCanvasSize({kCanvasW, kCanvasH});
    t->setFillColor(platform::Color::deviceRGB(0.93, 0.9, 0.84, 1));
    for (int i = 0; i < kSlots; ++i) {
        const platform::Rect frame = slotFrame(i);
        const bool artFrame = i % 2 == 1;
        auto slot = TSYBorderLayout::initWithBorder_position(artFrame ? lib.frame : QStringLiteral("Frame_1"), frame);
        slot->setBorderCategory(artFrame ? TSYBorderLayout::kArtFrame : TSYBorderLayout::kColourBorder);
        if (!artFrame) {
            slot->setBorderColor(platform::Color::deviceRGB(1, 1, 1, 1));
            slot->setBorderWidth(24);
            slot->setCornersRadius(18);
        }
        slot->setBorderShadowOffset({14, -14});
        slot->setBorderShaowBlurRadius(20);
        slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.55));
        slot->setResourceRotateDegree(kAngles[size_t(i)]);
        slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(lib.photos[size_t(i)], photoRect(frame)));
        t->addBorderToTemplateWithBorderLayout(slot);
    }
    return t;
}

// What export does before it encodes a JPEG: the collage over opaque white.
QImage flattened(const QImage& image)
{
    return platform::flattenedOnWhite(image);
}

// Resets the peak resident size the kernel keeps for this process.
void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double peakMemoryMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Rendered once for the encoders; saved to $TESSALY_BENCH_SAVE when it is set,
// for a look at it.
const QImage& renderedCollage()
{
    static const QImage image = [] {
        QImage rendered = makeCollage()->templateImage();
        const QString save = qEnvironmentVariable("TESSALY_BENCH_SAVE");
        if (!save.isEmpty())
            rendered.save(save);
        return rendered;
    }();
    return image;
}

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Processor time of the whole process, every thread's, user and system.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double secondsOf(const std::function<void()>& work, double* processor = nullptr)
{
    QElapsedTimer timer;
    const double start = processorSeconds();
    timer.start();
    work();
    if (processor)
        *processor += processorSeconds() - start;
    return double(timer.nsecsElapsed()) / 1e9;
}

void floorWork()
{
    const Library& lib = library();
    std::vector<int> index(kSlots);
    for (int i = 0; i < kSlots; ++i)
        index[size_t(i)] = i;
    QtConcurrent::blockingMap(index, [&lib](int i) {
        const platform::Rect r = photoRect(slotFrame(i));
        QImageReader reader(lib.photoFiles[size_t(i)]);
        reader.setScaledSize(QSize(int(std::lround(r.size.width)), int(std::lround(r.size.height))));
        QImage photo = reader.read();
        benchmark::DoNotOptimize(photo.constBits());
    });
    // One plain single-pass encode, by Qt's writer, whatever export uses.
    static const QImage output = flattened(renderedCollage());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(output);
    benchmark::DoNotOptimize(bytes.data());
}

void exportAs(benchmark::State& state, int fileType)
{
    library();
    renderedCollage();
    const QString path = workDir().filePath(QStringLiteral("out.%1").arg(fileType));
    double floorSum = 0, exportSum = 0, peak = 0, floorCpu = 0, exportCpu = 0;
    bool floorFirst = true;
    for (auto _ : state) {
        auto runExport = [&] {
            // What the export itself adds to what the process holds already.
            const double before = residentMB();
            resetPeakMemory();
            exportSum += secondsOf([&] {
                const QImage image = makeCollage()->templateImage();
                const bool ok = platform::writeImage(fileType == platform::ImageFileTypeJPEG ? flattened(image) : image,
                                                     path, fileType);
                if (!ok)
                    state.SkipWithError("write failed");
            }, &exportCpu);
            peak = std::max(peak, peakMemoryMB() - before);
        };
        const double before = exportSum;
        if (floorFirst) {
            floorSum += secondsOf(floorWork, &floorCpu);
            runExport();
        } else {
            runExport();
            floorSum += secondsOf(floorWork, &floorCpu);
        }
        floorFirst = !floorFirst;
        state.SetIterationTime(exportSum - before);
    }
    const double n = double(state.iterations());
    state.counters["export_s"] = exportSum / n;
    state.counters["floor_s"] = floorSum / n;
    state.counters["ratio"] = exportSum / floorSum;
    state.counters["peak_MB"] = peak;
    state.counters["export_cpu_s"] = exportCpu / n;
    state.counters["floor_cpu_s"] = floorCpu / n;
    state.counters["cpu_ratio"] = exportCpu / floorCpu;
}

void BM_ExportJpeg(benchmark::State& state) { exportAs(state, platform::ImageFileTypeJPEG); }
void BM_ExportPng(benchmark::State& state) { exportAs(state, platform::ImageFileTypePNG); }

void BM_PngWrite(benchmark::State& state)
{
    const QImage& image = renderedCollage();
    double oursSum = 0, qtSum = 0;
    qint64 oursBytes = 0, qtBytes = 0;
    for (auto _ : state) {
        QByteArray ours, qt;
        const double t = secondsOf([&] { platform::encodeImage(image, platform::ImageFileTypePNG, {}, &ours); });
        qtSum += secondsOf([&] {
            QBuffer buffer(&qt);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter(&buffer, "png").write(image);
        });
        oursSum += t;
        oursBytes = ours.size();
        qtBytes = qt.size();
        state.SetIterationTime(t);
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = oursSum / n;
    state.counters["qt_s"] = qtSum / n;
    state.counters["time_ratio"] = oursSum / qtSum;
    state.counters["size_ratio"] = double(oursBytes) / double(qtBytes);
}

} // namespace

BENCHMARK(BM_ExportJpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_PngWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

int main(int argc, char** argv)
{
    // The image store's user folders go into a scratch folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(workDir().path()));
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessaly-bench"));
    QKTemplate::registerArchiveClass();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
