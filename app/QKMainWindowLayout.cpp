/*
 * Computes side-strip and centre rectangles for a window in y-down coordinates, holding no state
 * between calls. The strips are first placed around a given centre; each toggle then infers open
 * or closed from the strip's own x, so callers must feed back the rectangles returned earlier.
 * Window resizing is separate and works on one rectangle at a time, axis by axis.
 */
#include "app/QKMainWindowLayout.h"

#include <QSize>

namespace QKMainWindowLayout {

Strips stripFrames(const QRect& centre, int contentWidth)
{
    Strips strips;
    strips.left = QRect(kStripMargin, centre.y(), centre.x() - 2 * kStripMargin, centre.height());
    const int x = centre.x() + centre.width() + kStripMargin;
    strips.right = QRect(x, centre.y(), contentWidth - x - kStripMargin, centre.height());
    return strips;
}

CollapseFrames leftTabToggle(const QRect& left, const QRect& centre)
{
    const int shift = left.width() + kStripMargin;
    // An open strip starts at kStripMargin, so closing it puts x at minus its width: 200 wide
    // gives -200. The centre's right edge stays put either way.
    const bool hidden = left.x() < 0;
    CollapseFrames frames{left, centre};
    if (hidden) {
        frames.strip.translate(shift, 0);
        frames.centre = QRect(centre.x() + shift, centre.y(), centre.width() - shift, centre.height());
    } else {
        frames.strip.translate(-shift, 0);
        frames.centre = QRect(centre.x() - shift, centre.y(), centre.width() + shift, centre.height());
    }
    return frames;
}

CollapseFrames rightTabToggle(const QRect& right, const QRect& centre, int contentWidth)
{
    const int shift = right.width() + kStripMargin;
    // Closing lands x exactly on contentWidth, so this equality holds only if the strip has
    // followed the right edge through any later resize.
    const bool hidden = right.x() == contentWidth;
    CollapseFrames frames{right, centre};
    if (hidden) {
        frames.strip.moveLeft(contentWidth - right.width() - kStripMargin);
        frames.centre.setWidth(centre.width() - shift);
    } else {
        frames.strip.translate(shift, 0);
        frames.centre.setWidth(centre.width() + shift);
    }
    return frames;
}

namespace {

// One axis: start, length and the far margin share the change `delta` among
// the flexible ones.
void resizeAxis(int& start, int& length, int delta, bool flexStart, bool flexLength, bool flexEnd)
{
    const int parts = int(flexStart) + int(flexLength) + int(flexEnd);
    if (parts == 0 || delta == 0)
        return;
    // Division truncates toward zero, and the remainder goes out one unit at a time, start first:
    // 11 over three parts gives 4, 4 and 3 for the far margin, which is implied, not stored.
    const int share = delta / parts;
    int rest = delta - share * parts;
    auto take = [&]() {
        int part = share;
        if (rest != 0) {
            part += rest > 0 ? 1 : -1;
            rest += rest > 0 ? -1 : 1;
        }
        return part;
    };
    if (flexStart)
        start += take();
    if (flexLength)
        length += take();
}

} // namespace

QRect autoresize(const QRect& frame, std::uint32_t mask, const QSize& oldSize, const QSize& newSize)
{
    int x = frame.x();
    int width = frame.width();
    resizeAxis(x, width, newSize.width() - oldSize.width(), mask & kMinXMargin, mask & kWidthSizable,
               mask & kMaxXMargin);

    // y up: the bottom margin is the start of the axis. Work on the distance
    // from the bottom and turn it back into a y-down top.
    int bottom = oldSize.height() - frame.y() - frame.height();
    int height = frame.height();
    const bool flexible = mask & (kMinYMargin | kHeightSizable | kMaxYMargin);
    resizeAxis(bottom, height, newSize.height() - oldSize.height(), mask & kMinYMargin, mask & kHeightSizable,
               mask & kMaxYMargin);
    if (!flexible)
        bottom = oldSize.height() - frame.y() - frame.height();
    // With height 100 growing to 150, a frame at y 10, 20 high, moves to 60 under mask 0, but
    // stays at 10 under kMinYMargin alone.
    const int top = newSize.height() - bottom - height;
    return QRect(x, top, width, height);
}

} // namespace QKMainWindowLayout
