#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QOpenGLWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QElapsedTimer>
#include <QThread>
#include <QToolButton>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/QKNamedImage.h"
#include "app/QKSliderCell.h"
#include "app/QKCenterShadowView.h"
#include "app/QKDeviceViewCtrl/QKDeviceWindowController.h"
#include "app/QKMainWindowLayout.h"
#include "app/QKWindowContentView.h"
#include "app/shadowView.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "canvas/QKScrollView.h"
#include "model/QKResource.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "tests/app/device/FakeCameraReader.h"

namespace {

// Runs the event loop until `done` answers true or two seconds passed.
template <class F>
bool waitUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

bool showAndWait(QWidget& window)
{
    window.show();
    return waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
}

// A controller whose close state a test sets, standing beside the window's
// own one.
class ClosingDelegate : public AppDelegate {
public:
    explicit ClosingDelegate(MainWindow* window)
    {
        _window = window;
        m_mainWindow = window;
    }
    void setWork(bool work) { _bTemplateIsEdited = work; }
    int asked = 0;
    void answer(CloseAnswer a)
    {
        setCloseQuestion([this, a] {
            ++asked;
            return a;
        });
    }
};

} // namespace

TEST(StartUp, StripsSitBesideTheCentreView)
{
    MainWindow window;
    const QRect centre = window.centerView()->geometry();
    const QList<shadowView*> strips = window.contentView()->findChildren<shadowView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(strips.size(), 2);
    const QRect a = strips[0]->geometry();
    const QRect b = strips[1]->geometry();
    const QRect left = a.x() < b.x() ? a : b;
    const QRect right = a.x() < b.x() ? b : a;
    EXPECT_EQ(left, QRect(8, centre.y(), centre.x() - 16, centre.height()));
    EXPECT_EQ(right.x(), centre.right() + 1 + 8);
    EXPECT_EQ(right.right() + 1 + 8, window.contentView()->width());
    EXPECT_EQ(right.y(), centre.y());
    EXPECT_EQ(right.height(), centre.height());
    // The centre view sits above the bottom bar.
    EXPECT_LE(centre.bottom() + 1, window.contentView()->height() - window.contentView()->bottomBarHeight());
}

TEST(StartUp, StripShadowsLightenThePatternBesideThem)
{
    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    QApplication::processEvents();
    // The content view's own drawing, without the strips and overlays on it.
    QImage shown(window.contentView()->size(), QImage::Format_ARGB32_Premultiplied);
    window.contentView()->render(&shown, {}, {}, QWidget::DrawWindowBackground);
    const QList<shadowView*> strips = window.contentView()->findChildren<shadowView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(strips.size(), 2);
    const QImage pattern = QKWindowContentView::namedImage(QStringLiteral("bg"));
    for (shadowView* strip : strips) {
        const QRect frame = strip->geometry();
        const int y = frame.center().y();
        // A light grey shadow (222) over the darker pattern: three points
        // off either side, it shows lighter than the pattern, and never
        // lighter than itself.
        for (const QPoint at : {QPoint(frame.left() - 3, y), QPoint(frame.right() + 3, y)}) {
            SCOPED_TRACE(at.x());
            const int red = shown.pixelColor(at).red();
            EXPECT_GT(red, pattern.pixelColor(at.x() % pattern.width(), at.y() % pattern.height()).red());
            EXPECT_LE(red, 222);
        }
    }
}

