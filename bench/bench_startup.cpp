// Start-up to the first template on screen: the built application itself
// (app/tessaly beside this folder), timed from its start to the line it logs
// once the canvas has swapped the first frame showing a template ("Showing
// template"). The floor is a fresh process of the same toolkit that shows a
// window of the same size around a bare QOpenGLWidget and prints a line at its
// first swapped frame. Both are timed by this process, interleaved.
//
//   Warm  the children share settings and caches (font, shader) that earlier
//         runs filled: a start like every start after the first
//   Cold  each child gets empty settings and cache folders: the first start
//
// Counters: ms (ours), floor_ms, ratio = ms / floor_ms. Run under X:
//   DISPLAY=:74 build-rel/bench/bench_startup
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "app/MainWindow.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"

namespace {

constexpr const char* kChildFlag = "--startup-child=";

// ---- Children -------------------------------------------------------------------

[[noreturn]] void reportAndLeave()
{
    std::printf("first-frame\n");
    std::fflush(stdout);
    // The parent has its time; tearing down is not part of a start.
    _exit(0);
}

class BareWidget : public QOpenGLWidget {
protected:
    void paintGL() override
    {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.9f, 0.9f, 0.9f, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};

int floorChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* gl = new BareWidget;
    gl->setFormat(QKOpenGLView::canvasSurfaceFormat());
    window.setCentralWidget(gl);
    window.resize(MainWindow::defaultSize());
    QObject::connect(gl, &QOpenGLWidget::frameSwapped, [] { reportAndLeave(); });
    window.show();
    return QApplication::exec();
}

// ---- Parent ---------------------------------------------------------------------

QString self()
{
    return QCoreApplication::applicationFilePath();
}

QString application()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../app/tessaly"));
}

// Starts a child with the given folders and answers the seconds from its start
// to its line; negative when it failed.
double timedChild(const QString& kind, const QString& home)
{
    const bool app = kind == QLatin1String("app");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The folders exist, empty on a cold start, as in any user's home: the GL
    // driver makes its own cache folder but not a missing parent of it, and
    // without one it would keep no shader cache at all.
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = home + u'/' + QString::fromLatin1(var).toLower();
        QDir().mkpath(folder);
        env.insert(QString::fromLatin1(var), folder);
    }
    env.insert(QStringLiteral("MESA_SHADER_CACHE_DIR"), home + QStringLiteral("/xdg_cache_home/mesa"));
    child.setProcessEnvironment(env);
    // The application logs on its error channel.
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    if (app)
        child.start(application(), {});
    else
        child.start(self(), {QString::fromLatin1(kChildFlag) + kind});
    double seconds = -1;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        if (child.canReadLine() || child.waitForReadyRead(20000)) {
            const QByteArray line = child.readLine();
            if (line.startsWith("first-frame") || line.contains("Showing template ")) {
                seconds = double(timer.nsecsElapsed()) * 1e-9;
                break;
            }
        } else if (timer.elapsed() > 60000) {
            break;
        }
    }
    child.kill();
    child.waitForFinished(5000);
    return seconds;
}

void run(benchmark::State& state, bool cold)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X server (DISPLAY)");
        return;
    }
    if (!QFileInfo(application()).isExecutable()) {
        state.SkipWithError("the application is not built beside this benchmark");
        return;
    }
    QTemporaryDir warmHome;
    if (!cold) {
        // The first start fills the caches the later ones find.
        timedChild(QStringLiteral("app"), warmHome.path());
        timedChild(QStringLiteral("floor"), warmHome.path());
    }
    double ours = 0, floor = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        QTemporaryDir coldHome;
        const QString home = cold ? coldHome.path() : warmHome.path();
        const double f = timedChild(QStringLiteral("floor"), home);
        QTemporaryDir coldHome2;
        const double o = timedChild(QStringLiteral("app"), cold ? coldHome2.path() : home);
        if (f < 0 || o < 0) {
            state.SkipWithError("a child did not show its first frame");
            return;
        }
        floor += f;
        ours += o;
        ++runs;
        state.SetIterationTime(o);
    }
    state.counters["ms"] = ours * 1e3 / double(runs);
    state.counters["floor_ms"] = floor * 1e3 / double(runs);
    state.counters["ratio"] = ours / floor;
}

void Warm(benchmark::State& state)
{
    run(state, false);
}

void Cold(benchmark::State& state)
{
    run(state, true);
}

} // namespace

BENCHMARK(Warm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(Cold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kChildFlag, std::strlen(kChildFlag)) == 0) {
            int childArgc = 1;
            return floorChild(childArgc, argv);
        }
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
