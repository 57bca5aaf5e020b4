// The photos panel over a photo list of 10,000 photos (640 x 480 JPEGs that
// the benchmark writes once), against a bare QListView in icon mode of the
// same size over a model of 10,000 titled rows without pictures (the floor).
//
//   FirstScreen  from making the panel (with its category outline, browser and
//                the "User" category listing every photo) to the first
//                painted browser screen
//   Scrolling    a page down every 20 ms through the first 3,000 photos
//                while their thumbnails are decoded and arrive; the worst
//                wait of the event loop (a 1 ms timer's lateness) and the time
//                until the last screen's thumbnails are all in
//
// Counters: ms and floor_ms (first screen), ratio; worst_wait_ms and
// floor_worst_wait_ms (scrolling), wait_ratio. Run under X:
//   DISPLAY=:74 build-rel/bench/bench_photo_panel
#include <benchmark/benchmark.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "app/QKImageBrowserView.h"
#include "app/QKiPhoto/QKMatterCtrl.h"
#include "model/QKMatter.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "platform/Defaults.h"
#include "platform/KeyedArchive.h"

namespace {

constexpr int kPhotos = 10000;
constexpr int kScrolledPhotos = 3000;
const QSize kPanel(300, 800);

QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes the photos and stores them as the user's photo list, as a previous
// run of the application would have left it.
bool makePhotoList()
{
    const QString photos = home().path() + QStringLiteral("/photos");
    QDir().mkpath(photos);
    std::vector<std::shared_ptr<QKResource>> list;
    list.reserve(kPhotos);
    QImage image(640, 480, QImage::Format_RGB32);
    for (int i = 0; i < kPhotos; ++i) {
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        const QString path = photos + QStringLiteral("/photo%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        if (!image.save(path, "JPEG", 80))
            return false;
        auto matter = QKMatter::initWithFilename_resourceType(path, 0);
        if (!matter)
            return false;
        list.push_back(matter);
    }
    platform::Defaults::standardUserDefaults().setObject_forKey(
        platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue::arrayOfObjects(list)),
        QString::fromLatin1(kQKUserResourceMatter));
    return true;
}

class TitlesModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kPhotos; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("photo%1").arg(index.row())) : QVariant();
    }
};

QListView* floorView(QAbstractItemModel* model)
{
    auto* view = new QListView;
    view->setViewMode(QListView::IconMode);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setUniformItemSizes(true);
    view->setGridSize(QSize(110, 110));
    view->setModel(model);
    view->resize(kPanel);
    return view;
}

// Runs the event loop until the widget's viewport has painted once.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* viewport) { viewport->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void waitForPaint(QWidget* viewport)
{
    PaintWatch watch(viewport);
    QElapsedTimer limit;
    limit.start();
    while (!watch.painted && limit.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void drain()
{
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
}

void FirstScreen(benchmark::State& state)
{
    if (QKResourceMgr::shareResourceMgr()->getMatterCount() != kPhotos) {
        state.SkipWithError("the photo list was not made");
        return;
    }
    TitlesModel titles;
    // The first view a process shows pays for the style and fonts; neither
    // side is timed with that.
    {
        std::unique_ptr<QListView> view(floorView(&titles));
        view->show();
        waitForPaint(view->viewport());
        auto panel = std::make_unique<QKMatterCtrl>(QStringLiteral("QKMatterView"));
        panel->view()->resize(kPanel);
        panel->view()->show();
        waitForPaint(panel->ikMatterView()->viewport());
        drain();
    }
    double ours = 0, floor = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            std::unique_ptr<QListView> view(floorView(&titles));
            view->show();
            waitForPaint(view->viewport());
            floor += double(timer.nsecsElapsed()) * 1e-9;
        }
        timer.restart();
        auto panel = std::make_unique<QKMatterCtrl>(QStringLiteral("QKMatterView"));
        QWidget* view = panel->view();
        view->resize(kPanel);
        view->show();
        waitForPaint(panel->ikMatterView()->viewport());
        const double seconds = double(timer.nsecsElapsed()) * 1e-9;
        ours += seconds;
        ++runs;
        state.SetIterationTime(seconds);
        drain();
    }
    state.counters["ms"] = ours * 1e3 / double(runs);
    state.counters["floor_ms"] = floor * 1e3 / double(runs);
    state.counters["ratio"] = ours / floor;
}

// Pages through the browser every 20 ms while a 1 ms timer measures how late
// the event loop gets to it; answers the worst lateness in seconds.
double worstWaitWhileScrolling(QAbstractItemView* browser, const std::function<bool()>& settled)
{
    QScrollBar* bar = browser->verticalScrollBar();
    bar->setValue(0);
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    tick.start();
    const int pages = [&] {
        const QModelIndex probe = browser->model()->index(0, 0);
        const QRect cell = browser->visualRect(probe);
        const int perRow = std::max(1, browser->viewport()->width() / std::max(1, cell.width()));
        const int rowsPerPage = std::max(1, browser->viewport()->height() / std::max(1, cell.height()));
        return kScrolledPhotos / (perRow * rowsPerPage);
    }();
    for (int page = 0; page < pages; ++page) {
        bar->setValue(bar->value() + bar->pageStep());
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < 20)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QElapsedTimer limit;
    limit.start();
    while (!settled() && limit.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    tick.stop();
    return double(worst) * 1e-9;
}

void Scrolling(benchmark::State& state)
{
    if (QKResourceMgr::shareResourceMgr()->getMatterCount() != kPhotos) {
        state.SkipWithError("the photo list was not made");
        return;
    }
    TitlesModel titles;
    double ourWorst = 0, floorWorst = 0, settle = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        std::unique_ptr<QListView> bare(floorView(&titles));
        bare->show();
        waitForPaint(bare->viewport());
        floorWorst = std::max(floorWorst, worstWaitWhileScrolling(bare.get(), [] { return true; }));
        bare.reset();

        auto panel = std::make_unique<QKMatterCtrl>(QStringLiteral("QKMatterView"));
        panel->view()->resize(kPanel);
        panel->view()->show();
        QKImageBrowserView* browser = panel->ikMatterView();
        waitForPaint(browser->viewport());
        QElapsedTimer timer;
        timer.start();
        const auto* model = browser->model();
        // Settled: every cell of the last screen shows its picture.
        const auto settled = [browser, model] {
            for (const QModelIndex& at : {browser->indexAt(QPoint(5, 5)),
                                          browser->indexAt(browser->viewport()->rect().bottomLeft() + QPoint(5, -5))}) {
                if (at.isValid() && model->data(at, Qt::DecorationRole).isNull())
                    return false;
            }
            return true;
        };
        ourWorst = std::max(ourWorst, worstWaitWhileScrolling(browser, settled));
        settle += double(timer.nsecsElapsed()) * 1e-9;
        ++runs;
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        drain();
    }
    state.counters["worst_wait_ms"] = ourWorst * 1e3;
    state.counters["floor_worst_wait_ms"] = floorWorst * 1e3;
    state.counters["wait_ratio"] = ourWorst / floorWorst;
    state.counters["settled_ms"] = settle * 1e3 / double(runs);
}

} // namespace

BENCHMARK(FirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(Scrolling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(var, QFile::encodeName(home().path() + u'/' + QString::fromLatin1(var).toLower()));
    // No shipped photos: the list is the user's 10,000.
    qputenv("TESSALY_RESOURCES", QFile::encodeName(home().path() + QStringLiteral("/resources")));
    QDir().mkpath(home().path() + QStringLiteral("/resources"));
    QApplication app(argc, argv);
    QKRegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!makePhotoList())
        std::fprintf(stderr, "could not write the photo list\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
