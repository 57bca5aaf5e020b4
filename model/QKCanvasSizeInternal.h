#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// One canvas-size preset: a size in inches, pixels or millimetres, an optional
// name and the tags by which the panels filter presets.
class QKCanvasSizeInternal {
public:
    enum UnitType : int32_t { UnitInch = 0, UnitPixel = 1, UnitMM = 2 };

    // A null prefix is a preset without a name.
    QKCanvasSizeInternal(double width, double height, int32_t unitType, const QString& prefix,
                         const QStringList& property);
    static QKCanvasSizeInternal initWithWidth_height_unitType_prefix_property(double width, double height,
                                                                            int32_t unitType,
                                                                            const QString& prefix,
                                                                            const QStringList& property);

    bool propertyIsName(const QString& tag) const;

    // "Name: 640*960 pixel", "800*800 pixel" or, in inches, "US Letter: 8"*11"".
    // Width and height are truncated toward zero.
    QString description() const;

    double widthInPixes() const;
    double heightInPixes() const;

    QString prefixName() const { return _prefixName; }
    double width() const { return _width; }
    double height() const { return _height; }
    int32_t unitType() const { return _unitType; }
    QStringList propertyList() const { return _propertyList; }

    static double pixesPerMM();
    static double pixesFromInch(double inches);
    static double pixesFromMM(double millimetres);
    static QString unitDescription(int32_t unitType);

private:
    double toPixels(double value) const;

    QString _prefixName;
    double _width;
    double _height;
    int32_t _unitType;
    QStringList _propertyList;
};
