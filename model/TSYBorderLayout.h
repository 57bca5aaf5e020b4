#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "model/QKResourceLayout.h"
#include "model/QKTemplateElement.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

namespace platform {
class YUpCanvas;
struct ShadowStyle;
} // namespace platform

// A photo slot ("border"): a rectangle of the collage, turned by an angle,
// that shows a photo through an art frame or inside a colour border,
// optionally with a shadow. Clip art is carried as a slot too (an identify
// containing "clipArt_"), drawn as its picture and never given a photo.
//
// The inherited fields are the slot's own: `_resourcePosition` is the frame
// (template coordinates, y up), `_resourceRotateDegree` the angle, the shadow
// fields the slot's shadow and `_cacheImage` the frame or clip-art picture.
// The photo shown lives in the placed photo the slot owns.
//
// Pictures are made at one pixel per template unit. Main thread only.
class TSYBorderLayout : public QKResourceLayout, public QKTemplateElement {
public:
    enum BorderCategory : std::int32_t {
        kColourBorder = 0, // plain slot: border colour, width and corner radius
        kArtFrame = 1,     // art frame or clip art
    };
    // Draw type 0: the user is moving or sizing the photo, the slot is drawn
    // over the whole photo. Any other value is the normal frame mode.
    static constexpr std::int32_t kPhotoMode = 0;
    static constexpr std::int32_t kFrameMode = 1;
    // The margin a shadowed canvas picture has on each side.
    static constexpr int kShadowMargin = 20;

    // The all-zero object the archive reader starts from.
    TSYBorderLayout();
    ~TSYBorderLayout() override;

    // Frame mode, category 1, white border of width 0 and radius 0, clear
    // shadow, no photo. Null for an empty identify.
    static std::shared_ptr<TSYBorderLayout> initWithBorder_position(const QString& identify,
                                                                    const platform::Rect& frame);

    // Registers "TSYBorderLayout" (ancestor "QKResourceLayout") with the
    // keyed-archive registry (idempotent).
    static void registerArchiveClass();
    // Null when the decode failed.
    static std::shared_ptr<TSYBorderLayout> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // YES when the offset is not (0, 0) or the blur radius is not 0; the
    // colour does not count.
    bool hasBorderShadow() const;

    // A new slot with this one's appearance and a copy of its photo; caches
    // and change flags start empty. Null when this slot has no identify.
    // clone() answers the same object through the placed photo's signature.
    std::shared_ptr<TSYBorderLayout> cloneBorderLayout() const;
    std::shared_ptr<QKResourceLayout> clone() const override;

    // Releases the current photo and keeps a copy of `layout`; null empties
    // the slot.
    void setResourceLayuot(const std::shared_ptr<QKResourceLayout>& layout);
    std::shared_ptr<QKResourceLayout> resourceLayout() const { return _resourceLayout; }

    using QKTemplateElement::rotateTranform_withDegree;

    // The slot's frame relative to its photo (slot origin minus photo origin,
    // slot size); the slot's own frame when it has no photo.
    platform::Rect drawMatterFromRect() const;
    void removeMatterFromBorder();
    // Scales the frame by (sx, sy) and refits the photo to cover it.
    void modifyBorderPosByWScaling_andHScaling(double sx, double sy);
    // The rectangle the photo must take to cover `frame`, centred on it; the
    // zero rectangle when the slot has no photo.
    platform::Rect calculateResourcePos(const platform::Rect& frame) const;

    std::int32_t borderDrawType() const { return _borderDrawType; }
    void setBorderDrawType(std::int32_t type) { _borderDrawType = type; }
    std::int32_t borderCategory() const { return _borderCategory; }
    void setBorderCategory(std::int32_t category) { _borderCategory = category; }
    // Absent: no border colour.
    const std::optional<platform::Color>& borderColor() const { return _borderColor; }
    void setBorderColor(const std::optional<platform::Color>& color) { _borderColor = color; }
    std::int64_t borderWidth() const { return _borderWidth; }
    void setBorderWidth(std::int64_t width) { _borderWidth = width; }
    double cornersRadius() const { return _cornersRadius; }
    void setCornersRadius(double radius) { _cornersRadius = radius; }
    bool bBorderChanged() const { return _bBorderChanged; }
    void setBBorderChanged(bool changed) { _bBorderChanged = changed; }
    bool bDeleteResource() const { return _bDeleteResource; }
    void setBDeleteResource(bool deleted) { _bDeleteResource = deleted; }
    // "clipArt_" anywhere in the identify.
    bool isClipArt() const;

    // QKTemplateElement
    platform::Rect resourcePos() const override { return _resourcePosition; }
    void setResourcePos(const platform::Rect& rect) override { _resourcePosition = rect; }
    double resourceRotateDegree() const override { return _resourceRotateDegree; }
    void setResourceRotateDegree(double degree) override { _resourceRotateDegree = degree; }
    // The slot alone, unturned, at its size; (w + 40) x (h + 40) with the
    // picture at (20, 20) when it has a shadow outside photo mode. Null for a
    // category other than 0 and 1 without shadow.
    QImage borderImage() override;
    QImage canvasImage() override;
    std::shared_ptr<QKTemplateElement> cloneElement() const override;
    QString borderID() const override { return _borderLayoutID; }

