// Closing the main window ends the application even while a panel of its own
// (the colour panel, the font panel) is still open. The test runs the
// application's event loop, which is why it has a program of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QColorDialog>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

#include "app/QKColorWell.h"
#include "app/QKViewCtrl.h"
#include "tests/app/e2e/SidePanelsFixture.h"

using side_panels::SidePanels;

TEST_F(SidePanels, CloseWindowQuitsWithTheColourPanelOpen)
{
    // A calendar added from the Insert menu, edited in its panel.
    window->addCalendarAction()->trigger();
    side_panels::waitUntil([&] { return !d->elementTabView()->runningAnimation(); });
    QKColorWell* well = nullptr;
    for (QKViewCtrl* panel : d->elementCtrlArr())
        if (panel && panel->identify() == QLatin1String("Calendar"))
            for (QKColorWell* candidate : panel->view()->findChildren<QKColorWell*>())
                if (!well && candidate->isEnabled())
                    well = candidate;
    ASSERT_NE(well, nullptr);
    // Pressed where it is, even scrolled out of sight in its panel.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(well->rect().center()),
                      QPointF(well->mapToGlobal(well->rect().center())), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(well, &press);
    ASSERT_TRUE(QKColorWell::sharedColorPanel()->isVisible());

    // The calendar is unsaved work: the user answers Don't Save.
    int asked = 0;
    d->setCloseQuestion([&] {
        ++asked;
        return AppDelegate::CloseAnswer::DontSave;
    });
    // The loop ends with 0 when the application quits; a loop still running
    // once everything posted by the close has been handled ends with 1.
    int turns = 0;
    std::function<void()> lastTurn = [&] {
        if (++turns < 1000)
            QTimer::singleShot(0, lastTurn);
        else
            QCoreApplication::exit(1);
    };
    QTimer::singleShot(0, window.get(), [&] {
        window->closeAction()->trigger();
        QTimer::singleShot(0, lastTurn);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window->isVisible());
}
