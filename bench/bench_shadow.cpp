// Drop shadows of a 1200 × 900 layer at blur radii from 2 to 1000, and a
// default calendar (every cell and text casting its own shadow) at blur 40
// and 100.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "model/QKCalendar/QKCalendar.h"
#include "platform/image/ImageShadow.h"

namespace {

// The folder is made on the first call, which main makes before the application exists, and is
// removed with its contents when statics are destroyed at normal exit.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

const QImage& layer()
{
    // The static keeps one layer for all radii, so the runs differ only in blur.
    static const QImage image = [] {
        QImage l(1200, 900, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels. Clearing them leaves transparent margins of 150
        // pixels left and right and 120 above and below the rounded rectangle.
        l.fill(Qt::transparent);
        QPainter p(&l);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(200, 160, 60));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(150, 120, 900, 660), 40, 40);
        p.setBrush(QColor(20, 60, 160, 128));
        // The ellipse lies inside the opaque rectangle, so it changes colours there but not the
        // coverage.
        p.drawEllipse(QRectF(400, 300, 500, 400));
        return l;
    }();
    return image;
}

void BM_ShadowFor(benchmark::State& state)
{
    platform::ShadowStyle style;
    style.offset = QPointF(6, -6);
    style.blurRadius = double(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ImageShadow::shadowFor(layer(), style));
}

// The argument is the blur radius. One iteration is registered per radius, so each timed picture
// comes from a newly made calendar.
void BM_CalendarPicture(benchmark::State& state)
{
    QKCalendar calendar;
    calendar.setCalendarShadowColor(platform::Color::white(0, 0.5));
    calendar.setCalendarShadowOffset({4, -4});
    calendar.setCalendarShaowBlurRadius(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(calendar.getCalendarImage());
}

} // namespace

BENCHMARK(BM_ShadowFor)->Arg(2)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarPicture)->Arg(0)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(workDir().path()));
    // The platform plugin is chosen in the QGuiApplication constructor, so this must come first. A
    // value already set is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("tessaly-bench"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
