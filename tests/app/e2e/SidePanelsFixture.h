#pragma once

// The real main window, shown and launched, its tips overlay clicked away,
// for tests of the side strips; a test that needs something in place before
// the window is made (a photo library) says so in beforeWindow().

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "app/MainWindow.h"
#include "app/QKCustomView.h"
#include "app/QKImageBrowserView.h"
#include "app/QKTabHeaderView.h"
#include "app/QKTabView.h"
#include "canvas/AppDelegate.h"
#include "model/QKResourceMgr.h"
#include "platform/Paths.h"

namespace side_panels {

inline bool haveSampleLibrary()
{
    return QKResourceMgr::shareResourceMgr()->getTemplateCount() > 0;
}

// Runs the event loop until `done`, for at most about five seconds.
inline bool waitUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

class SidePanels : public ::testing::Test {
protected:
    virtual void beforeWindow() {}

    void SetUp() override
    {
        if (!haveSampleLibrary())
            GTEST_SKIP() << "no sample library in " << platform::bundleResourcesPath().toStdString();
        beforeWindow();
        window = std::make_unique<MainWindow>();
        d = window->appDelegate();
        window->show();
        ASSERT_TRUE(waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
        QApplication::setActiveWindow(window.get());
        d->applicationDidFinishLaunching();
        for (QKCustomView* tips : window->findChildren<QKCustomView*>())
            if (tips->isVisible())
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(5, window->height() - 5));
        QApplication::processEvents();
    }

    // Clicks a header of a tab control where the window shows it.
    void clickHeader(QKTabView* tab, const QString& title)
    {
        QKTabHeaderView* header = tab->viewByTitle(title);
        ASSERT_NE(header, nullptr) << title.toStdString();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          header->mapTo(window.get(), QPoint(20, header->height() / 2)));
        // The panel is in its place once the slide has ended.
        waitUntil([tab] { return !tab->runningAnimation(); });
    }

    // Presses `row` of `browser`, moves past the drag distance and lets the
    // drag end with the pointer outside the window, or called off with Esc.
    void dragOutOfWindow(QKImageBrowserView* browser, int row, bool callOff)
    {
        const QPoint item = browser->visualRect(browser->model()->index(row, 0)).center();
        QCursor::setPos(window->frameGeometry().bottomRight() + QPoint(80, 80));
        QWidget* viewport = browser->viewport();
        bool ended = false;
        // Runs inside the drag's own event loop, once the browser has begun
        // watching the drag (one turn of that loop).
        std::function<void()> end = [&] {
            if (callOff) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(browser, &esc);
            } else {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(item), QPointF(QCursor::pos()),
                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(viewport, &release);
            }
            ended = true;
        };
        QTimer::singleShot(0, browser, [&] { QTimer::singleShot(0, browser, end); });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(item), QPointF(viewport->mapToGlobal(item)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        for (int step = 1; step <= 2; ++step) {
            const QPoint away = item + QPoint(step * (QApplication::startDragDistance() + 10), 0);
            QMouseEvent move(QEvent::MouseMove, QPointF(away), QPointF(viewport->mapToGlobal(away)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        ASSERT_TRUE(ended) << "no drag ran";
        QApplication::processEvents();
    }

    std::unique_ptr<MainWindow> window;
    AppDelegate* d = nullptr;
};

} // namespace side_panels
