#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

// The photo placed in a photo slot: which photo, the rectangle it covers in
// template coordinates (y up), its quarter turns, flips, image effect and
// red-eye choice. It renders the photo's picture for the slot at the size of
// its rectangle.
//
// Also the base of the photo slot (TSYBorderLayout), which reuses the
// rectangle, rotation and shadow fields for its own frame, angle and shadow,
// and `_cacheImage` for its frame or clip-art picture. On a placed photo the
// shadow fields are carried, copied and archived but never drawn.
//
// Main thread only, except the drawings marked otherwise. A picture decoded
// in the background is handed back on the main thread.
class QKResourceLayout : public platform::Codable {
public:
    // How a drawing gets the photo's picture when the one it holds is not
    // decoded at the size the drawing needs.
    enum class PictureDecode {
        // Decoded on the drawing's thread before the drawing returns: the
        // outputs, which need the finished picture.
        Wait,
        // Decoded on a worker thread; meanwhile the drawing uses the picture
        // it holds (an earlier decode, scaled) or none, and once the picture
        // has come QKPhotoPictureDidArriveNotification is posted on the main
        // thread for the next drawing to take it. The canvas, which draws on
        // the main thread. Without an application object (no main loop to
        // hand the picture back on) this is Wait.
        InBackground,
    };

    // Only the parity of each count affects drawing.
    struct FlipCount {
        std::int64_t vFlipCount = 0;
        std::int64_t hFlipCount = 0;
        friend bool operator==(const FlipCount&, const FlipCount&) = default;
    };

    // The all-zero object the archive reader starts from.
    QKResourceLayout();
    ~QKResourceLayout() override;

    // Registers "QKResourceLayout" with the keyed-archive registry (idempotent).
    static void registerArchiveClass();
    // Null when the decode failed.
    static std::shared_ptr<QKResourceLayout> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // Scaling 1, everything else zero; null (with a log line) for an empty
    // identify.
    static std::shared_ptr<QKResourceLayout> initWithResourceID_withPos(const QString& resourceID,
                                                                       const platform::Rect& pos);

    // Red-eye removal when the flag is on, then the effect when the type is
    // not 0. No picture in gives no picture.
    QImage createEffect(const QImage& image) const;
    // Whether red-eye removal finds eyes to correct in the photo as placed
    // (turned and flipped, before any effect). The correction found is kept
    // for the next drawing of the photo as it stands.
    bool redEyeRemovalFindsEyes();
    // The EXIF orientation code (1-8) that stands the picture as placed
    // (turned and flipped by the slot) upright again. The image store has
    // already applied the orientation stated in the photo's file, so only
    // the slot's quarter turns and flips count.
    int shownOrientation() const;

    // The photo's picture turned, flipped, corrected and filtered, one pixel
    // per template unit at the size of the photo's rectangle (rounded to whole
    // pixels). Null without an identify, when the image store has no picture,
    // or when the rectangle is empty or beyond kMaxRenderPixels or
    // kMaxRenderSide. The argument is ignored.
    //
    // The picture is decoded at the size it is drawn (never larger than its
    // file) and kept at that size: a later, larger drawing decodes it again,
    // as `decode` says (Wait for this form). Safe on a worker thread while
    // nothing else uses this object.
    QImage drawResourceLayout(double unused = 0);
    QImage drawResourceLayout(double unused, PictureDecode decode);
    // A picture decoded in the background has come and waits for the next
    // drawing.
    bool pictureArrived() const;
    // The last drawing asked for a picture in the background that no drawing
    // has taken yet (on its way, or come): the drawing showed less than the
    // photo. False once that decode failed.
    bool pictureAwaited() const;

    // Rotation by `degree` about the origin; the rectangle is ignored.
    static platform::AffineTransform rotateCGTranformWith_withDegree(const platform::Rect& rect, std::int64_t degree);
    // Type 0: stretch `from`'s size to `to`'s; type 1: uniform scale by the
    // smaller ratio; any other type: identity. Origins are ignored.
    static platform::AffineTransform drawTransformFrom_to_ByType(const platform::Rect& from, const platform::Rect& to,
                                                                 std::int32_t type);
    // Mirrors x within 0..width for an odd horizontal count and y within
    // 0..height for an odd vertical count.
    static platform::AffineTransform flipTransformWith_withFlipCount(const platform::Rect& rect, FlipCount flipCount);
    // Turn by `degree` about the centre of `rect`. (A class that also derives
    // from QKTemplateElement, which has the same static, names the one it
    // means with a using-declaration.)
    static platform::AffineTransform rotateTranform_withDegree(const platform::Rect& rect, std::int64_t degree);

    // The transform that places a picture of `picture` pixels (extent
    // (0, 0, pw, ph), y up) into a rectangle of size `rect` at the origin:
    // stretched and turned for the whole-degree angles 0, ±90 and ±180 so that
    // it covers (0, 0, width, height), unstretched and unturned for any other
    // angle, then flipped.
    static platform::AffineTransform pictureTransform(const platform::Size& picture, const platform::Size& rect,
                                                      double degree, FlipCount flipCount);

