#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

#include "app/QKMainWindowLayout.h"

using namespace QKMainWindowLayout;

TEST(WindowLayout, StripsKeepEightPointsToEdgeAndCentre)
{
    const Strips strips = stripFrames(QRect(300, 20, 600, 700), 1200);
    EXPECT_EQ(strips.left, QRect(8, 20, 284, 700));
    EXPECT_EQ(strips.right, QRect(908, 20, 284, 700));
}

TEST(WindowLayout, CollapsingTwiceRestoresBothFrames)
{
    const QRect centre(300, 20, 600, 700);
    const Strips strips = stripFrames(centre, 1200);

    const CollapseFrames leftOut = leftTabToggle(strips.left, centre);
    EXPECT_EQ(leftOut.strip, QRect(-284, 20, 284, 700));
    EXPECT_EQ(leftOut.centre, QRect(8, 20, 892, 700));
    const CollapseFrames leftBack = leftTabToggle(leftOut.strip, leftOut.centre);
    EXPECT_EQ(leftBack.strip, strips.left);
    EXPECT_EQ(leftBack.centre, centre);

    const CollapseFrames rightOut = rightTabToggle(strips.right, centre, 1200);
    EXPECT_EQ(rightOut.strip, QRect(1200, 20, 284, 700));
    EXPECT_EQ(rightOut.centre, QRect(300, 20, 892, 700));
    const CollapseFrames rightBack = rightTabToggle(rightOut.strip, rightOut.centre, 1200);
    EXPECT_EQ(rightBack.strip, strips.right);
    EXPECT_EQ(rightBack.centre, centre);
}

TEST(WindowLayout, AutoresizingFollowsTheMask)
{
    // Parent grows by 100 x 60. Frames are y down; the bottom margin is the
    // y-up start of the vertical axis.
    const QSize from(1200, 800);
    const QSize to(1300, 860);
    const QRect frame(8, 20, 284, 700); // bottom margin 80
    const struct {
        std::uint32_t mask;
        QRect expected;
    } cases[] = {
        {kNotSizable, QRect(8, 80, 284, 700)},                    // keeps left and bottom
        {kHeightSizable | kMaxXMargin, QRect(8, 20, 284, 760)},   // left strip
        {kMinXMargin | kHeightSizable, QRect(108, 20, 284, 760)}, // right strip
        {kWidthSizable | kHeightSizable, QRect(8, 20, 384, 760)}, // centre view
        {kMinXMargin | kMaxXMargin, QRect(58, 80, 284, 700)},     // shared evenly
        {kMaxYMargin, QRect(8, 80, 284, 700)},                    // top margin grows
        {kMinYMargin, QRect(8, 20, 284, 700)},                    // bottom margin grows
    };
    for (const auto& c : cases)
        EXPECT_EQ(autoresize(frame, c.mask, from, to), c.expected) << "mask " << c.mask;

    // Shrinking back returns every frame to where it was.
    for (const auto& c : cases)
        EXPECT_EQ(autoresize(c.expected, c.mask, to, from), frame) << "mask " << c.mask;
}