TEST(StartUp, StripsAndCanvasFollowTheWindowSize)
{
    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    const QSize before = window.contentView()->size();
    window.resize(window.width() + 120, window.height() + 40);
    ASSERT_TRUE(waitUntil([&] { return window.contentView()->size() == before + QSize(120, 40); }));
    QApplication::processEvents();

    const QRect centre = window.centerView()->geometry();
    QList<shadowView*> strips = window.contentView()->findChildren<shadowView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(strips.size(), 2);
    for (shadowView* strip : strips) {
        EXPECT_EQ(strip->y(), centre.y());
        EXPECT_EQ(strip->height(), centre.height());
    }
    const int rightEdge = std::max(strips[0]->geometry().right(), strips[1]->geometry().right()) + 1;
    EXPECT_EQ(rightEdge + 8, window.contentView()->width());
    // The canvas was re-laid to the scroll view's new size.
    EXPECT_EQ(window.collageShowView()->frameSize(), window.scrollView()->contentSize());
    EXPECT_EQ(window.scrollView()->size(), window.centerView()->size());
}

TEST(StartUp, LeftCollapseTwiceReturnsTheFrames)
{
    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    const QRect centre = window.centerView()->geometry();
    window.leftTabAction()->trigger();
    EXPECT_TRUE(waitUntil([&] { return window.centerView()->geometry().x() == 8; }));
    window.leftTabAction()->trigger();
    EXPECT_TRUE(waitUntil([&] { return window.centerView()->geometry() == centre; }));
}

// The row of buttons under the canvas follows the centre view when a strip
// slides out or back from the View menu, not only when the window changes
// size: after each slide it lies in the bottom bar, centred under the centre
// view and no wider than it.
TEST(StartUp, BottomRowFollowsTheCentreViewAsTheStripsSlide)
{
    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    QKWindowContentView* content = window.contentView();
    QWidget* centre = window.centerView();
    QWidget* row = window.addPhotosButton()->parentWidget();
    ASSERT_NE(row, content);
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    for (shadowView* strip : content->findChildren<shadowView*>(Qt::FindDirectChildrenOnly))
        (strip->x() < centre->x() ? left : right) = strip;
    ASSERT_TRUE(left && right);

    const auto slide = [&](QAction* item, QWidget* strip) {
        const QRect end = strip == left
            ? QKMainWindowLayout::leftTabToggle(left->geometry(), centre->geometry()).centre
            : QKMainWindowLayout::rightTabToggle(right->geometry(), centre->geometry(), content->width()).centre;
        item->trigger();
        return waitUntil([&] { return centre->geometry() == end; });
    };
    const struct {
        const char* name;
        QAction* item;
        QWidget* strip;
    } steps[] = {
        {"left strip hidden", window.leftTabAction(), left},
        {"both strips hidden", window.rightTabAction(), right},
        {"left strip shown", window.leftTabAction(), left},
        {"both strips shown", window.rightTabAction(), right},
        {"right strip hidden", window.rightTabAction(), right},
        {"right strip shown", window.rightTabAction(), right},
    };
    const QRect start = centre->geometry();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(slide(step.item, step.strip));
        QApplication::processEvents();
        const QRect c = centre->geometry();
        const QRect r = row->geometry();
        EXPECT_GE(r.left(), c.left());
        EXPECT_LE(r.right(), c.right());
        EXPECT_NEAR(r.x() + r.width() / 2.0, c.x() + c.width() / 2.0, 1.0);
        EXPECT_GE(r.top(), content->height() - content->bottomBarHeight());
        EXPECT_LE(r.bottom(), content->height() - 1);
        // The thumbnail slider goes with the left strip: under it while it is
        // in the window, never over the buttons of the widened canvas.
        const QWidget* slider = window.thumbnailSlider();
        const bool leftIn = left->geometry().right() > 0;
        EXPECT_EQ(slider->isVisible(), leftIn);
        if (leftIn) {
            EXPECT_NEAR(slider->geometry().center().x(), left->geometry().center().x(), 1.0);
        }
        if (slider->isVisible()) {
            for (const QAbstractButton* button : row->findChildren<QAbstractButton*>()) {
                if (button->isVisible()) {
                    EXPECT_FALSE(slider->geometry().intersects(button->geometry().translated(row->pos())))
                        << button->text().toStdString();
                }
            }
        }
    }
    EXPECT_EQ(centre->geometry(), start);
}

