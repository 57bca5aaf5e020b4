// Rendering of a template and the transform that lets its elements follow a
// change of the canvas size.
#include "model/QKTemplate.h"

#include <QBrush>
#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "platform/Log.h"
#include "platform/image/LayerComposite.h"
#include "platform/image/YUpCanvas.h"

namespace {

bool isPositiveFinite(double v)
{
    return std::isfinite(v) && v > 0;
}

platform::Size pixelSize(const QImage& image)
{
    return {double(image.width()), double(image.height())};
}

} // namespace

platform::Size QKTemplate::outputSize() const
{
    return isChangedCanvasSize() ? m_changeCanvasSize : _canvasSize;
}

QImage QKTemplate::newOutputImage(QRgb fill) const
{
    const platform::Size s = outputSize();
    const bool sane = isPositiveFinite(s.width) && isPositiveFinite(s.height) &&
                      s.width * s.height <= kMaxRenderPixels;
    const long w = sane ? std::lround(s.width) : 0;
    const long h = sane ? std::lround(s.height) : 0;
    if (w < 1 || h < 1) {
        platform::logWarning(platform::lcModel(),
                             QStringLiteral("Collage of %1 x %2 pixels is not rendered")
                                 .arg(platform::formatNumber(s.width), platform::formatNumber(s.height)));
        return QImage();
    }
    QImage image = platform::filledPicture(QSize(int(w), int(h)), fill);
    if (image.isNull()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Collage image cannot be allocated"));
        return QImage();
    }
    return image;
}

platform::AffineTransform QKTemplate::outputTransform() const
{
    // While the canvas size is unchanged (the changed size equal to it, or
    // still zero on a template nobody sized) the elements stay where they are.
    if (!isChangedCanvasSize())
        return platform::AffineTransform::identity();
    return transformationWithCanvasSize_withOriginSize_withChangedType(m_changeCanvasSize, _canvasSize,
                                                                        m_canvasChangeOpt);
}

platform::AffineTransform QKTemplate::transformationWithCanvasSize_withOriginSize_withChangedType(
    const platform::Size& newSize, const platform::Size& originSize, std::int32_t option)
{
    const platform::Size& n = newSize;
    const platform::Size& o = originSize;
    // A canvas without area cannot be scaled from.
    if (!isPositiveFinite(o.width) || !isPositiveFinite(o.height) || !std::isfinite(n.width) ||
        !std::isfinite(n.height))
        return platform::AffineTransform::identity();
    const double rx = n.width / o.width;
    const double ry = n.height / o.height;
    const bool wider = n.width * o.height >= n.height * o.width;
    double sx = 1, sy = 1, tx = 0, ty = 0;
    switch (option) {
    case kChangeStretch:
        sx = rx;
        sy = ry;
        break;
    case kChangeCutToFill: {
        const double s = std::max(rx, ry);
        sx = sy = s;
        if (wider)
            ty = (n.height - o.height * s) / 2;
        else
            tx = (n.width - o.width * s) / 2;
        break;
    }
    case kChangeFit: {
        const double s = std::min(rx, ry);
        sx = sy = s;
        if (wider)
            tx = (n.width - o.width * s) / 2;
        else
            ty = (n.height - o.height * s) / 2;
        break;
    }
    default:
        break;
    }
    // x' = sx·x + tx: the scale acts first, then the translation.
    return platform::AffineTransform{sx, 0, 0, sy, tx, ty};
}

platform::Rect QKTemplate::transform_withRect(const std::optional<platform::AffineTransform>& t,
                                              const platform::Rect& rect)
{
    if (!t)
        return platform::rectZero();
    return platform::Rect(t->apply(rect.origin), t->apply(rect.size));
}

QImage QKTemplate::colorImage_withColor(double transparency, const platform::Color& color)
{
    // The colour is taken with alpha 0, so the result is always transparent.
    Q_UNUSED(transparency);
    Q_UNUSED(color);
    return newOutputImage();
}

