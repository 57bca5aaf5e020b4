/*
 * Holds one process-wide density in pixels per millimetre, which starts at the fallback and can be
 * set directly, from a DPI figure, or from the primary screen when its reported size is
 * believable.
 */
#include "platform/DisplayDensity.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cmath>

namespace platform {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Densities outside this range come from a screen that does not know its size.
constexpr double kMinPlausibleDpi = 50.0;
constexpr double kMaxPlausibleDpi = 600.0;

std::atomic<double> g_pixelsPerMM{DisplayDensity::kFallbackDotsPerInch / kMillimetresPerInch};

} // namespace

double DisplayDensity::pixelsPerMillimetre()
{
    // Relaxed order is enough because the number stands alone: no other data is published along
    // with it.
    return g_pixelsPerMM.load(std::memory_order_relaxed);
}

void DisplayDensity::setPixelsPerMillimetre(double pixelsPerMM)
{
    // NaN, infinity, zero and negative values are replaced by the fallback instead of being
    // stored.
    if (!std::isfinite(pixelsPerMM) || pixelsPerMM <= 0)
        pixelsPerMM = kFallbackDotsPerInch / kMillimetresPerInch;
    g_pixelsPerMM.store(pixelsPerMM, std::memory_order_relaxed);
}

void DisplayDensity::setDotsPerInch(double dpi)
{
    setPixelsPerMillimetre(dpi / kMillimetresPerInch);
}

bool DisplayDensity::isPlausible(double widthPixels, double widthMillimetres)
{
    if (!std::isfinite(widthPixels) || !std::isfinite(widthMillimetres) || widthPixels <= 0
        || widthMillimetres <= 0)
        return false;
    // 1920 pixels over 480 mm give 101.6 DPI and pass; over 1600 mm they give about 30.5 and fail.
    const double dpi = widthPixels / widthMillimetres * kMillimetresPerInch;
    return dpi >= kMinPlausibleDpi && dpi <= kMaxPlausibleDpi;
}

bool DisplayDensity::fillFromPrimaryScreen()
{
    // Without a GUI application there is no screen to ask, and the density set so far is kept.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QString platformName = QGuiApplication::platformName();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool virtualScreen = platformName == QLatin1String("offscreen")
        || platformName == QLatin1String("minimal");
    if (screen && !virtualScreen) {
        // The physical size is in millimetres of the screen's native pixels,
        // so the geometry is scaled back from device-independent pixels.
        const double widthPixels = screen->geometry().width() * screen->devicePixelRatio();
        const double widthMM = screen->physicalSize().width();
        if (isPlausible(widthPixels, widthMM)) {
            setPixelsPerMillimetre(widthPixels / widthMM);
            return true;
        }
    }
    // Here an earlier value is overwritten, so a density chosen by hand has to be set after this
    // call.
    setDotsPerInch(kFallbackDotsPerInch);
    return false;
}

} // namespace platform