TEST(StartUp, OpenFilesAsksThePhotoPanelToImport)
{
    MainWindow window;
    int posts = 0;
    const auto token = QKNotificationCenter().addObserver(QString::fromLatin1(QKMainMenuAddMatterNotification),
                                                          std::function<void()>([&posts] { ++posts; }));
    window.openFilesAction()->trigger();
    QKNotificationCenter().removeObserver(token);
    EXPECT_EQ(posts, 1);
}

TEST(CloseQuestion, NoWorkClosesWithoutAsking)
{
    MainWindow window;
    ClosingDelegate d(&window);
    d.answer(AppDelegate::CloseAnswer::Cancel);
    EXPECT_TRUE(d.windowShouldClose(&window));
    EXPECT_EQ(d.asked, 0);
    EXPECT_TRUE(d.bWndClose());
}

TEST(CloseQuestion, AnswersWithWork)
{
    MainWindow window;
    QWidget other;
    const struct {
        AppDelegate::CloseAnswer answer;
        bool closes;
    } cases[] = {
        {AppDelegate::CloseAnswer::DontSave, true},
        {AppDelegate::CloseAnswer::Cancel, false},
        // Save leaves the window open until the export has written.
        {AppDelegate::CloseAnswer::Save, false},
    };
    for (const auto& c : cases) {
        ClosingDelegate d(&window);
        d.setWork(true);
        d.answer(c.answer);
        EXPECT_FALSE(d.windowShouldClose(&other)) << "only the main window is asked about";
        EXPECT_EQ(d.asked, 0);
        EXPECT_EQ(d.windowShouldClose(&window), c.closes);
        EXPECT_EQ(d.asked, 1);
        EXPECT_EQ(d.bWndClose(), c.closes);
    }
}

TEST(CloseQuestion, QuitAsksTheSameQuestionUntilTheWindowClosedForGood)
{
    MainWindow window;
    ClosingDelegate d(&window);
    d.setWork(true);
    d.answer(AppDelegate::CloseAnswer::Cancel);
    EXPECT_FALSE(d.applicationShouldTerminate());
    EXPECT_EQ(d.asked, 1);

    d.answer(AppDelegate::CloseAnswer::DontSave);
    EXPECT_TRUE(d.applicationShouldTerminate());

    EXPECT_EQ(d.asked, 2);

    // After closeWindow nothing is asked any more.
    d.answer(AppDelegate::CloseAnswer::Cancel);
    d.closeWindow();
    EXPECT_TRUE(d.bWndClose());
    EXPECT_TRUE(d.applicationShouldTerminate());
    EXPECT_TRUE(d.windowShouldClose(&window));
    EXPECT_EQ(d.asked, 2);
}

TEST(CloseQuestion, WindowWithoutWorkClosesThroughItsOwnController)
{
    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.appDelegate()->bWndClose());
}

TEST(PanelAnswers, WithoutADocumentEverythingMayGo)
{
    MainWindow window;
    AppDelegate* d = window.appDelegate();
    EXPECT_TRUE(d->canRemoveTemplateByIdentify(QString()));
    EXPECT_TRUE(d->canRemoveTemplateByIdentify(QStringLiteral("template_a")));
    EXPECT_TRUE(d->canRemoveMatterByIdentify(QString()));
    EXPECT_TRUE(d->canRemoveMatteresByIdentify({QStringLiteral("a"), QStringLiteral("b")}).isEmpty());
    EXPECT_EQ(d->getPresentTemplate(), nullptr);
    EXPECT_FALSE(d->getEditStatus());
}

