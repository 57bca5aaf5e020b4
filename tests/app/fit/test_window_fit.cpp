#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QTimer>
#include <QUuid>
#include <QLabel>

#include <functional>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/QKColorWell.h"
#include "app/QKCustomView.h"
#include "app/QKDeviceViewCtrl/QKDeviceWindowController.h"
#include "app/QKInternalVersonCtrl.h"
#include "app/QKNamedImage.h"
#include "app/QKTpChangeTips.h"
#include "app/QKTabHeaderView.h"
#include "app/QKTabView.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKCanvasSize.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "platform/Defaults.h"
#include "tests/app/fit/TextFit.h"
#include "tests/app/output/OutputFakes.h"

// The main window at the sizes a user meets it: every text whole, nothing
// over anything else.

namespace {

struct Window {
    MainWindow window;
    AppDelegate* d = window.appDelegate();

    explicit Window(const QSize& size)
    {
        window.resize(size);
        window.show();
        waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        d->applicationDidFinishLaunching();
        // The strips change panels at once: the slide itself is not looked at.
        for (QKTabView* tab : {d->tempTabView(), d->elementTabView()}) {
            if (tab) {
                tab->setAnimationDuration(0);
                tab->setBackgroundRefreshDelay(0);
            }
        }
        settle();
    }

    void settle()
    {
        for (QKTabView* tab : {d->tempTabView(), d->elementTabView()})
            if (tab)
                waitUntil([tab] { return !tab->runningAnimation(); });
        QApplication::processEvents();
    }

    qint64 firstPhotoSlot() const
    {
        const auto doc = d->collageInstance();
        for (qint64 i = 0; doc && i < doc->borderCountOfTemplate(); ++i)
            if (doc->bBorderClassInBorderList(i))
                return i;
        return -1;
    }

    // A click on the middle of element `index` on the canvas.
    void select(qint64 index)
    {
        QKOpenGLView* view = window.collageShowView();
        const platform::Rect r = d->collageInstance()->borderLayoutAt(index)->resourcePos();
        const QPointF at = view->widgetRectOfViewRect(d->changeAffineTransform().apply(r)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(view, &e);
        }
        settle();
    }

    void click(QWidget* w)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(w, &release);
        settle();
    }
};

// The window opens at the first; a user may make it as large as the second
// or as small as it goes (the window keeps its own minimum).
const QSize kSizes[] = {MainWindow::defaultSize(), QSize(1920, 1080), QSize(100, 100)};

std::string sizeName(const QSize& s)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

} // namespace

// The don't-show-again box of the start-up tip lies over none of the buttons
// under the canvas, whatever the window's width.
TEST(WindowFit, TipBoxClearOfTheButtonsUnderTheCanvas)
{
    platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kQKTipsViewHint));
    for (const QSize& size : {MainWindow::defaultSize(), QSize(1920, 1080), QSize(960, 600)}) {
        Window w(size);
        QKCustomView* tips = w.window.findChild<QKCustomView*>();
        ASSERT_NE(tips, nullptr);
        ASSERT_TRUE(tips->isVisible());
        QPushButton* box = tips->checkBtn();
        const QRect boxRect(box->mapTo(&w.window, QPoint()), box->size());
        EXPECT_TRUE(tips->rect().contains(box->geometry())) << sizeName(size);
        for (QToolButton* button : w.window.findChildren<QToolButton*>()) {
            if (!button->isVisible() || button->window() != &w.window)
                continue;
            const QRect buttonRect(button->mapTo(&w.window, QPoint()), button->size());
            EXPECT_FALSE(boxRect.intersects(buttonRect))
                << sizeName(size) << ": over \"" << button->text().toStdString() << "\"";
        }
    }
}

// Every panel of both strips, opened from its header, shows its labels,
// buttons and pop-ups whole.
TEST(WindowFit, EveryPanelShowsItsTextsWhole)
{
    platform::Defaults::standardUserDefaults().setBool_forKey(false, QString::fromLatin1(kQKTipsViewHint));
    for (const QSize& size : kSizes) {
        Window w(size);
        const auto walk = [&](const std::string& selected) {
            const QList<QKTabHeaderView*> headers = w.window.findChildren<QKTabHeaderView*>();
            ASSERT_GE(headers.size(), 7);
            for (QKTabHeaderView* header : headers) {
                if (!header->isVisible())
                    continue;
                const std::string title = header->title().toStdString();
                w.click(header);
                for (const std::string& cut : fit_test::cutTexts(&w.window))
                    ADD_FAILURE() << sizeName(w.window.size()) << ", " << selected << ", " << title << ": " << cut;
            }
        };
        walk("nothing selected");
        // With each kind of element selected the panels show its settings.
        const qint64 slot = w.firstPhotoSlot();
        ASSERT_GE(slot, 0);
        w.select(slot);
        walk("a photo slot");
        w.d->addText();
        QTest::keyClicks(w.window.collageShowView()->findChild<QTextEdit*>(), QStringLiteral("Summer"));
        w.d->stopEditText();
        w.select(w.d->collageInstance()->borderCountOfTemplate() - 1);
        walk("a text");
        w.window.addCalendarButton()->click();
        QApplication::processEvents();
        walk("a calendar");
    }
    platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kQKTipsViewHint));
}