void QKTemplate::drawBackgroundPicture(platform::YUpCanvas& canvas, const platform::Size& s)
{
    if (_backgroundID.isNull())
        return;
    const std::int32_t type = _expandType == kExpandPattern ? kQKResourceTypePattern : kQKResourceTypeBackground;
    const QImage picture = QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(_backgroundID, type);
    if (picture.isNull())
        return;
    const double w = picture.width();
    const double h = picture.height();
    canvas.save();
    canvas.painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.painter().setOpacity(1);
    switch (_expandType) {
    case kExpandStretch:
        canvas.drawImage(platform::Rect({0, 0}, s), picture);
        break;
    case kExpandFit: {
        const double k = std::min(s.width / w, s.height / h);
        const platform::Size size{w * k, h * k};
        canvas.drawImage(platform::Rect({(s.width - size.width) / 2, (s.height - size.height) / 2}, size), picture);
        break;
    }
    case kExpandCutToFill: {
        // The middle of the enlarged picture, expressed in the picture's own
        // pixels so that only that part is resampled.
        const double k = std::max(s.width / w, s.height / h);
        const platform::Rect part(((w * k - s.width) / 2) / k, ((h * k - s.height) / 2) / k, s.width / k,
                                  s.height / k);
        canvas.drawImage(platform::Rect({0, 0}, s), picture, part);
        break;
    }
    default: {
        // Tiles of the picture's own size from the lower-left corner. The
        // canvas is y up, so each tile is turned upright within its own height.
        QBrush brush(picture);
        brush.setTransform(QTransform(1, 0, 0, -1, 0, h));
        canvas.painter().setBrushOrigin(0, 0);
        canvas.painter().fillRect(QRectF(0, 0, s.width, s.height), brush);
        break;
    }
    }
    canvas.restore();
}

QImage QKTemplate::originOriginBackgroudImage()
{
    if (_backgroundID.isNull())
        return colorImage_withColor(_canvasTransparent, _canvasFillColor);
    QImage image = newOutputImage();
    if (image.isNull())
        return image;
    platform::YUpCanvas canvas(image);
    drawBackgroundPicture(canvas, pixelSize(image));
    return image;
}

QImage QKTemplate::backgroundImage()
{
    return originOriginBackgroudImage();
}

QList<std::pair<QString, std::int32_t>> QKTemplate::picturesShown() const
{
    QList<std::pair<QString, std::int32_t>> pictures;
    if (!_backgroundID.isNull())
        pictures.append({_backgroundID, _expandType == kExpandPattern ? kQKResourceTypePattern : kQKResourceTypeBackground});
    for (const Element& element : _borderList) {
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
        if (!slot || slot->borderCategory() != TSYBorderLayout::kArtFrame || slot->borderID().isEmpty())
            continue;
        if (slot->isClipArt()) {
            pictures.append({slot->borderID(), kQKResourceTypeClipArt});
        } else {
            pictures.append({slot->borderID(), kQKResourceTypeFrame});
            pictures.append({slot->imageMaskID(), kQKResourceTypeFrame});
        }
    }
    return pictures;
}

QImage QKTemplate::changedBackgroundImage()
{
    // The fill colour as the painter lays it over transparency, so that the
    // picture is filled in one pass by several threads.
    QRgb fill = 0;
    if (_fillColor) {
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        {
            platform::YUpCanvas canvas(probe);
            canvas.fillRect(platform::Rect(0, 0, 1, 1), _fillColor->r, _fillColor->g, _fillColor->b, _fillColor->a);
        }
        fill = reinterpret_cast<const QRgb*>(probe.constBits())[0];
    }
    QImage image = newOutputImage(fill);
    if (image.isNull())
        return image;
    const platform::Size s = pixelSize(image);
    platform::YUpCanvas canvas(image);
    // Drawn straight over the fill: the same as composing the separate
    // background image over it, without a second full-size image.
    drawBackgroundPicture(canvas, s);
    return image;
}

QImage QKTemplate::templateImage()
{
    QImage image = changedBackgroundImage();
    if (image.isNull())
        return image;
    const platform::AffineTransform t = outputTransform();
    platform::YUpCanvas canvas(image);
    drawBorderlayoutsToCanvas_withTransform(canvas, _borderList, t);
    canvas.save();
    canvas.concat(t);
    drawTextsToCanvas(canvas, _textList);
    canvas.restore();
    return image;
}

QImage QKTemplate::templateImageWithExpandType(std::int32_t expandType)
{
    Q_UNUSED(expandType);
    return templateImage();
}