    // Draws the slot, turned by the whole-degree part of its angle, into the
    // output drawing. `templateToOutput` places the frame; in photo mode the
    // slot and its photo are drawn in template coordinates, untransformed, so
    // photo mode only lines up on an output at template size.
    void drawBorderLayout(platform::YUpCanvas& canvas, const platform::AffineTransform& templateToOutput);

    // What drawBorderLayout draws, made ready apart from the drawing: the
    // slot turned, with its shadow, in a layer of device pixels. `toDevice`
    // maps the output's y-up space to the y-up device space of a canvas of
    // `canvasSize` pixels. Safe on a worker thread while nothing else uses
    // this slot, so that the slots of a collage are made ready in parallel.
    struct OutputLayer {
        QImage layer;       // premultiplied, drawn source over, unturned
        platform::Rect area; // where the layer goes, y-up device pixels (whole)
        // Set when no layer could be made (too large): the picture is drawn
        // through `turn` into `dest` instead, without its shadow.
        QImage picture;
        platform::Rect dest;
        platform::AffineTransform turn;
        bool isEmpty() const { return layer.isNull() && picture.isNull(); }
    };
    OutputLayer outputLayer(const platform::AffineTransform& templateToOutput, const platform::AffineTransform& toDevice,
                            QSize canvasSize);
    // Draws a layer made by outputLayer for this canvas's current transform.
    static void drawOutputLayer(platform::YUpCanvas& canvas, const OutputLayer& layer);
    // The y-up device transform the canvas draws through at this moment.
    static platform::AffineTransform deviceTransform(platform::YUpCanvas& canvas);

    // The identify of the frame's mask: "Frame_heart.png" -> "Frame_heart_mask.png",
    // "Frame_heart.png 2" -> "Frame_heart_mask.png 2".
    QString imageMaskID() const;
    // The "fillPic" tile repeated over a size from the bottom-left corner;
    // null for an empty size or one beyond kMaxRenderPixels or kMaxRenderSide.
    static QImage fillImage(const platform::Size& size);
    // The photo picture, or the empty-slot pattern, for the canvas.
    QImage resourceFillPicture();
    // The same for output drawing (a cache of its own).
    QImage fillPicture();
    // Frame art stretched to the slot's size; clip art as the store has it.
    QImage borderCacheImage();
    // The mask picture stretched over a white slot-sized picture.
    QImage getMaskImage();
    // The same, cached for output drawing.
    QImage maskImage();
    // The input where the mask is white, the background where it is black,
    // at the mask's size (truncated to whole pixels); background and input
    // are stretched to it. Null without a background or a mask.
    static QImage doBlendWithMaskFilterBy_withMaskImage_withForeImage(const QImage& background, const QImage& mask,
                                                                      const QImage& input);
    // Scale by (to width / from width, to height / from height).
    static platform::AffineTransform strechAffineTransformFrom_to(const platform::Rect& from, const platform::Rect& to);

    // The application's empty-slot tile.
    static QImage fillPicTile();

private:
    enum class FillKind { None, Photo, Pattern };
    struct FillCache {
        QImage picture;
        FillKind kind = FillKind::None;
        // Drawn while the photo's picture was still on its way.
        bool awaited = false;
    };

    QImage slotImage(PictureDecode decode);
    QImage fillPictureFor(FillCache& cache, PictureDecode decode);
    QImage fetchArtPicture();
    QImage fetchMaskPicture();
    QImage composeMask() const;
    // Looks: A colour border, C art frame (the blended picture).
    QImage colourBorderLook(const QImage& fill);
    QImage artFrameLook(const QImage& fill, const QImage& mask);
    // The slot's part of the photo picture, as a picture of the slot's size.
    QImage photoPart(const QImage& photoPicture, double inset) const;
    // The whole photo picture veiled in white at `veil` alpha, with
    // `slotPicture` over the slot's part.
    QImage editingLook(const QImage& photoPicture, const QImage& slotPicture, double veil) const;
    // The slot's shadow as the drawing system sets it; transparent without a colour.
    platform::ShadowStyle shadowStyle() const;
    // `picture` turned into `dest` and shadowed, as a layer of device pixels.
    OutputLayer layerFor(const platform::AffineTransform& toDevice, const platform::Rect& dest, const QImage& picture,
                         QSize canvasSize) const;

    std::int32_t _borderDrawType = 0;
    std::int32_t _borderCategory = 0;
    QString _borderLayoutID;
    std::optional<platform::Color> _borderColor;
    std::int64_t _borderWidth = 0;
    double _cornersRadius = 0;
    std::shared_ptr<QKResourceLayout> _resourceLayout;
    FillCache _cacheFillPic;
    FillCache _ciimageFillPic;
    QImage _maskImage;
    bool _bBorderChanged = false;
    bool _bDeleteResource = false;
    QImage _currentMsk;
    platform::Point _relativePtOfMtpt;
};
