/*
 * Builds the table of canvas presets once and answers lookups on it by tag, by description text
 * and by pixel size. The constructor fills the list and the lookups scan it from the front, so
 * table order settles both the order of results and which of two equally sized presets is found.
 * Sizes are handed out in pixels, worked out at each call, while descriptions keep the preset's
 * own unit. A description taken from one of the lists can be turned back into a size with
 * sizeFromDescription().
 */
#include "model/QKCanvasSize.h"

#include <cmath>

namespace {

const QString kDeviceTag = QStringLiteral("Device");

QSizeF pixelSize(const QKCanvasSizeInternal& preset)
{
    return QSizeF(preset.widthInPixes(), preset.heightInPixes());
}

} // namespace

QKCanvasSize* QKCanvasSize::canvasSize()
{
    static QKCanvasSize* const shared = new QKCanvasSize;
    return shared;
}

QStringList QKCanvasSize::supportClassProperties()
{
    // Tags are compared as whole strings, so each entry must be spelled as in the constructor. The
    // table also carries "5:3", "14:9" and "15:10", which are not offered here; those presets are
    // still reached under "Device" or "Others".
    return {QStringLiteral("1:1"),  QStringLiteral("5:4"),   QStringLiteral("4:3"),
            QStringLiteral("3:2"),  QStringLiteral("16:9"),  QStringLiteral("16:10"),
            QStringLiteral("Device"), QStringLiteral("Others")};
}

QKCanvasSize::QKCanvasSize()
{
    using P = QKCanvasSizeInternal;
    // Null rather than empty: description() drops the "name: " part only for a null prefix.
    const QString none;
    auto add = [this](double w, double h, int32_t unit, const QString& name,
                      const QStringList& tags) {
        _canvasSizeArr.append(P::initWithWidth_height_unitType_prefix_property(w, h, unit, name, tags));
    };

    // Being first makes this the result of defaultSupportSize(), 640 x 960, so inserting a preset
    // above it changes the default.
    add(640, 960, P::UnitPixel, QStringLiteral("Facebook & iPhone"), {"Device", "3:2"});
    add(640, 1136, P::UnitPixel, QStringLiteral("iPhone5"), {"Device"});
    add(2048, 1536, P::UnitPixel, QStringLiteral("iPad"), {"Device", "4:3"});
    add(480, 800, P::UnitPixel, QStringLiteral("Android"), {"Device", "5:3"});
    add(1366, 768, P::UnitPixel, QStringLiteral("Mac Air 11"), {"Device"});
    add(1400, 900, P::UnitPixel, QStringLiteral("Mac Air 13"), {"Device", "14:9"});
    add(2560, 1600, P::UnitPixel, QStringLiteral("Macbook 13 Retina"), {"Device", "16:10"});
    add(2880, 1800, P::UnitPixel, QStringLiteral("Macbook 15 Retina"), {"Device", "16:10"});
    add(1920, 1080, P::UnitPixel, QStringLiteral("IMac 21.5"), {"Device", "16:9"});
    add(2560, 1440, P::UnitPixel, QStringLiteral("IMac 27"), {"Device", "16:9"});
    // Has the pixels of "IMac 21.5" above, so a lookup by size stops there: 1920 x 1080 yields
    // "IMac 21.5: 1920*1080 pixel".
    add(1920, 1080, P::UnitPixel, QStringLiteral("Iphone 6 Plus"), {"Device", "16:9"});
    add(1334, 750, P::UnitPixel, QStringLiteral("Iphone 6"), {"Device"});
    add(1136, 640, P::UnitPixel, QStringLiteral("Iphone5&Iphone5s&Iphone5c"), {"Device"});
    add(2048, 1536, P::UnitPixel, QStringLiteral("ipad air & ipad mini retina & ipad retina"),
        {"Device"});
    add(1024, 768, P::UnitPixel, QStringLiteral("Ipad Mini"), {"Device"});

    add(800, 800, P::UnitPixel, none, {"1:1"});
    add(1600, 1600, P::UnitPixel, none, {"1:1"});
    add(2400, 2400, P::UnitPixel, none, {"1:1"});
    add(3600, 3600, P::UnitPixel, none, {"1:1"});
    add(1000, 800, P::UnitPixel, none, {"5:4"});
    add(2000, 1600, P::UnitPixel, none, {"5:4"});
    add(3000, 2400, P::UnitPixel, none, {"5:4"});
    add(800, 600, P::UnitPixel, none, {"4:3"});
    add(1024, 768, P::UnitPixel, none, {"4:3"});
    add(1600, 1200, P::UnitPixel, none, {"4:3"});
    add(2400, 1800, P::UnitPixel, none, {"4:3"});
    add(3200, 2400, P::UnitPixel, none, {"4:3"});
    add(720, 480, P::UnitPixel, none, {"3:2"});
    add(1080, 720, P::UnitPixel, none, {"3:2"});
    add(2400, 1600, P::UnitPixel, none, {"3:2"});
    add(3600, 2400, P::UnitPixel, none, {"3:2"});
    add(1600, 900, P::UnitPixel, none, {"16:9"});
    add(2048, 1280, P::UnitPixel, none, {"16:10"});
    // A4 landscape at 100, 200 and 300 dpi.
    add(1169, 827, P::UnitPixel, none, {"Others"});
    add(2338, 1654, P::UnitPixel, none, {"Others"});
    add(3507, 2481, P::UnitPixel, none, {"Others"});

    add(800, 600, P::UnitPixel, QStringLiteral("Website"), {"Others"});
    add(8.5, 11, P::UnitInch, QStringLiteral("US Letter"), {"Others"});
    add(210, 297, P::UnitMM, QStringLiteral("A4"), {"Others"});
    add(12, 12, P::UnitInch, QStringLiteral("Scrapbook"), {"Others", "1:1"});
    add(216, 279, P::UnitMM, QStringLiteral("Greeting Card"), {"Others"});
    add(100, 150, P::UnitMM, QStringLiteral("Postcard"), {"Others", "15:10"});
}

