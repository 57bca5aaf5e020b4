// The canvas at full size: a 1920 x 1080 canvas view showing a collage of 50
// turned, shadowed photo slots, driven by the real controller, against a bare
// QOpenGLWidget of the same size and format on the same X server (the floor:
// clear and present, nothing else). Both are timed from the redraw request to
// the end of the window's buffer swap, interleaved within each iteration, so
// their ratio holds on a busy machine.
//
//   Frame     one redraw of the unchanged collage
//   DragStep  one mouse move of a drag of a selected slot, through the
//             controller, up to the swapped frame showing it
//
// Counters: ms (ours), floor_ms (the bare widget), ratio = ms / floor_ms and
// fps = 1000 / ms. Run under Xvfb with a 1920 x 1080 screen:
//   Xvfb :74 -screen 0 1920x1080x24 & DISPLAY=:74 build-rel/bench/bench_canvas
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kElements = 50;
constexpr int kFramesPerSample = 8;

// The floor: what any GL widget of this size pays per frame.
class BareWidget : public QOpenGLWidget {
public:
    BareWidget() { setFormat(QKOpenGLView::canvasSurfaceFormat()); }

protected:
    void paintGL() override
    {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.9f, 0.9f, 0.9f, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// Opens the document slot of the controller to the benchmark.
class Controller : public AppDelegate {
public:
    void open(const std::shared_ptr<QKTemplate>& templ) { _collageInstance = QKTemplateInstance::initWithTemplate(templ); }
};

QString storedPhoto(const QString& dir)
{
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb((x * 255) / photo.width(), (y * 255) / photo.height(), (x ^ y) & 255);
    }
    const QString path = dir + QStringLiteral("/photo.png");
    photo.save(path, "PNG");
    return QKResourceFlyWeight::resourceFlyWeight()->addFlyWeightToSystem_resourceType(path, 0);
}

// 50 slots of 300 x 220 in a 10 x 5 grid over a 1920 x 1080 collage, each
// turned a little and shadowed, each holding the photo.
std::shared_ptr<QKTemplate> collage(const QString& photo)
{
    auto templ = QKTemplate::initWithID_withName_withCategory(QStringLiteral("bench"), QStringLiteral("bench"),
                                                              QStringLiteral("Layout"));
    templ->setCanvasSize({double(kWidth), double(kHeight)});
    templ->setFillColor(platform::Color::deviceRGB(0.95, 0.93, 0.88, 1));
    for (int i = 0; i < kElements; ++i) {
        const platform::Rect rect(20 + (i % 10) * 188.0, 30 + (i / 10) * 205.0, 300, 220);
        auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Border_bench"), rect);
        slot->setBorderCategory(0);
        slot->setBorderDrawType(TSYBorderLayout::kFrameMode);
        slot->setBorderColor(platform::Color::deviceRGB(1, 1, 1, 1));
        slot->setBorderWidth(8);
        slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.6));
        slot->setBorderShadowOffset({4, -4});
        slot->setBorderShaowBlurRadius(8);
        slot->setResourceRotateDegree(((i * 37) % 41) - 20);
        slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(photo, rect));
        slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(photo, slot->calculateResourcePos(rect)));
        templ->addBorderToTemplateWithBorderLayout(slot);
    }
    return templ;
}

struct Rig {
    QTemporaryDir dir;
    BareWidget bare;
    QKOpenGLView view;
    Controller controller;
    bool ready = false;