namespace {

// The texts cut in the modal window that `open` runs, which is closed again.
std::vector<std::string> cutInModal(const std::function<void()>& open)
{
    std::vector<std::string> cut;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll.stop();
        QApplication::processEvents();
        seen = true;
        cut = fit_test::cutTexts(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    poll.start();
    open();
    poll.stop();
    if (!seen)
        cut.push_back("no window opened");
    return cut;
}

std::vector<std::string> cutInShown(QWidget* window)
{
    if (!window)
        return {"no window"};
    window->show();
    waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    QApplication::processEvents();
    std::vector<std::string> cut = fit_test::cutTexts(window);
    window->hide();
    return cut;
}

} // namespace

// The windows and dialogs the main window opens show their texts whole.
TEST(WindowFit, EveryWindowShowsItsTextsWhole)
{
    platform::Defaults::standardUserDefaults().setBool_forKey(false, QString::fromLatin1(kQKTipsViewHint));
    Window w(MainWindow::defaultSize());
    const struct {
        const char* name;
        std::function<std::vector<std::string>()> cut;
    } windows[] = {
        {"New Template", [&] { return cutInModal([&] { w.window.newTemplateAction()->trigger(); }); }},
        {"About", [&] { return cutInModal([&] { w.window.aboutAction()->trigger(); }); }},
        {"Change Template",
         [&] {
             QKTpChangeTips tips;
             return cutInShown(tips.window());
         }},
        {"Template Name",
         [&] {
             QKInternalVersonCtrl* authoring = QKInternalVersonCtrl::internalVersonCtrl();
             authoring->popupWindow();
             return cutInShown(authoring->nameWindow());
         }},
        {"Import from Device", [&] { return cutInShown(w.d->deviceCtrler()->window()); }},
        {"Add Photos",
         [&] {
             w.window.addPhotosButton()->click();
             QFileDialog* panel = nullptr;
             QTreeView* list = nullptr;
             // Open, and listing the folder it opens on.
             waitUntil([&] {
                 panel = w.window.findChild<QFileDialog*>();
                 list = panel ? panel->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
                 return panel && panel->isVisible() && list && list->model() &&
                     list->model()->rowCount(list->rootIndex()) > 0;
             });
             if (!list)
                 return std::vector<std::string>{"no listing"};
             QApplication::processEvents();
             std::vector<std::string> cut = fit_test::cutTexts(panel);
             panel->reject();
             QApplication::processEvents();
             return cut;
         }},
        {"Export",
         [&] {
             std::vector<std::string> cut;
             w.window.savePhotoAction()->trigger();
             QFileDialog* panel = nullptr;
             waitUntil([&] {
                 panel = w.window.findChild<QFileDialog*>();
                 return panel && panel->isVisible();
             });
             if (!panel)
                 return std::vector<std::string>{"no panel"};
             QApplication::processEvents();
             cut = fit_test::cutTexts(panel);
             panel->reject();
             QApplication::processEvents();
             return cut;
         }},
    };
    for (const auto& window : windows)
        for (const std::string& cut : window.cut())
            ADD_FAILURE() << window.name << ": " << cut;
    platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kQKTipsViewHint));
}

namespace {

// Opens a template of `size` as the template panel opens one.
void openTemplateOfSize(Window& w, const platform::Size& size)
{
    const QString id = QStringLiteral("fit-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto t = QKTemplate::initWithID_withName_withCategory(id, id, QStringLiteral("Themes"));
    t->setCanvasSize(size);
    t->setChangeCanvasSize(size);
    QKResourceMgr::shareResourceMgr()->addTemplateByTemplate(t);
    QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification), id);
    w.settle();
}

} // namespace

// Basic Settings names every preset, landscape and portrait, on its size
// button and in its "Specific for" line without cutting a word or a line.
TEST(WindowFit, BasicSettingsShowsEveryPresetNameWhole)
{
    platform::Defaults::standardUserDefaults().setBool_forKey(false, QString::fromLatin1(kQKTipsViewHint));
    Window w(MainWindow::defaultSize());
    const QKCanvasSize* presets = QKCanvasSize::canvasSize();
    for (const QSizeF& size : presets->supportSizeWithCategory(QStringLiteral("Device")) +
                                  presets->supportSizeWithCategory(QStringLiteral("Others"))) {
        for (const platform::Size turned : {platform::Size{size.width(), size.height()},
                                            platform::Size{size.height(), size.width()}}) {
            openTemplateOfSize(w, turned);
            const std::string name =
                presets->sizeNameFromSize(QSizeF(turned.width, turned.height)).toStdString();
            for (const std::string& cut : fit_test::cutTexts(&w.window))
                ADD_FAILURE() << name << ": " << cut;
        }
    }
    platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kQKTipsViewHint));
}

