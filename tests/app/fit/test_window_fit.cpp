#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/QKCustomView.h"
#include "app/QKDeviceViewCtrl/QKDeviceWindowController.h"
#include "app/QKInternalVersonCtrl.h"
#include "app/QKTpChangeTips.h"
#include "app/QKTabHeaderView.h"
#include "app/QKTabView.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "model/QKTemplateInstance.h"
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

const QSize kSizes[] = {MainWindow::defaultSize(), QSize(1920, 1080)};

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
                    ADD_FAILURE() << sizeName(size) << ", " << selected << ", " << title << ": " << cut;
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
