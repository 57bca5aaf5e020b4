/*
 * Drives the scroll view and its zoom bar as real Qt widgets and compares frames, visible areas
 * and posted commands with worked numbers. Frames and document areas have y pointing up, while
 * widget geometry and scroll bar values count down from the top, so the expected values switch
 * between the two. The zoom bar sends its clicks as numbers through the notification centre, where
 * the last test listens.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QToolButton>

#include "canvas/QKScaleChangeView.h"
#include "canvas/QKScrollView.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

using platform::Rect;

TEST(ScrollViewTest, ZoomBarPlacesAndFadeRectangle)
{
    QKScrollView scroll;
    scroll.resize(800, 600);
    scroll.awakeFromNib();
    const QSize bar = scroll.scaleChangeView()->sizeHint();
    const double w = bar.width(), h = bar.height();

    // Both places centre the bar and keep 20 from an edge: y = 600 - h - 20 is the upper one, y =
    // 20 the lower.
    EXPECT_EQ(scroll.scalingViewFrame(), Rect((800 - w) / 2, 600 - h - 20, w, h));
    EXPECT_EQ(scroll.defaultScalingViewFrame(), Rect((800 - w) / 2, 20, w, h));
    EXPECT_EQ(scroll.fadeRect(), scroll.scalingViewFrame());
    // y up: the top place is near the widget's top edge.
    EXPECT_EQ(scroll.scaleChangeView()->geometry().top(), 20);
    EXPECT_EQ(scroll.scalingViewFrameToScrollViewContent().origin.y, 20);

    scroll.setFadeRect(scroll.defaultScalingViewFrame());
    EXPECT_EQ(scroll.scalingViewFrameToScrollViewContent().origin.y, 600 - h - 20);

    // The point is the middle of the lower place, now the fade rectangle. The scroll view itself
    // is never shown, hence isVisibleTo instead of isVisible.
    scroll.mouseMovedAt({400, 20 + h / 2});
    EXPECT_TRUE(scroll.scaleChangeView()->isVisibleTo(&scroll));
}

TEST(ScrollViewTest, VisibleRectIsInDocumentCoordinatesAtTheZoom)
{
    QKScrollView scroll;
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(400, 300);
    auto* document = new QWidget;
    document->resize(800, 600); // a 400 x 300 frame shown at twice its size
    scroll.setDocumentView(document);
    scroll.show();
    scroll.scalingChanged(2);
    EXPECT_EQ(scroll.contentSize(), (platform::Size{400, 300}));

    // Scrolled to the top left: the upper-left quarter of the frame, y up.
    scroll.horizontalScrollBar()->setValue(0);
    scroll.verticalScrollBar()->setValue(0);
    // At zoom 2 the 400 x 300 viewport covers 200 x 150 of the document, and its top half starts
    // at y = 300 - 150.
    EXPECT_EQ(scroll.documentVisibleRect(), Rect(0, 150, 200, 150));
    scroll.horizontalScrollBar()->setValue(400);
    scroll.verticalScrollBar()->setValue(300);
    EXPECT_EQ(scroll.documentVisibleRect(), Rect(200, 0, 200, 150));
}

TEST(ScaleChangeViewTest, ButtonsPostTheirCommand)
{
    QList<int> posted;
    const auto token = QKNotificationCenter().addObserver<int>(QKScalingDidChangedNotification,
                                                              [&](const int& c) { posted << c; });
    QKScaleChangeView bar;
    for (int tag = 0; tag < 4; ++tag)
        bar.findChild<QToolButton*>(QStringLiteral("scaleButton%1").arg(tag))->click();
    QObject stranger;
    // Tag 9 belongs to no button and a null sender has no tag; both post 4.
    stranger.setProperty(QKScaleChangeView::kTagProperty, 9);
    bar.changScaling(&stranger);
    bar.changScaling(nullptr);
    // The observer writes to the local list, so it has to go before the list does.
    QKNotificationCenter().removeObserver(token);
    EXPECT_EQ(posted, (QList<int>{0, 1, 2, 3, 4, 4}));
}
