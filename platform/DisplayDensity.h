#pragma once

namespace platform {

// Pixels per millimetre of the main display, which turns the inch and
// millimetre canvas presets into pixels. Starts at 72 dpi; the application
// fills it from the primary screen at start, tests set it directly.
class DisplayDensity {
public:
    static constexpr double kFallbackDotsPerInch = 72.0;

    static double pixelsPerMillimetre();
    static void setPixelsPerMillimetre(double pixelsPerMM);
    static void setDotsPerInch(double dpi);

    // Takes the density from the primary screen's width in pixels and in
    // millimetres. Virtual screens (offscreen, minimal) invent a physical size
    // and some monitors report none or a nonsensical one; those give 72 dpi.
    // Needs a QGuiApplication; without one the density is left as it is.
    // Answers whether the screen's own figure was taken.
    static bool fillFromPrimaryScreen();

    // Whether a screen of this width in pixels and in millimetres describes a
    // real display.
    static bool isPlausible(double widthPixels, double widthMillimetres);
};

} // namespace platform