    Rig()
    {
        QDir().mkpath(dir.path() + QStringLiteral("/resources"));
        qputenv("TESSALY_RESOURCES", QFile::encodeName(dir.path() + QStringLiteral("/resources")));
        for (QOpenGLWidget* w : {static_cast<QOpenGLWidget*>(&bare), static_cast<QOpenGLWidget*>(&view)}) {
            w->setFixedSize(kWidth, kHeight);
            w->move(0, 0);
            w->show();
        }
        controller.setCollageShowView(&view);
        view.setDelegate(&controller);
        view.setFrameSize({double(kWidth), double(kHeight)});
        controller.open(collage(storedPhoto(dir.path())));
        for (int i = 0; i < 50 && !(bare.context() && view.context()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!view.context() || !view.context()->isValid())
            return;
        controller.openglDatasource();
        ready = view.scenesCount() == kElements + 1;
    }
};

Rig& rig()
{
    static Rig* r = new Rig; // lives as long as the GL contexts' windows
    return *r;
}

// Runs the event loop until `widget` has swapped the frame that `trigger`
// asked for; answers the seconds it took.
template <class Trigger>
double untilSwapped(QOpenGLWidget& widget, Trigger trigger)
{
    bool swapped = false;
    const QMetaObject::Connection c = QObject::connect(&widget, &QOpenGLWidget::frameSwapped, [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    trigger();
    while (!swapped)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = double(timer.nsecsElapsed()) * 1e-9;
    QObject::disconnect(c);
    return seconds;
}

double redraw(QOpenGLWidget& widget)
{
    return untilSwapped(widget, [&] { widget.update(); });
}

void report(benchmark::State& state, double ours, double floor, qint64 frames)
{
    const double ms = ours * 1e3 / double(frames);
    const double floorMs = floor * 1e3 / double(frames);
    state.counters["ms"] = ms;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = ms / floorMs;
    state.counters["fps"] = 1e3 / ms;
}

void Frame(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ready) {
        state.SkipWithError("no canvas with a GL context (run under Xvfb with a 1920x1080 screen)");
        return;
    }
    redraw(r.view);
    redraw(r.bare);
    double ours = 0, floor = 0;
    qint64 frames = 0;
    for (auto _ : state) {
        double sample = 0;
        for (int i = 0; i < kFramesPerSample; ++i) {
            floor += redraw(r.bare);
            sample += redraw(r.view);
        }
        ours += sample;
        frames += kFramesPerSample;
        state.SetIterationTime(sample / kFramesPerSample);
    }
    report(state, ours, floor, frames);
}

QMouseEvent mouseEvent(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, at, at, button, buttons, Qt::NoModifier);
}

void DragStep(benchmark::State& state)
{
    Rig& r = rig();
    if (!r.ready) {
        state.SkipWithError("no canvas with a GL context (run under Xvfb with a 1920x1080 screen)");
        return;
    }
    // Slot 22 sits in the middle of the collage; its centre in widget
    // coordinates (y down).
    const platform::Rect slot = r.controller.collageInstance()->borderLayoutAt(22)->resourcePos();
    const QPointF centre(slot.origin.x + slot.size.width / 2, kHeight - (slot.origin.y + slot.size.height / 2));
    QMouseEvent hover = mouseEvent(QEvent::MouseMove, centre, Qt::NoButton);
    QApplication::sendEvent(&r.view, &hover);
    QMouseEvent press = mouseEvent(QEvent::MouseButtonPress, centre, Qt::LeftButton);
    QApplication::sendEvent(&r.view, &press);
    redraw(r.view);
    redraw(r.bare);
    double ours = 0, floor = 0;
    qint64 frames = 0;
    int step = 0;
    for (auto _ : state) {
        double sample = 0;
        for (int i = 0; i < kFramesPerSample; ++i, ++step) {
            // Back and forth over 40 points.
            const double dx = 40 * std::sin(step * 0.3);
            const QPointF at = centre + QPointF(dx, dx / 2);
            floor += redraw(r.bare);
            sample += untilSwapped(r.view, [&] {
                QMouseEvent drag = mouseEvent(QEvent::MouseMove, at, Qt::LeftButton);
                QApplication::sendEvent(&r.view, &drag);
            });
        }
        ours += sample;
        frames += kFramesPerSample;
        state.SetIterationTime(sample / kFramesPerSample);
    }
    QMouseEvent release = mouseEvent(QEvent::MouseButtonRelease, centre, Qt::NoButton);
    QApplication::sendEvent(&r.view, &release);
    report(state, ours, floor, frames);
}

} // namespace

BENCHMARK(Frame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(DragStep)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QKRegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
