/*
 * Holds one preset in its own unit and derives its pixel size and its display text on request.
 * Pixel sizes go through toPixels(), which picks the conversion by unit; for inches and
 * millimetres it asks for the display density each time, so the result can change between calls.
 * The text is made from the stored numbers alone and stays the same.
 */
#include "model/QKCanvasSizeInternal.h"

#include "platform/DisplayDensity.h"
#include "platform/Log.h"

QKCanvasSizeInternal::QKCanvasSizeInternal(double width, double height, int32_t unitType,
                                           const QString& prefix, const QStringList& property)
    : _prefixName(prefix), _width(width), _height(height), _unitType(unitType),
      _propertyList(property)
{
}

QKCanvasSizeInternal QKCanvasSizeInternal::initWithWidth_height_unitType_prefix_property(
    double width, double height, int32_t unitType, const QString& prefix, const QStringList& property)
{
    return QKCanvasSizeInternal(width, height, unitType, prefix, property);
}

bool QKCanvasSizeInternal::propertyIsName(const QString& tag) const
{
    return _propertyList.contains(tag);
}

QString QKCanvasSizeInternal::description() const
{
    // Only the text loses the fraction: 8.5 prints as 8, while widthInPixes() converts the full
    // 8.5.
    const int w = static_cast<int>(_width);
    const int h = static_cast<int>(_height);
    QString size;
    if (_unitType == UnitInch)
        size = QStringLiteral("%1\"*%2\"").arg(w).arg(h);
    else
        size = QStringLiteral("%1*%2 %3").arg(w).arg(h).arg(unitDescription(_unitType));
    if (_prefixName.isNull())
        return size;
    return _prefixName + QStringLiteral(": ") + size;
}

double QKCanvasSizeInternal::toPixels(double value) const
{
    switch (_unitType) {
    case UnitInch:
        return pixesFromInch(value);
    case UnitMM:
        return pixesFromMM(value);
    // Takes pixel presets and unknown units alike, passing the number through unchanged.
    default:
        return value;
    }
}

double QKCanvasSizeInternal::widthInPixes() const
{
    return toPixels(_width);
}

double QKCanvasSizeInternal::heightInPixes() const
{
    return toPixels(_height);
}

double QKCanvasSizeInternal::pixesPerMM()
{
    return platform::DisplayDensity::pixelsPerMillimetre();
}

double QKCanvasSizeInternal::pixesFromInch(double inches)
{
    // Goes through millimetres, 25.4 to the inch, so both units share one density: 12 inches are
    // 304.8 mm.
    return inches * 25.4 * pixesPerMM();
}

double QKCanvasSizeInternal::pixesFromMM(double millimetres)
{
    return millimetres * pixesPerMM();
}

QString QKCanvasSizeInternal::unitDescription(int32_t unitType)
{
    switch (unitType) {
    case UnitInch:
        return QStringLiteral("inch");
    case UnitPixel:
        return QStringLiteral("pixel");
    case UnitMM:
        return QStringLiteral("mm");
    default:
        // An unknown unit is logged and still yields printable text, so description() always has
        // something to show.
        platform::logWarning(platform::lcModel(), QStringLiteral("Unsupport unit type."));
        return QStringLiteral("Unknown");
    }
}
