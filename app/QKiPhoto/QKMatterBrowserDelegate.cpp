/*
 * Sets the photo cell's starting look and turns a zoom into a cell side.
 */
#include "app/QKiPhoto/QKMatterBrowserDelegate.h"

#include <algorithm>

namespace {

constexpr int kInitialSide = 80;
constexpr int kSmallestSide = 48;
constexpr int kLargestSide = 320;

} // namespace

QKMatterBrowserDelegate::QKMatterBrowserDelegate(QObject* parent)
    : QKResourceBrowserDelegate(QSize(kInitialSide, kInitialSide), parent)
{
    setMargin(5);
    setPlaceholder(6, QColor(255, 255, 255, 200));
}

int QKMatterBrowserDelegate::cellSideForZoom(double zoom)
{
    const double z = std::clamp(zoom, 0.0, 1.0);
    // Linear, fraction cut off: 0.1 gives 75.2, so 75.
    return int(kSmallestSide + z * (kLargestSide - kSmallestSide));
}