void QKTemplate::drawBorderlayoutsToCanvas_withTransform(platform::YUpCanvas& canvas, const ElementList& elements,
                                                         const platform::AffineTransform& t)
{
    if (!canvas.painter().isActive())
        return;
    // The slotList make their layers (photo decode, effect, mask, border,
    // shadow) side by side; the layers are then drawn in the list's order.
    const platform::AffineTransform device = TSYBorderLayout::deviceTransform(canvas);
    const QSize size(int(canvas.width()), int(canvas.height()));
    std::vector<std::shared_ptr<TSYBorderLayout>> slotList;
    std::vector<size_t> slotOf(elements.size(), SIZE_MAX);
    for (size_t i = 0; i < elements.size(); ++i) {
        auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(elements[i]);
        if (!slot)
            continue;
        // A slot listed twice is made once: two threads must not share it.
        const auto seen = std::find(slotList.begin(), slotList.end(), slot);
        slotOf[i] = size_t(seen - slotList.begin());
        if (seen == slotList.end())
            slotList.push_back(slot);
    }
    std::vector<TSYBorderLayout::OutputLayer> layers(slotList.size());
    std::vector<size_t> order(slotList.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    QtConcurrent::blockingMap(order, [&](size_t k) { layers[k] = slotList[k]->outputLayer(t, device, size); });

    // Layers are laid straight into the image, band by band across threads,
    // when the drawing has nothing that would change how they land.
    QPainter& painter = canvas.painter();
    const bool direct = canvas.target().format() == QImage::Format_ARGB32_Premultiplied && !painter.hasClipping()
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
    std::vector<platform::PlacedLayer> pending;
    auto flush = [&] {
        platform::compositeInOrder(canvas.target(), pending);
        pending.clear();
    };
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        if (!element)
            continue;
        // Texts and calendars draw at their own rectangles; placing them
        // through t keeps them where the canvas view shows them once the canvas
        // size has changed.
        if (slotOf[i] != SIZE_MAX) {
            const TSYBorderLayout::OutputLayer& layer = layers[slotOf[i]];
            if (direct && !layer.layer.isNull()) {
                const platform::Rect& a = layer.area;
                pending.push_back({layer.layer, QPoint(int(std::lround(a.origin.x)),
                                                       int(std::lround(canvas.height() - a.origin.y - a.size.height)))});
                continue;
            }
            flush();
            TSYBorderLayout::drawOutputLayer(canvas, layer);
        } else if (auto text = std::dynamic_pointer_cast<QKText>(element)) {
            flush();
            canvas.save();
            canvas.concat(t);
            text->drawText(canvas);
            canvas.restore();
        } else if (auto calendar = std::dynamic_pointer_cast<QKCalendar>(element)) {
            flush();
            canvas.save();
            canvas.concat(t);
            calendar->drawCalendar(canvas);
            canvas.restore();
        }
    }
    flush();
}

void QKTemplate::drawTextsToCanvas(platform::YUpCanvas& canvas, const ElementList& texts)
{
    for (const Element& element : texts)
        if (auto text = std::dynamic_pointer_cast<QKText>(element)) {
            canvas.save();
            text->drawText(canvas);
            canvas.restore();
        }
}

void QKTemplate::setCanvasLayout(int layout)
{
    const auto oriented = [layout](const platform::Size& size) {
        const double lo = std::min(size.width, size.height);
        const double hi = std::max(size.width, size.height);
        return layout == 1 ? platform::Size{lo, hi} : platform::Size{hi, lo};
    };
    const platform::Size old = _canvasSize;
    const bool changed = isChangedCanvasSize();
    _canvasSize = oriented(old);
    // The output follows the orientation too: a changed output size turns
    // with the canvas, an unchanged one stays equal to it. Keeping it as it
    // was would stretch the turned canvas back into the old shape.
    m_changeCanvasSize = changed ? oriented(m_changeCanvasSize) : _canvasSize;
    const bool oldZero = old.width == 0 && old.height == 0;
    if (!(_canvasSize == old) && !oldZero)
        convertBorderRectByOriginCanvasSize(old);
}

void QKTemplate::convertBorderRectByOriginCanvasSize(const platform::Size& originSize)
{
    if (originSize == _canvasSize)
        return;
    // A side of zero has no scale to take the slotList from.
    if (!isPositiveFinite(originSize.width) || !isPositiveFinite(originSize.height))
        return;
    const double fx = platform::toFloat(_canvasSize.width / originSize.width);
    const double fy = platform::toFloat(_canvasSize.height / originSize.height);
    for (const Element& element : _borderList) {
        auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
        if (!slot)
            continue;
        if (slot->borderID().contains(QStringLiteral("clipArt_"))) {
            // A picture keeps its proportions (a sun stays round) and its
            // centre follows the canvas. It takes one scale, the geometric
            // mean of the two, which the turn back undoes: the smaller one
            // would shrink it at every turn, for good.
            const platform::Rect r = slot->resourcePos();
            const double k = std::sqrt(fx * fy);
            const double cx = (r.origin.x + r.size.width / 2) * fx;
            const double cy = (r.origin.y + r.size.height / 2) * fy;
            const double w = r.size.width * k, h = r.size.height * k;
            slot->setResourcePos(platform::Rect(cx - w / 2, cy - h / 2, w, h));
            slot->setBBorderChanged(true);
            continue;
        }
        slot->modifyBorderPosByWScaling_andHScaling(fx, fy);
        slot->setBBorderChanged(true);
        if (auto photo = slot->resourceLayout())
            photo->setBImageStatusChanged(true);
    }
}