// At the smallest size the window takes, the bar under the canvas shows every
// button and the zoom whole, none over another.
TEST(WindowFit, BarUnderTheCanvasAtTheSmallestWindow)
{
    platform::Defaults::standardUserDefaults().setBool_forKey(false, QString::fromLatin1(kQKTipsViewHint));
    Window w(QSize(100, 100));
    ASSERT_EQ(w.window.size(), w.window.minimumSize());
    for (const std::string& cut : fit_test::cutTexts(w.window.addPhotosButton()->parentWidget()))
        ADD_FAILURE() << cut;
    QList<QWidget*> bar{w.window.addPhotosButton(), w.window.addTextButton(), w.window.addCalendarButton(),
                        w.window.saveButton(), w.window.shareButton()};
    if (QLabel* zoom = w.window.findChild<QLabel*>(QStringLiteral("zoomLabel")))
        bar.append(zoom);
    for (qsizetype i = 0; i < bar.size(); ++i)
        for (qsizetype j = i + 1; j < bar.size(); ++j) {
            const QRect a(bar[i]->mapTo(&w.window, QPoint()), bar[i]->size());
            const QRect b(bar[j]->mapTo(&w.window, QPoint()), bar[j]->size());
            EXPECT_FALSE(a.intersects(b)) << bar[i]->objectName().toStdString() << " / "
                                          << bar[j]->objectName().toStdString();
        }
    platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kQKTipsViewHint));
}

// Each hint of the start-up tips keeps its text inside its dashed box: no
// stroke of a letter shows in a band around the box's outside.
TEST(WindowFit, TipsTextsStayInsideTheirBoxes)
{
    // Drawn on a worker, as the tips view has it drawn while the window is
    // built.
    QKNamedImage::prepare({QStringLiteral("tipsImage")});
    const QImage tips = QKNamedImage::imageNamed(QStringLiteral("tipsImage")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(tips.isNull());
    const QList<QRectF> boxes = QKNamedImage::tipsHintBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    for (const QRectF& box : boxes) {
        // The band starts clear of the dashed line's own width.
        const QRect inner = box.toAlignedRect().adjusted(-3, -3, 3, 3);
        const QRect outer = inner.adjusted(-12, -12, 12, 12).intersected(tips.rect());
        int lit = 0;
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x)
                if (!inner.contains(x, y) && tips.pixelColor(x, y).lightness() > 120)
                    ++lit;
        EXPECT_EQ(lit, 0) << "around the box at " << box.x() << "," << box.y();
    }
}

// A colour well that cannot be used looks it, as the controls beside it do:
// the calendar panel's wells before a calendar is selected look different
// from the same wells, showing the same colour, once one is: the colour
// washed out.
TEST(WindowFit, DisabledColourWellsLookDisabled)
{
    platform::Defaults::standardUserDefaults().setBool_forKey(false, QString::fromLatin1(kQKTipsViewHint));
    Window w(MainWindow::defaultSize());
    for (QKTabHeaderView* header : w.window.findChildren<QKTabHeaderView*>())
        if (header->title() == QStringLiteral("Calendar"))
            w.click(header);
    QList<QKColorWell*> wells;
    for (QKColorWell* well : w.window.findChildren<QKColorWell*>())
        if (well->isVisible())
            wells.append(well);
    ASSERT_FALSE(wells.isEmpty());
    const QColor shown(20, 40, 160);
    QList<QImage> disabled;
    for (QKColorWell* well : wells) {
        ASSERT_FALSE(well->isEnabled());
        well->setColor(shown);
        disabled.append(well->grab().toImage());
    }
    w.window.addCalendarButton()->click();
    w.settle();
    for (qsizetype i = 0; i < wells.size(); ++i) {
        QKColorWell* well = wells[i];
        ASSERT_TRUE(well->isEnabled());
        well->setColor(shown);
        const QImage enabled = well->grab().toImage();
        const QPoint middle(enabled.width() / 2, enabled.height() / 2);
        EXPECT_EQ(enabled.pixelColor(middle), shown);
        EXPECT_GT(disabled[i].pixelColor(middle).lightness(), enabled.pixelColor(middle).lightness() + 80)
            << well->objectName().toStdString();
    }
    platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kQKTipsViewHint));
}
