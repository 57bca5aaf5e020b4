#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include "app/MainWindow.h"
#include "app/QKCustomView.h"
#include "app/QKTabHeaderView.h"
#include "app/QKTabView.h"
#include "canvas/AppDelegate.h"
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
        settle();
    }

    void settle()
    {
        for (QKTabView* tab : {d->tempTabView(), d->elementTabView()})
            if (tab)
                waitUntil([tab] { return !tab->runningAnimation(); });
        QApplication::processEvents();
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
        const QList<QKTabHeaderView*> headers = w.window.findChildren<QKTabHeaderView*>();
        ASSERT_GE(headers.size(), 7);
        for (QKTabHeaderView* header : headers) {
            const std::string title = header->title().toStdString();
            w.click(header);
            for (const std::string& cut : fit_test::cutTexts(&w.window))
                ADD_FAILURE() << sizeName(size) << ", " << title << ": " << cut;
        }
    }
    platform::Defaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kQKTipsViewHint));
}