TEST(StartUp, LaunchOpensTheFirstTemplateOfTheLibrary)
{
    // The shipped sample library sits beside the build's programs.
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    if (catalogue->getTemplateCount() == 0)
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    AppDelegate* d = window.appDelegate();
    d->applicationDidFinishLaunching();

    // The template panel opens the first template it shows (the first of its
    // first category), which need not be the catalogue's first.
    ASSERT_NE(d->collageInstance(), nullptr);
    const qint64 index = d->selTemplateIndex();
    ASSERT_GE(index, 0);
    const auto first = catalogue->getTemplateByIndex(index);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(d->templateID(), first->resourceIdentify());
    EXPECT_FALSE(d->canRemoveTemplateByIdentify(first->resourceIdentify()));
    EXPECT_FALSE(d->bEdit());
    // The background and one scene per element.
    const auto templ = d->getPresentTemplate();
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(window.collageShowView()->scenesCount(), 1 + templ->borderCount());
    EXPECT_EQ(window.collageShowView()->frameSize(), window.scrollView()->contentSize());
}

TEST(StartUp, SaysOnceWhenTheFirstCollageIsOnScreen)
{
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    if (catalogue->getTemplateCount() < 2)
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    platform::LogCapture log;
    auto lines = [&log] { return log.texts().filter(QRegularExpression(QStringLiteral("^Showing template"))); };
    MainWindow window;
    int frames = 0;
    QObject::connect(window.collageShowView(), &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
    ASSERT_TRUE(showAndWait(window));
    ASSERT_TRUE(waitUntil([&] { return frames > 0; }));
    // Frames of the empty canvas say nothing.
    EXPECT_TRUE(lines().isEmpty());

    AppDelegate* d = window.appDelegate();
    d->applicationDidFinishLaunching();
    ASSERT_TRUE(waitUntil([&] { return !lines().isEmpty(); }));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Showing template ") + d->templateID()});

    // Opening another template draws again but says nothing more.
    const QString other = catalogue->getTemplateByIndex(d->selTemplateIndex() == 0 ? 1 : 0)->resourceIdentify();
    const int before = frames;
    d->templateChanged(other);
    ASSERT_TRUE(waitUntil([&] { return frames > before; }));
    EXPECT_EQ(d->templateID(), other);
    EXPECT_EQ(lines().size(), 1);
}

// The camera drivers load on the first look for a camera, which takes long
// enough to hold up a start: it comes once the first collage is on screen.
TEST(StartUp, CamerasAreLookedForOnceTheFirstCollageIsOnScreen)
{
    if (QKResourceMgr::shareResourceMgr()->getTemplateCount() < 1)
        GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
    auto reader = std::make_shared<devicetest::FakeCameraReader>();
    reader->devices = {{"Camera", {"first.jpg"}}};
    int made = 0;
    QKDeviceWindowController::setReaderMaker([reader, &made] {
        ++made;
        return reader;
    });
    struct Reset {
        ~Reset() { QKDeviceWindowController::setReaderMaker({}); }
    } reset;
    platform::LogCapture log;
    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(window.deviceAction()->isEnabled());

    window.appDelegate()->applicationDidFinishLaunching();
    EXPECT_EQ(made, 0);
    ASSERT_TRUE(waitUntil([&] { return !log.texts().filter(QStringLiteral("Showing template")).isEmpty(); }));
    EXPECT_EQ(made, 1);
    // The camera found makes the menu item available.
    EXPECT_TRUE(window.deviceAction()->isEnabled());
}

TEST(StartUp, TheWindowCarriesTheApplicationIcon)
{
    // Drawn here straight from the source SVG, apart from the application's
    // own rendering.
    const QString svg = QStringLiteral(TESSALY_SOURCE_DIR "/resources/icons/tessaly.svg");
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid()) << svg.toStdString();
    auto drawn = [&renderer](int side) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    };

    MainWindow window;
    ASSERT_TRUE(showAndWait(window));
    // What the window system is handed for the window, at the sizes a
    // taskbar and a switcher ask for.
    const QIcon icon = window.windowHandle()->icon();
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 32, 48, 128}) {
        const QImage shown = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, drawn(side)) << side;
    }
    EXPECT_EQ(QKNamedImage::imageNamed(QStringLiteral("tessaly")), drawn(128));
}