    // Identify, rectangle, rotation, scaling, shadow fields, flips, effect and
    // red-eye removal: a pasted or duplicated photo looks as the copied one
    // did. The copy has no cached picture and the changed flag off.
    virtual std::shared_ptr<QKResourceLayout> clone() const;

    // Vertical plus horizontal count.
    std::int64_t resourceflipCount() const;
    // 0 adds a vertical flip, 1 a horizontal one, any other code nothing.
    void setResourceFlipCount(std::int32_t code);
    void flipCountCopy(FlipCount flipCount);
    const FlipCount& flipCount() const { return _flipCount; }

    // The photo's picture as last decoded for drawing (at most the size it
    // was drawn at); null before the first rendering.
    QImage cacheImage() const { return _cacheImage; }
    // The photo picture's own upright size in pixels, read from its header on
    // first use; invalid when the image store has no readable picture.
    QSize pictureSize();

    QString resourceID() const { return _resourceID; }
    void setResourceID(const QString& resourceID) { _resourceID = resourceID; }
    platform::Rect resourcePos() const { return _resourcePosition; }
    void setResourcePos(const platform::Rect& pos) { _resourcePosition = pos; }
    double resourceRotateDegree() const { return _resourceRotateDegree; }
    void setResourceRotateDegree(double degree) { _resourceRotateDegree = degree; }
    double resourceScaling() const { return _resourceScale; }
    void setResourceScaling(double scaling) { _resourceScale = scaling; }
    // Absent: no shadow colour.
    const std::optional<platform::Color>& borderShadowColor() const { return _borderShadowColor; }
    void setBorderShadowColor(const std::optional<platform::Color>& color) { _borderShadowColor = color; }
    platform::Size borderShadowOffset() const { return _borderShadowOffset; }
    void setBorderShadowOffset(const platform::Size& offset) { _borderShadowOffset = offset; }
    std::int64_t borderShaowBlurRadius() const { return _borderShadowBlurRadius; }
    void setBorderShaowBlurRadius(std::int64_t radius) { _borderShadowBlurRadius = radius; }
    std::int64_t borderShadowTransparentValue() const { return _borderShadowTransparentValue; }
    void setBorderShadowTransparentValue(std::int64_t value) { _borderShadowTransparentValue = value; }
    bool bImageStatusChanged() const { return _bImageStatusChanged; }
    void setBImageStatusChanged(bool changed) { _bImageStatusChanged = changed; }
    std::int32_t imageEffect() const { return _imageEffect; }
    void setImageEffect(std::int32_t effect) { _imageEffect = effect; }
    bool removeRedEye() const { return _removeRedEye; }
    void setRemoveRedEye(bool remove) { _removeRedEye = remove; }

    // Rendered pictures larger than this many pixels are refused: the
    // rectangle comes from documents and the clipboard, and a hostile one
    // must not allocate a huge image.
    static constexpr double kMaxRenderPixels = 400.0 * 1000 * 1000;
    // Nor is a picture with a side longer than this: QPainter samples a
    // turned or flipped picture in 16.16 fixed point and reads outside a
    // wider one.
    static constexpr int kMaxRenderSide = 32767;

protected:
    // The fourteen keys, in write order. A slot's archive begins with them.
    void encodeResourceLayoutFields(platform::KeyedArchiver& coder) const;
    // Reads the fourteen keys; clears the changed flag and the cached picture.
    // False when the decode failed.
    bool decodeResourceLayoutFields(platform::KeyedUnarchiver& coder);
    // Copies the fields clone() copies into `copy`.
    void copyResourceLayoutFieldsTo(QKResourceLayout& copy) const;

    QString _resourceID;
    platform::Rect _resourcePosition;
    double _resourceRotateDegree = 0;
    double _resourceScale = 0;
    FlipCount _flipCount;
    std::optional<platform::Color> _borderShadowColor;
    std::int64_t _borderShadowBlurRadius = 0;
    platform::Size _borderShadowOffset;
    std::int64_t _borderShadowTransparentValue = 0;
    QImage _cacheImage;
    QSize _pictureSize;
    bool _bImageStatusChanged = false;
    std::int32_t _imageEffect = 0;
    bool _removeRedEye = false;

private:
    // What a drawing of the photo depends on before its red-eye removal.
    struct PlacedKey {
        qint64 picture = 0;
        QSize size;
        double degree = 0;
        bool hFlip = false, vFlip = false;
        bool operator==(const PlacedKey&) const = default;
    };
    PlacedKey placedKey(QSize size) const;
    // The last red-eye removal: the same placed picture is searched once,
    // not again at every drawing.
    struct RedEyeResult {
        PlacedKey key;
        QImage corrected; // null when nothing was corrected
    };
    std::optional<RedEyeResult> _redEye;

    // The pictures asked of worker threads; shared with them, so that a
    // decode that ends after this object is gone finds nobody to hand to.
    struct BackgroundDecode;
    std::shared_ptr<BackgroundDecode> _background;
    // Takes a picture decoded in the background for this identify and
    // `wanted`; one for anything else is stale and dropped.
    void takeArrivedPicture(QSize wanted);
    // Asks for the picture at `wanted` in the background, unless it is on its
    // way already or failed before.
    void decodeInBackground(QSize wanted);
    // The drawing has what it needs: a decode still on its way is dropped
    // when it comes.
    void noPictureWanted();
};
