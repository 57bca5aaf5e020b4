#pragma once

#include <QRect>

#include <cstdint>

// The placement arithmetic of the main window: the two side strips beside the
// centre view, their collapse and return, and the autoresizing rules that
// keep them in place when the window changes size.
//
// Frames are in the content view's coordinates. Only x and width are ever
// computed; the strips share the centre view's vertical extent, so these work
// the same whichever way y points.
namespace QKMainWindowLayout {

// The margin between a strip and the window edge, and between a strip and the
// centre view.
inline constexpr int kStripMargin = 8;

struct Strips {
    QRect left;
    QRect right;
};

// The strips for a centre view `centre` in a content view `contentWidth` wide.
Strips stripFrames(const QRect& centre, int contentWidth);

struct CollapseFrames {
    QRect strip;
    QRect centre;
};

// The frames after the left collapse command: a strip out of the window
// (x < 0) comes back and the centre view narrows by as much; a shown strip
// leaves by its width plus the margin and the centre view takes the room.
CollapseFrames leftTabToggle(const QRect& left, const QRect& centre);
// The same on the right: the strip is out when its x is the content width.
CollapseFrames rightTabToggle(const QRect& right, const QRect& centre, int contentWidth);

// Autoresizing, as the views keep their margins and sizes when their parent
// changes size. Bits of `mask`.
enum Autoresizing : std::uint32_t {
    kNotSizable = 0,
    kMinXMargin = 1,   // flexible left margin
    kWidthSizable = 2,
    kMaxXMargin = 4,   // flexible right margin
    kMinYMargin = 8,   // flexible bottom margin (y up)
    kHeightSizable = 16,
    kMaxYMargin = 32,  // flexible top margin (y up)
};
// `frame` (y down, as Qt widgets are placed) after its parent went from
// `oldSize` to `newSize`. The change of each axis is shared evenly among its
// flexible parts; with none the frame keeps its place from the left and from
// the bottom.
QRect autoresize(const QRect& frame, std::uint32_t mask, const QSize& oldSize, const QSize& newSize);

} // namespace QKMainWindowLayout