QStringList QKCanvasSize::allSupportSizedescription() const
{
    QStringList out;
    for (const auto& preset : _canvasSizeArr)
        out.append(preset.description());
    return out;
}

QStringList QKCanvasSize::supportSizeDescription() const
{
    return childSizeDescription(kDeviceTag);
}

// Selects by the absence of the "Device" tag, not by unit, so inch and millimetre presets are
// listed too.
QStringList QKCanvasSize::allPixelArr() const
{
    QStringList out;
    for (const auto& preset : _canvasSizeArr) {
        if (!preset.propertyIsName(kDeviceTag))
            out.append(preset.description());
    }
    return out;
}

QStringList QKCanvasSize::childSizeDescription(const QString& tag) const
{
    QStringList out;
    for (const auto& preset : _canvasSizeArr) {
        if (preset.propertyIsName(tag))
            out.append(preset.description());
    }
    return out;
}

// Keeps table order, so the entries line up by index with childSizeDescription() for the same tag,
// and with allPixelArr() for "Size".
QList<QSizeF> QKCanvasSize::supportSizeWithCategory(const QString& tag) const
{
    const bool allButDevices = tag == QLatin1String("Size");
    QList<QSizeF> out;
    for (const auto& preset : _canvasSizeArr) {
        const bool wanted = allButDevices ? !preset.propertyIsName(kDeviceTag)
                                          : preset.propertyIsName(tag);
        if (wanted)
            out.append(pixelSize(preset));
    }
    return out;
}

// Relies on the constructor having filled the table, since first() must not be called on an empty
// list.
QSizeF QKCanvasSize::defaultSupportSize() const
{
    return pixelSize(_canvasSizeArr.first());
}

// The whole text must match, including case, name and unit. Unknown text gives the default size,
// which a caller cannot tell from a real match on the first preset.
QSizeF QKCanvasSize::sizeFromDescription(const QString& description) const
{
    for (const auto& preset : _canvasSizeArr) {
        if (preset.description() == description)
            return pixelSize(preset);
    }
    return defaultSupportSize();
}

// The pointer refers to an element of the table and is not the caller's to delete. `turned` is
// written only on a match, so callers initialise it.
const QKCanvasSizeInternal* QKCanvasSize::presetOfSize(const QSizeF& size, bool* turned) const
{
    // Truncated as doubles: the same as comparing integers for every size a
    // preset can have, without an undefined cast for a huge or NaN size.
    const double w = std::trunc(size.width());
    const double h = std::trunc(size.height());
    for (const auto& preset : _canvasSizeArr) {
        const double pw = std::trunc(preset.widthInPixes());
        const double ph = std::trunc(preset.heightInPixes());
        // A square preset satisfies both halves; testing the upright one again leaves `turned`
        // false for it. For 1136 x 640 the scan stops at "iPhone5", stored as 640 x 1136, with
        // `turned` true, before it reaches the later landscape entry.
        if ((pw == w && ph == h) || (pw == h && ph == w)) {
            *turned = !(pw == w && ph == h);
            return &preset;
        }
    }
    return nullptr;
}

QString QKCanvasSize::sizeNameFromSize(const QSizeF& size) const
{
    bool turned = false;
    const QKCanvasSizeInternal* preset = presetOfSize(size, &turned);
    if (!preset)
        return QString();
    if (!turned)
        return preset->description();
    // Swaps the sides in the preset's own unit, so the text still reads in inches or millimetres:
    // 1136 x 640 becomes "iPhone5: 1136*640 pixel".
    return QKCanvasSizeInternal(preset->height(), preset->width(), preset->unitType(), preset->prefixName(),
                                preset->propertyList())
        .description();
}

// Searches all presets, not just those tagged "Device", and ignores the orientation: 1136 x 640
// gives "iPhone5: 640*1136 pixel".
QString QKCanvasSize::deviceNameFromSize(const QSizeF& size) const
{
    bool turned = false;
    const QKCanvasSizeInternal* preset = presetOfSize(size, &turned);
    return preset ? preset->description() : QString();
}
