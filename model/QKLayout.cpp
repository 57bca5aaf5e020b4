/*
 * Keeps parallel lists of rectangles and angles with the canvas size they belong to, scales the
 * rectangles to another canvas, and archives all of it after the library-item fields. A list can
 * be absent as well as empty, and the archive code treats the two differently. Registration enters
 * the class by name in two places, the keyed archive and the table of library-item makers.
 */
#include "model/QKLayout.h"

namespace {
const QString kRectKey = QStringLiteral("QKBorderRect");
const QString kAngleKey = QStringLiteral("QKBorderAngle");
const QString kCanvasSizeKey = QStringLiteral("QKBorderCanvasSize");
} // namespace

// Both lists exist but are empty here; makeUnfilled resets them to absent after construction.
QKLayout::QKLayout() : _rectArr(QList<QRectF>()), _angleArr(QList<QPointF>()) {}

std::shared_ptr<QKLayout> QKLayout::initWithFilename_resourceType(const QString& path, std::int32_t type)
{
    return makeUnfilled<QKLayout>(path, type);
}

QRectF QKLayout::getBorderRectByIndex(qsizetype index) const
{
    // A caller cannot tell this answer from a stored zero rectangle, so it has to compare the
    // index with the list size where that matters.
    if (!_rectArr || index < 0 || index >= _rectArr->size())
        return QRectF(0, 0, 0, 0);
    return _rectArr->at(index);
}

double QKLayout::getBorderAngleByIndex(qsizetype index) const
{
    if (!_angleArr || index < 0 || index >= _angleArr->size())
        return 0;
    // The y of the point plays no part in the angle, though it is archived along with x.
    return _angleArr->at(index).x();
}

void QKLayout::convertRectByNewCanvasSize(const QSizeF& size)
{
    if (!_rectArr || _rectArr->isEmpty())
        return;
    // Written as negated comparisons so that a NaN side is refused too, since NaN > 0 is false.
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    // Exact comparison: QSizeF's operator== is fuzzy.
    if (size.width() == _canvasSize.width() && size.height() == _canvasSize.height())
        return;
    // A layout never filled with a canvas size cannot be scaled from it.
    if (_canvasSize.width() == 0 || _canvasSize.height() == 0)
        return;
    // Going from 400 x 300 to 800 x 450 gives fx 2 and fy 1.5, so the rectangle (10, 20, 100, 50)
    // becomes (20, 30, 200, 75). The detour through float rounds factors such as 10/3, and the
    // rectangles inherit that rounding.
    const double fx = double(float(size.width() / _canvasSize.width()));
    const double fy = double(float(size.height() / _canvasSize.height()));
    QList<QRectF> scaled;
    scaled.reserve(_rectArr->size());
    for (const QRectF& r : *_rectArr)
        scaled.append(QRectF(r.x() * fx, r.y() * fy, r.width() * fx, r.height() * fy));
    // The rectangles and the canvas size must change together, or the next call would scale from
    // the wrong base. Angles stay as they are, even when fx and fy differ.
    _rectArr = std::move(scaled);
    _canvasSize = size;
}

void QKLayout::registerArchiveClass()
{
    static const bool registered = [] {
        // Registers the base as well, so that this call alone is enough for archives that also
        // hold plain QKResource items.
        QKResource::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKLayout"), {QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        // Lets QKResource::makeItemOfClass build a layout from its class name; such a layout
        // starts with absent lists.
        QKResource::registerItemClass(QStringLiteral("QKLayout"), [](const QString& path, std::int32_t type) {
            return std::static_pointer_cast<QKResource>(initWithFilename_resourceType(path, type));
        });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKLayout> QKLayout::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto layout = std::make_shared<QKLayout>();
    if (!layout->decodeLayoutFields(coder))
        return nullptr;
    return layout;
}

bool QKLayout::decodeLayoutFields(platform::KeyedUnarchiver& coder)
{
    if (!decodeResourceFields(coder))
        return false;
    const QStringList valueList{QStringLiteral("NSArray"), QStringLiteral("NSValue")};
    const platform::ArchiveValue rects = coder.decodeObjectOfClasses_forKey(valueList, kRectKey);
    const platform::ArchiveValue angles = coder.decodeObjectOfClasses_forKey(valueList, kAngleKey);
    _canvasSize = coder.decodeSizeForKey(kCanvasSizeKey);
    // Checked before the lists are touched: after a failure they keep their former content, while
    // the base fields and the canvas size may already have changed.
    if (coder.failed())
        return false;

    _rectArr.reset();
    // A value that is not an array leaves the list absent instead of empty.
    if (rects.type() == platform::ArchiveValue::Type::Array) {
        _rectArr.emplace();
        for (const auto& v : rects.toArray())
            _rectArr->append(v.toRect());
    }
    _angleArr.reset();
    if (angles.type() == platform::ArchiveValue::Type::Array) {
        _angleArr.emplace();
        for (const auto& v : angles.toArray())
            _angleArr->append(v.toPoint());
    }
    return true;
}

QString QKLayout::archiveClassName() const
{
    return QStringLiteral("QKLayout");
}

QStringList QKLayout::archiveClassChain() const
{
    return {QStringLiteral("QKLayout"), QStringLiteral("QKResource"), QStringLiteral("NSObject")};
}

void QKLayout::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeResourceFields(coder);
    // For an absent list this default value is what gets written, so the key is encoded in either
    // case.
    platform::ArchiveValue rects;
    if (_rectArr) {
        platform::ArchiveArray items;
        for (const QRectF& r : *_rectArr)
            items.append(platform::ArchiveValue::rect(r));
        rects = platform::ArchiveValue::array(items, true);
    }
    platform::ArchiveValue angles;
    if (_angleArr) {
        platform::ArchiveArray items;
        for (const QPointF& p : *_angleArr)
            items.append(platform::ArchiveValue::point(p));
        angles = platform::ArchiveValue::array(items);
    }
    coder.encodeObject_forKey(rects, kRectKey);
    coder.encodeObject_forKey(angles, kAngleKey);
    coder.encodeSize_forKey(_canvasSize, kCanvasSizeKey);
}
