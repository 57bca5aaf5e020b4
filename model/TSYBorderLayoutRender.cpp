// Rendering of a photo slot: the canvas picture (borderImage) and drawing
// into the output image (drawBorderLayout). Pictures are QImages at one pixel
// per template unit, composed through YUpCanvas so that every rectangle here
// is y up, as the slot's geometry is.
#include "model/TSYBorderLayout.h"

#include <QColor>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"
#include "platform/image/ImageFilters.h"
#include "platform/image/ImageShadow.h"
#include "platform/image/RoundedRectMask.h"
#include "platform/image/RowBands.h"
#include "platform/image/YUpCanvas.h"

// Qt resources of a static library are registered by hand, outside any namespace.
static void initFillPicResource()
{
    Q_INIT_RESOURCE(fillPic);
}

namespace {

using platform::AffineTransform;
using platform::Rect;
using platform::Size;
using platform::YUpCanvas;

// The white veils laid over the photo while it is being edited; colour
// components are single precision.
constexpr double kPhotoModeVeil = double(0.3f);
constexpr double kCanvasVeil = double(0.2f);

// Whole pixels for a size in template units: at least one pixel a side, and
// nothing for an empty, non-finite or oversized one (sizes come from
// documents and the clipboard).
QSize pixelSize(double w, double h)
{
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return {};
    const double pw = std::max(1.0, std::round(w));
    const double ph = std::max(1.0, std::round(h));
    if (pw * ph > QKResourceLayout::kMaxRenderPixels || pw > QKResourceLayout::kMaxRenderSide
        || ph > QKResourceLayout::kMaxRenderSide)
        return {};
    return QSize(int(pw), int(ph));
}

QSize pixelSize(const Size& s)
{
    return pixelSize(s.width, s.height);
}

QImage blankPicture(QSize size, const QColor& fill = Qt::transparent)
{
    if (!size.isValid() || size.isEmpty())
        return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(fill);
    return picture;
}

Rect wholePicture(const QImage& picture)
{
    return {0, 0, double(picture.width()), double(picture.height())};
}

// `picture` drawn whole into a new picture of `size`.
QImage stretched(const QImage& picture, QSize size)
{
    if (picture.isNull())
        return {};
    if (picture.size() == size && picture.format() == QImage::Format_ARGB32_Premultiplied)
        return picture;
    QImage out = blankPicture(size);
    if (out.isNull())
        return {};
    YUpCanvas canvas(out);
    canvas.drawImage(wholePicture(out), picture);
    return out;
}

QColor toQColor(const platform::Color& c)
{
    QColor q;
    q.setRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)), float(std::clamp(c.b, 0.0, 1.0)),
              float(std::clamp(c.a, 0.0, 1.0)));
    return q;
}

// The whole-degree part of an angle; an angle that is not a number turns nothing.
int wholeDegrees(double degree)
{
    if (!std::isfinite(degree))
        return 0;
    return int(std::fmod(std::trunc(degree), 360.0));
}

} // namespace

QImage TSYBorderLayout::fillPicTile()
{
    static const bool registered = (initFillPicResource(), true);
    Q_UNUSED(registered);
    static const QImage tile =
        QImage(QStringLiteral(":/model/fillPic.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return tile;
}

QImage TSYBorderLayout::fillImage(const platform::Size& size)
{
    QImage out = blankPicture(pixelSize(size));
    const QImage tile = fillPicTile();
    if (out.isNull() || tile.isNull())
        return out;
    YUpCanvas canvas(out);
    const int tw = tile.width(), th = tile.height();
    // Rows from the bottom-left corner up; the last row and column are clipped.
    for (int y = 0; y < out.height(); y += th)
        for (int x = 0; x < out.width(); x += tw)
            canvas.drawImage(Rect(x, y, tw, th), tile);
    return out;
}

QString TSYBorderLayout::imageMaskID() const
{
    const QString& id = _borderLayoutID;
    QString base = id;
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = id.lastIndexOf(QLatin1Char('.'));
    // A dot that begins the last path component names a hidden file, not an extension.
    if (dot > slash + 1)
        base = id.left(dot);
    QString mask = base + QStringLiteral("_mask.png");
    const qsizetype blank = id.lastIndexOf(QLatin1Char(' '));
    if (blank >= 0)
        mask += id.mid(blank);
    return mask;
}

QImage TSYBorderLayout::fetchArtPicture()
{
    if (_cacheImage.isNull() && !_borderLayoutID.isEmpty()) {
        const std::int32_t type = isClipArt() ? kQKResourceTypeClipArt : kQKResourceTypeFrame;
        const QImage picture = QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(_borderLayoutID, type);
        if (!picture.isNull())
            _cacheImage = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return _cacheImage;
}

QImage TSYBorderLayout::fetchMaskPicture()
{
    if (_currentMsk.isNull() && !_borderLayoutID.isEmpty()) {
        const QImage picture =
            QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(imageMaskID(), kQKResourceTypeFrame);
        if (!picture.isNull())
            _currentMsk = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return _currentMsk;
}

QImage TSYBorderLayout::fillPictureFor(FillCache& cache, PictureDecode decode)
{
    if (_resourceLayout) {
        // A photo whose rectangle was resized since it was drawn is drawn
        // again, and so is one whose picture has come since, or one drawn
        // without its picture for a caller who waits for it.
        const QSize wanted = pixelSize(_resourceLayout->resourcePos().size);
        if (cache.kind != FillKind::Photo || cache.picture.isNull() || cache.picture.size() != wanted
            || _resourceLayout->bImageStatusChanged() || _resourceLayout->pictureArrived()
            || (cache.awaited && decode == PictureDecode::Wait)) {
            cache.picture = _resourceLayout->drawResourceLayout(0, decode);
            cache.awaited = decode == PictureDecode::InBackground && _resourceLayout->pictureAwaited();
            // Until its first picture comes, the photo shows as an empty slot does.
            if (cache.picture.isNull() && cache.awaited)
                cache.picture = fillImage(_resourceLayout->resourcePos().size);
            cache.kind = FillKind::Photo;
        }
    } else {
        const QSize wanted = pixelSize(_resourcePosition.size);
        if (cache.kind != FillKind::Pattern || cache.picture.size() != wanted || _bDeleteResource) {
            cache.picture = fillImage(_resourcePosition.size);
            cache.kind = FillKind::Pattern;
        }
    }
    return cache.picture;
}

QImage TSYBorderLayout::resourceFillPicture()
{
    return fillPictureFor(_ciimageFillPic, PictureDecode::Wait);
}

QImage TSYBorderLayout::fillPicture()
{
    return fillPictureFor(_cacheFillPic, PictureDecode::Wait);
}

QImage TSYBorderLayout::borderCacheImage()
{
    const QImage art = fetchArtPicture();
    if (isClipArt())
        return art;
    return stretched(art, pixelSize(_resourcePosition.size));
}

QImage TSYBorderLayout::composeMask() const
{
    QImage out = blankPicture(pixelSize(_resourcePosition.size), Qt::white);
    if (out.isNull() || _currentMsk.isNull())
        return out;
    YUpCanvas canvas(out);
    canvas.drawImage(wholePicture(out), _currentMsk);
    return out;
}

QImage TSYBorderLayout::getMaskImage()
{
    fetchMaskPicture();
    return composeMask();
}

QImage TSYBorderLayout::maskImage()
{
    fetchMaskPicture();
    if (_maskImage.isNull() || _bBorderChanged || _maskImage.size() != pixelSize(_resourcePosition.size))
        _maskImage = composeMask();
    return _maskImage;
}

QImage TSYBorderLayout::doBlendWithMaskFilterBy_withMaskImage_withForeImage(const QImage& background,
                                                                            const QImage& mask, const QImage& input)
{
    if (background.isNull() || mask.isNull())
        return {};
    // QImage extents are whole pixels already: the truncation is the mask's size.
    const QSize size = mask.size();
    const QImage back = stretched(background, size);
    const QImage fore = input.isNull() ? blankPicture(size) : stretched(input, size);
    return platform::ImageFilters::blendWithMask(fore, back, mask);
}

platform::AffineTransform TSYBorderLayout::strechAffineTransformFrom_to(const platform::Rect& from,
                                                                       const platform::Rect& to)
{
    if (from.size.width == 0 || from.size.height == 0)
        return AffineTransform::identity();
    return AffineTransform::scaling(to.size.width / from.size.width, to.size.height / from.size.height);
}

QImage TSYBorderLayout::photoPart(const QImage& photoPicture, double inset) const
{
    const double w = _resourcePosition.size.width - 2 * inset;
    const double h = _resourcePosition.size.height - 2 * inset;
    QImage out = blankPicture(pixelSize(w, h));
    if (out.isNull() || photoPicture.isNull() || !_resourceLayout)
        return out;
    // The photo picture may have been rounded to whole pixels: measure the
    // slot's part in the picture's own pixels.
    const Size photo = _resourceLayout->resourcePos().size;
    const double kx = photo.width != 0 ? photoPicture.width() / photo.width : 1;
    const double ky = photo.height != 0 ? photoPicture.height() / photo.height : 1;
    const Rect part = drawMatterFromRect();
    const Rect source((part.origin.x + inset) * kx, (part.origin.y + inset) * ky, w * kx, h * ky);
    YUpCanvas canvas(out);
    canvas.drawImage(wholePicture(out), photoPicture, source);
    return out;
}

QImage TSYBorderLayout::colourBorderLook(const QImage& fill)
{
    const double w = _resourcePosition.size.width, h = _resourcePosition.size.height;
    QImage outer = blankPicture(pixelSize(w, h), _borderColor ? toQColor(*_borderColor) : QColor(Qt::transparent));
    if (outer.isNull())
        return {};
    const double r = _cornersRadius;
    outer = platform::RoundedRectMask::clip(
        outer, platform::RoundedRectMask::make(outer.size(), QRectF(QPointF(0, 0), outer.size()), r, r));

    const double bw = double(_borderWidth);
    const double innerW = w - 2 * bw, innerH = h - 2 * bw;
    QImage inner = blankPicture(pixelSize(innerW, innerH), Qt::white);
    if (inner.isNull())
        return outer;
    {
        YUpCanvas canvas(inner);
        if (_resourceLayout)
            canvas.drawImage(wholePicture(inner), photoPart(fill, bw));
        else
            canvas.drawImage(wholePicture(inner), fill);
    }
    inner = platform::RoundedRectMask::clip(
        inner, platform::RoundedRectMask::make(inner.size(), QRectF(QPointF(0, 0), inner.size()), r, r));
    YUpCanvas canvas(outer);
    canvas.drawImage(Rect(bw, bw, innerW, innerH), inner);
    return outer;
}

QImage TSYBorderLayout::artFrameLook(const QImage& fill, const QImage& mask)
{
    const QSize size = pixelSize(_resourcePosition.size);
    if (!size.isValid())
        return {};
    const QImage art = stretched(fetchArtPicture(), size);
    const QImage background = _resourceLayout ? photoPart(fill, 0) : stretched(fill, size);
    return doBlendWithMaskFilterBy_withMaskImage_withForeImage(background.isNull() ? blankPicture(size) : background,
                                                               mask, art);
}

QImage TSYBorderLayout::editingLook(const QImage& photoPicture, const QImage& slotPicture, double veil) const
{
    if (!_resourceLayout)
        return {};
    const Rect photo = _resourceLayout->resourcePos();
    QImage out = photoPicture.isNull() ? blankPicture(pixelSize(photo.size))
                                       : photoPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    const double kx = photo.size.width != 0 ? out.width() / photo.size.width : 1;
    const double ky = photo.size.height != 0 ? out.height() / photo.size.height : 1;
    const Rect part = drawMatterFromRect();
    YUpCanvas canvas(out);
    canvas.fillRect(wholePicture(out), 1, 1, 1, veil);
    canvas.drawImage(Rect(part.origin.x * kx, part.origin.y * ky, part.size.width * kx, part.size.height * ky),
                     slotPicture);
    return out;
}

QImage TSYBorderLayout::borderImage()
{
    return slotImage(PictureDecode::Wait);
}

QImage TSYBorderLayout::canvasImage()
{
    return slotImage(PictureDecode::InBackground);
}

QImage TSYBorderLayout::slotImage(PictureDecode decode)
{
    const bool hasPhoto = _resourceLayout != nullptr;
    const bool photoMode = _borderDrawType == kPhotoMode;
    QImage chosen;
    if (_borderCategory == kColourBorder) {
        const QImage fill = fillPictureFor(_ciimageFillPic, decode);
        if (hasPhoto && photoMode)
            chosen = editingLook(fill, colourBorderLook(fill), kPhotoModeVeil);
        else
            chosen = colourBorderLook(fill);
    } else if (_borderCategory == kArtFrame) {
        if (hasPhoto && photoMode) {
            const QImage fill = fillPictureFor(_ciimageFillPic, decode);
            chosen = editingLook(fill, artFrameLook(fill, getMaskImage()), kCanvasVeil);
        } else if (isClipArt()) {
            // The request that fetches the picture hands it over as it is;
            // later ones draw it at the slot's size. The canvas stretches
            // either over the slot.
            const bool fetchedNow = _cacheImage.isNull();
            const QImage art = fetchArtPicture();
            chosen = fetchedNow ? art : stretched(art, pixelSize(_resourcePosition.size));
        } else {
            chosen = artFrameLook(fillPictureFor(_ciimageFillPic, decode), getMaskImage());
        }
    }

    if (photoMode || !hasBorderShadow())
        return chosen;
    const double w = _resourcePosition.size.width, h = _resourcePosition.size.height;
    QImage layer = blankPicture(pixelSize(w + 2 * kShadowMargin, h + 2 * kShadowMargin));
    if (layer.isNull())
        return chosen;
    {
        YUpCanvas canvas(layer);
        canvas.drawImage(Rect(kShadowMargin, kShadowMargin, w, h), chosen);
    }
    // A slot without a shadow colour casts an invisible shadow but keeps the margin.
    if (!_borderShadowColor)
        return layer;
    return platform::ImageShadow::withShadow(layer, shadowStyle());
}

platform::ShadowStyle TSYBorderLayout::shadowStyle() const
{
    platform::ShadowStyle style;
    style.offset = QPointF(_borderShadowOffset.width, _borderShadowOffset.height);
    style.blurRadius = double(_borderShadowBlurRadius);
    if (_borderShadowColor) {
        style.red = float(_borderShadowColor->r);
        style.green = float(_borderShadowColor->g);
        style.blue = float(_borderShadowColor->b);
        style.alpha = float(_borderShadowColor->a);
    } else {
        style.alpha = 0;
    }
    return style;
}

void TSYBorderLayout::drawBorderLayout(platform::YUpCanvas& canvas, const platform::AffineTransform& templateToOutput)
{
    if (!canvas.painter().isActive())
        return;
    drawOutputLayer(canvas, outputLayer(templateToOutput, deviceTransform(canvas),
                                        QSize(int(canvas.width()), int(canvas.height()))));
}

platform::AffineTransform TSYBorderLayout::deviceTransform(platform::YUpCanvas& canvas)
{
    const QTransform flip(1, 0, 0, -1, 0, canvas.height());
    const QTransform current = canvas.painter().transform() * flip; // the y-up transform in use
    return AffineTransform{current.m11(), current.m12(), current.m21(), current.m22(), current.dx(), current.dy()};
}

TSYBorderLayout::OutputLayer TSYBorderLayout::outputLayer(const platform::AffineTransform& templateToOutput,
                                                          const platform::AffineTransform& toDevice, QSize canvasSize)
{
    const int degree = wholeDegrees(_resourceRotateDegree);
    Rect dest;
    AffineTransform turn;
    QImage picture;
    if (!_resourceLayout || _borderDrawType != kPhotoMode) {
        dest = Rect(templateToOutput.apply(_resourcePosition.origin), templateToOutput.apply(_resourcePosition.size));
        turn = rotateTranform_withDegree(dest, degree);
        if (_borderCategory == kColourBorder) {
            picture = colourBorderLook(fillPicture());
        } else if (_borderCategory == kArtFrame && isClipArt()) {
            if (_resourcePosition.size.width != 0 && _resourcePosition.size.height != 0)
                picture = fetchArtPicture();
        } else if (_borderCategory == kArtFrame) {
            picture = artFrameLook(fillPicture(), maskImage());
        }
    } else {
        // Photo mode is drawn in template coordinates: the transform is not applied.
        dest = _resourceLayout->resourcePos();
        turn = rotateTranform_withDegree(_resourcePosition, degree);
        const QImage fill = fillPicture();
        QImage slotPicture;
        if (_borderCategory == kColourBorder) {
            slotPicture = colourBorderLook(fill);
        } else if (_borderCategory == kArtFrame) {
            const QImage background = photoPart(fill, 0);
            const QImage mask = maskImage();
            const QImage art = fetchArtPicture();
            slotPicture = (mask.isNull() || art.isNull())
                ? background
                : doBlendWithMaskFilterBy_withMaskImage_withForeImage(background, mask, art);
        }
        picture = editingLook(fill, slotPicture, kPhotoModeVeil);
    }
    if (picture.isNull())
        return {};
    OutputLayer layer = layerFor(turn.concat(toDevice), dest, picture, canvasSize);
    if (layer.layer.isNull() && !layer.area.isEmpty()) {
        // Too large a layer: the slot is drawn without its shadow.
        layer.picture = picture;
        layer.dest = dest;
        layer.turn = turn;
    }
    return layer;
}

TSYBorderLayout::OutputLayer TSYBorderLayout::layerFor(const platform::AffineTransform& toDevice,
                                                       const platform::Rect& dest, const QImage& picture,
                                                       QSize canvasSize) const
{
    // The drawing system shadows in device space: the picture is drawn into a
    // layer that covers its device bounds plus the blur's reach, the layer
    // gets its shadow, and the result is laid on the canvas unturned. Without
    // a shadow the layer is the picture's device bounds.
    const bool shadowed = !(_borderShadowBlurRadius == 0 && _borderShadowOffset.width == 0
                            && _borderShadowOffset.height == 0);
    const platform::ShadowStyle style = shadowStyle();
    const double w = canvasSize.width(), h = canvasSize.height();
    const double reach =
        shadowed ? std::min(std::ceil(3.0 * std::max(0.0, style.blurRadius) / 2.0) + 2.0, std::max(w, h)) : 0.0;
    // Each part is cut to the canvas's neighbourhood before they are joined, so
    // that a far offset cannot swamp the union's precision.
    const Rect limit = platform::rectInset(Rect(0, 0, w, h), -reach, -reach);
    const Rect content = platform::rectInset(toDevice.apply(dest), -reach, -reach);
    Rect area = platform::rectIntersection(content, limit);
    if (shadowed) {
        const Rect cast = platform::rectOffset(content, style.offset.x(), style.offset.y());
        area = platform::rectUnion(area, platform::rectIntersection(cast, limit));
    }
    OutputLayer out;
    if (area.isNull() || area.isEmpty())
        return out;
    out.area = platform::rectIntegral(area);
    QImage layer = blankPicture(pixelSize(out.area.size));
    if (layer.isNull())
        return out;
    // Drawn in row bands side by side: each band's canvas is the layer's,
    // moved so that the band's rows land where they lie in the layer.
    const AffineTransform place = toDevice.concat(AffineTransform::translation(-out.area.origin.x, -out.area.origin.y));
    uchar* bits = layer.bits();
    const qsizetype stride = layer.bytesPerLine();
    const int layerW = layer.width(), layerH = layer.height();
    platform::RowBands::run(layerH, layerW, [&](int y0, int y1) {
        QImage band(bits + y0 * stride, layerW, y1 - y0, stride, QImage::Format_ARGB32_Premultiplied);
        YUpCanvas bandCanvas(band);
        bandCanvas.concat(AffineTransform::translation(0, (y1 - y0) - layerH + y0));
        bandCanvas.concat(place);
        bandCanvas.drawImage(dest, picture);
    });
    out.layer = shadowed && _borderShadowColor ? platform::ImageShadow::withShadow(layer, style) : layer;
    return out;
}

void TSYBorderLayout::drawOutputLayer(platform::YUpCanvas& canvas, const OutputLayer& layer)
{
    if (layer.isEmpty() || !canvas.painter().isActive())
        return;
    canvas.save();
    if (!layer.layer.isNull()) {
        canvas.painter().setTransform(QTransform(1, 0, 0, -1, 0, canvas.height()));
        canvas.drawImage(layer.area, layer.layer);
    } else {
        canvas.concat(layer.turn);
        canvas.drawImage(layer.dest, layer.picture);
    }
    canvas.restore();
}
