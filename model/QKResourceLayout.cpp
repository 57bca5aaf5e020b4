#include "model/QKResourceLayout.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSizeF>
#include <QThreadPool>

#include <cmath>
#include <optional>
#include <utility>

#include "model/QKImageEffect/QKImageEffect.h"
#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "model/QKResource.h"
#include "model/QKResourceFlyWeight.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/ImageOrientation.h"
#include "platform/image/YUpCanvas.h"

namespace {

const QString kMatterIDKey = QStringLiteral("QKResourceLayoutMatterID");
const QString kPosXKey = QStringLiteral("QKResourceMatterPosX");
const QString kPosYKey = QStringLiteral("QKResourceMatterPosY");
const QString kPosWidthKey = QStringLiteral("QKResourceMatterPosWidth");
const QString kPosHeightKey = QStringLiteral("QKResourceMatterPosHeight");
const QString kRotateDegreeKey = QStringLiteral("QKResourceLayoutMatterRotateDegree");
const QString kScalingKey = QStringLiteral("QKResourceMatterScaling");
const QString kFlipTypeKey = QStringLiteral("kQKResourceLayoutMatterFlipType");
const QString kShadowColorKey = QStringLiteral("QKBorderLayoutShadowColor");
const QString kShadowBlurRadiusKey = QStringLiteral("QKBorderLayoutShadowBlurRadius");
const QString kShadowOffsetKey = QStringLiteral("QKBorderLayoutShadowOffset");
const QString kShadowTransValueKey = QStringLiteral("QKBorderLayoutShadowTransValue");
const QString kRemoveRedEyeKey = QStringLiteral("QKBorderLayoutRemoveRedEye");
const QString kImageEffectKey = QStringLiteral("QKBorderLayoutImageEffect");

bool isOdd(std::int64_t count)
{
    return count % 2 != 0;
}

// Counts come from archives and may sit at the ends of the range; the sum
// wraps instead of overflowing, which keeps its parity.
std::int64_t wrappingAdd(std::int64_t a, std::int64_t b)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// The whole-degree part of an angle; none for an angle no integer holds.
std::optional<std::int64_t> wholeDegrees(double degree)
{
    if (!std::isfinite(degree) || std::fabs(degree) >= 9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(degree);
}

bool isQuarterTurn(std::optional<std::int64_t> d)
{
    return d && (*d == 90 || *d == -90);
}

bool isUprightOrHalfTurn(std::optional<std::int64_t> d)
{
    return d && (*d == 0 || *d == 180 || *d == -180);
}

// The picture's size in whole pixels for a rectangle of w × h template
// units; empty when the rectangle has no area or is too large to render.
QSize renderSize(double w, double h)
{
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0.5 || h < 0.5)
        return {};
    const double pw = std::round(w);
    const double ph = std::round(h);
    if (pw * ph > QKResourceLayout::kMaxRenderPixels || pw > QKResourceLayout::kMaxRenderSide
        || ph > QKResourceLayout::kMaxRenderSide)
        return {};
    return QSize(int(pw), int(ph));
}

} // namespace

struct QKResourceLayout::BackgroundDecode {
    struct Request {
        QString identify;
        QSize wanted;
        bool operator==(const Request&) const = default;
    };

    mutable QMutex mutex;
    // The decode on its way (one at a time), and the one the last drawing
    // asked for: none once a drawing had what it needed.
    std::optional<Request> running;
    std::optional<Request> wanted;
    // The picture of the decode that came for the request still wanted, until
    // a drawing takes it; null when the decode failed.
    std::optional<Request> arrivedFor;
    QImage arrived;
    QSize arrivedFull;
    // A decode that failed is not asked for again.
    std::optional<Request> failed;

    // Starts decoding `request` on a worker thread; the mutex is held.
    static void start(const std::shared_ptr<BackgroundDecode>& state, const Request& request);
    // On the main thread, once the decode of `request` ended.
    static void ended(const std::weak_ptr<BackgroundDecode>& weak, const Request& request, const QImage& image,
                      QSize full, bool skipped);
};

void QKResourceLayout::BackgroundDecode::start(const std::shared_ptr<BackgroundDecode>& state, const Request& request)
{
    state->running = request;
    const std::weak_ptr<BackgroundDecode> weak = state;
    QThreadPool::globalInstance()->start([weak, request] {
        bool skipped = false;
        if (const std::shared_ptr<BackgroundDecode> alive = weak.lock()) {
            // Asked for a size no drawing wants any more by the time its
            // turn comes (the slot was resized on): not decoded at all.
            const QMutexLocker lock(&alive->mutex);
            skipped = alive->wanted != request;
        } else {
            return; // the photo left its slot
        }
        QImage image;
        QSize full;
        if (!skipped)
            image = QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType_fittingSize(
                request.identify, kQKResourceTypeMatter, request.wanted, &full);
        // An application on its way out has no main loop left to hand to.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application, [weak, request, image, full, skipped] { ended(weak, request, image, full, skipped); },
            Qt::QueuedConnection);
    });
}

void QKResourceLayout::BackgroundDecode::ended(const std::weak_ptr<BackgroundDecode>& weak, const Request& request,
                                               const QImage& image, QSize full, bool skipped)
{
    const std::shared_ptr<BackgroundDecode> state = weak.lock();
    if (!state)
        return; // the photo left its slot: nobody shows this picture
    bool arrived = false;
    {
        const QMutexLocker lock(&state->mutex);
        state->running.reset();
        if (!skipped && state->wanted == request) {
            state->arrivedFor = request;
            state->arrived = image;
            state->arrivedFull = full;
            arrived = true;
        } else if (state->wanted && state->failed != state->wanted) {
            // A newer size was asked for meanwhile: this picture is dropped
            // and that one decoded.
            start(state, *state->wanted);
        }
    }
    if (arrived)
        QKNotificationCenter().post(QString::fromLatin1(QKPhotoPictureDidArriveNotification));
}

QKResourceLayout::QKResourceLayout() = default;
QKResourceLayout::~QKResourceLayout() = default;

void QKResourceLayout::registerArchiveClass()
{
    static const bool registered = [] {
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKResourceLayout"),
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKResourceLayout> QKResourceLayout::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto layout = std::make_shared<QKResourceLayout>();
    if (!layout->decodeResourceLayoutFields(coder))
        return nullptr;
    return layout;
}

QString QKResourceLayout::archiveClassName() const
{
    return QStringLiteral("QKResourceLayout");
}

QStringList QKResourceLayout::archiveClassChain() const
{
    return {QStringLiteral("QKResourceLayout"), QStringLiteral("NSObject")};
}

void QKResourceLayout::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeResourceLayoutFields(coder);
}

void QKResourceLayout::encodeResourceLayoutFields(platform::KeyedArchiver& coder) const
{
    coder.encodeObject_forKey(platform::ArchiveValue(_resourceID), kMatterIDKey);
    coder.encodeFloat_forKey(_resourcePosition.origin.x, kPosXKey);
    coder.encodeFloat_forKey(_resourcePosition.origin.y, kPosYKey);
    coder.encodeFloat_forKey(_resourcePosition.size.width, kPosWidthKey);
    coder.encodeFloat_forKey(_resourcePosition.size.height, kPosHeightKey);
    coder.encodeDouble_forKey(_resourceRotateDegree, kRotateDegreeKey);
    coder.encodeDouble_forKey(_resourceScale, kScalingKey);
    coder.encodeObject_forKey(platform::ArchiveValue::array({platform::ArchiveValue::integer(_flipCount.hFlipCount),
                                                             platform::ArchiveValue::integer(_flipCount.vFlipCount)}),
                              kFlipTypeKey);
    coder.encodeObject_forKey(_borderShadowColor ? platform::ArchiveValue::color(*_borderShadowColor)
                                                 : platform::ArchiveValue::null(),
                              kShadowColorKey);
    coder.encodeInt64_forKey(_borderShadowBlurRadius, kShadowBlurRadiusKey);
    coder.encodeSize_forKey(platform::toQSizeF(_borderShadowOffset), kShadowOffsetKey);
    coder.encodeInt64_forKey(_borderShadowTransparentValue, kShadowTransValueKey);
    coder.encodeBool_forKey(_removeRedEye, kRemoveRedEyeKey);
    coder.encodeInteger_forKey(_imageEffect, kImageEffectKey);
}

bool QKResourceLayout::decodeResourceLayoutFields(platform::KeyedUnarchiver& coder)
{
    const platform::ArchiveValue identify = coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), kMatterIDKey);
    _resourceID = identify.isNull() ? QString() : identify.toString();

    // Positions are stored in single precision.
    _resourcePosition = platform::Rect(double(coder.decodeFloatForKey(kPosXKey)), double(coder.decodeFloatForKey(kPosYKey)),
                                       double(coder.decodeFloatForKey(kPosWidthKey)),
                                       double(coder.decodeFloatForKey(kPosHeightKey)));
    // Rotation and scaling are written as doubles but read back as their
    // 32-bit integer part.
    _resourceRotateDegree = double(coder.decodeInt32ForKey(kRotateDegreeKey));
    _resourceScale = double(coder.decodeInt32ForKey(kScalingKey));

    const platform::ArchiveArray flips =
        coder.decodeObjectOfClasses_forKey({QStringLiteral("NSArray"), QStringLiteral("NSNumber")}, kFlipTypeKey)
            .toArray();
    // A short or empty pair reads its missing counts as 0.
    _flipCount.hFlipCount = flips.size() > 0 ? flips.at(0).toInt64() : 0;
    _flipCount.vFlipCount = flips.size() > 1 ? flips.at(1).toInt64() : 0;

    const platform::ArchiveValue color = coder.decodeObjectOfClass_forKey(QStringLiteral("NSColor"), kShadowColorKey);
    if (color.isNull())
        _borderShadowColor.reset();
    else
        _borderShadowColor = color.toColor();
    _borderShadowBlurRadius = coder.decodeInt64ForKey(kShadowBlurRadiusKey);
    _borderShadowOffset = platform::fromQSizeF(coder.decodeSizeForKey(kShadowOffsetKey));
    _borderShadowTransparentValue = coder.decodeInt64ForKey(kShadowTransValueKey);
    _removeRedEye = coder.decodeBoolForKey(kRemoveRedEyeKey);
    // Kept in 32 bits as the field is; a wider value wraps.
    _imageEffect = static_cast<std::int32_t>(coder.decodeIntegerForKey(kImageEffectKey));

    _bImageStatusChanged = false;
    _cacheImage = QImage();
    _pictureSize = QSize();
    return !coder.failed();
}

std::shared_ptr<QKResourceLayout> QKResourceLayout::initWithResourceID_withPos(const QString& resourceID,
                                                                              const platform::Rect& pos)
{
    if (resourceID.isEmpty()) {
        platform::logMessage(platform::lcModel(), QStringLiteral("resourceLayout create fail!"));
        return nullptr;
    }
    auto layout = std::make_shared<QKResourceLayout>();
    layout->_resourceID = resourceID;
    layout->_resourcePosition = pos;
    layout->_resourceScale = 1;
    return layout;
}

QImage QKResourceLayout::createEffect(const QImage& image) const
{
    if (image.isNull())
        return image;
    QImage result = image;
    if (_removeRedEye)
        result = QKRedEyeMover(result, shownOrientation()).outputImage();
    if (_imageEffect != 0)
        result = QKImageEffect(result, _imageEffect).outImage();
    return result;
}

QSize QKResourceLayout::pictureSize()
{
    if (!_pictureSize.isValid() && !_resourceID.isEmpty())
        _pictureSize = QKResourceFlyWeight::resourceFlyWeight()->pictureSize(_resourceID, kQKResourceTypeMatter);
    return _pictureSize;
}

bool QKResourceLayout::redEyeRemovalFindsEyes()
{
    const bool redEye = _removeRedEye;
    const std::int32_t effect = _imageEffect;
    _removeRedEye = false;
    _imageEffect = 0;
    const QImage placed = drawResourceLayout(0);
    _removeRedEye = redEye;
    _imageEffect = effect;
    if (placed.isNull())
        return false;
    const QImage out = QKRedEyeMover(placed, shownOrientation()).outputImage();
    // The mover hands back its very input when it corrected nothing.
    const bool found = out.cacheKey() != placed.cacheKey();
    _redEye = RedEyeResult{placedKey(placed.size()), found ? out : QImage()};
    return found;
}

int QKResourceLayout::shownOrientation() const
{
    // The linear part of the drawing's transform on a unit square, taken to
    // rows counted from the top, is the turn from the upright picture to the
    // shown one; the code wanted maps back, by its transpose.
    const platform::AffineTransform m =
        pictureTransform(platform::Size{1, 1}, platform::Size{1, 1}, _resourceRotateDegree, _flipCount);
    const auto sign = [](double v) { return v > 0.5 ? 1 : v < -0.5 ? -1 : 0; };
    const int m11 = sign(m.a), m21 = -sign(m.b), m12 = -sign(m.c), m22 = sign(m.d);
    for (int code = 1; code <= 8; ++code) {
        const QTransform t = platform::ImageOrientation::uprightTransform(code, QSize(1, 1));
        if (sign(t.m11()) == m11 && sign(t.m12()) == m12 && sign(t.m21()) == m21 && sign(t.m22()) == m22)
            return code;
    }
    return 1;
}

QKResourceLayout::PlacedKey QKResourceLayout::placedKey(QSize size) const
{
    return PlacedKey{_cacheImage.cacheKey(), size, _resourceRotateDegree, isOdd(_flipCount.hFlipCount),
                     isOdd(_flipCount.vFlipCount)};
}

QImage QKResourceLayout::drawResourceLayout(double unused)
{
    return drawResourceLayout(unused, PictureDecode::Wait);
}

bool QKResourceLayout::pictureArrived() const
{
    if (!_background)
        return false;
    const QMutexLocker lock(&_background->mutex);
    return _background->arrivedFor.has_value();
}

bool QKResourceLayout::pictureAwaited() const
{
    if (!_background)
        return false;
    const QMutexLocker lock(&_background->mutex);
    return _background->wanted && _background->failed != _background->wanted;
}

void QKResourceLayout::takeArrivedPicture(QSize wanted)
{
    if (!_background)
        return;
    const QMutexLocker lock(&_background->mutex);
    if (!_background->arrivedFor)
        return;
    const BackgroundDecode::Request request = *std::exchange(_background->arrivedFor, std::nullopt);
    const QImage image = std::exchange(_background->arrived, QImage());
    // Decoded for another photo or another size than this drawing's: stale.
    if (request != BackgroundDecode::Request{_resourceID, wanted})
        return;
    if (image.isNull()) {
        _background->failed = request;
        return;
    }
    _cacheImage = image;
    _pictureSize = _background->arrivedFull;
}

void QKResourceLayout::decodeInBackground(QSize wanted)
{
    if (!_background)
        _background = std::make_shared<BackgroundDecode>();
    const QMutexLocker lock(&_background->mutex);
    const BackgroundDecode::Request request{_resourceID, wanted};
    _background->wanted = request;
    // While one decode is on its way, the size wanted when it ends is
    // decoded next: a resize asks for many sizes and gets the last.
    if (_background->running || _background->failed == request)
        return;
    BackgroundDecode::start(_background, request);
}

void QKResourceLayout::noPictureWanted()
{
    if (!_background)
        return;
    const QMutexLocker lock(&_background->mutex);
    _background->wanted.reset();
}

QImage QKResourceLayout::drawResourceLayout(double unused, PictureDecode decode)
{
    Q_UNUSED(unused);
    if (_resourceID.isEmpty())
        return createEffect(QImage());

    const QSize out = renderSize(_resourcePosition.size.width, _resourcePosition.size.height);
    if (out.isEmpty())
        return QImage();
    const std::optional<std::int64_t> d = wholeDegrees(_resourceRotateDegree);
    // The handled angles stretch the picture to the rectangle (its sides
    // swapped by a quarter turn); any other angle draws it pixel for pixel.
    QSize wanted;
    if (isQuarterTurn(d))
        wanted = out.transposed();
    else if (isUprightOrHalfTurn(d))
        wanted = out;

    takeArrivedPicture(wanted);
    // Decoded again only when the picture held is too small for this drawing
    // (while the file has more pixels), or far larger than it needs.
    const QSize have = _cacheImage.size();
    const QSize need = platform::ImageDecode::decodeSize(_pictureSize, wanted);
    const bool tooSmall = _cacheImage.isNull() || have.width() < need.width() || have.height() < need.height();
    const bool tooLarge = !_cacheImage.isNull() && wanted.isValid() && !wanted.isEmpty()
        && have.width() > 2 * wanted.width() && have.height() > 2 * wanted.height();
    // Without an application object no main loop hands a picture back.
    const bool background = decode == PictureDecode::InBackground && QCoreApplication::instance();
    if ((tooSmall || tooLarge) && background) {
        decodeInBackground(wanted);
    } else if (tooSmall || tooLarge) {
        QSize full;
        QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
        _cacheImage = store->getFlyWeight_resourceType_fittingSize(_resourceID, kQKResourceTypeMatter, wanted, &full);
        if (!_cacheImage.isNull())
            _pictureSize = full;
    } else if (background) {
        noPictureWanted();
    }
    if (_cacheImage.isNull())
        return QImage();

    // For the handled angles the stretch is done first by an area-averaging
    // scale, so that a large photo shrunk to its slot does not alias; the
    // rest of the transform then only moves whole pixels.
    QImage source = _cacheImage;
    if (wanted.isValid() && source.size() != wanted)
        source = _cacheImage.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (source.isNull())
        return QImage();

    QImage result(out, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return QImage();
    result.fill(Qt::transparent);
    {
        platform::YUpCanvas canvas(result);
        canvas.concat(pictureTransform(platform::Size{double(source.width()), double(source.height())},
                                       platform::Size{double(out.width()), double(out.height())},
                                       _resourceRotateDegree, _flipCount));
        canvas.drawImage(platform::Rect(0, 0, source.width(), source.height()), source);
    }
    if (!_removeRedEye) {
        _redEye.reset();
        return createEffect(result);
    }
    const PlacedKey key = placedKey(out);
    if (!_redEye || !(_redEye->key == key)) {
        const QImage corrected = QKRedEyeMover(result, shownOrientation()).outputImage();
        _redEye = RedEyeResult{key, corrected.cacheKey() != result.cacheKey() ? corrected : QImage()};
    }
    const QImage shown = _redEye->corrected.isNull() ? result : _redEye->corrected;
    return _imageEffect != 0 ? QKImageEffect(shown, _imageEffect).outImage() : shown;
}

platform::AffineTransform QKResourceLayout::rotateCGTranformWith_withDegree(const platform::Rect& rect,
                                                                           std::int64_t degree)
{
    Q_UNUSED(rect);
    return platform::AffineTransform::rotationDegrees(double(degree));
}

platform::AffineTransform QKResourceLayout::drawTransformFrom_to_ByType(const platform::Rect& from,
                                                                       const platform::Rect& to, std::int32_t type)
{
    const double sx = to.size.width / from.size.width;
    const double sy = to.size.height / from.size.height;
    if (type == 0)
        return platform::AffineTransform::scaling(sx, sy);
    if (type == 1) {
        const double s = std::min(sx, sy);
        return platform::AffineTransform::scaling(s, s);
    }
    return platform::AffineTransform::identity();
}

platform::AffineTransform QKResourceLayout::flipTransformWith_withFlipCount(const platform::Rect& rect,
                                                                           FlipCount flipCount)
{
    platform::AffineTransform t;
    if (isOdd(flipCount.hFlipCount)) {
        t.a = -1;
        t.tx = rect.size.width;
    }
    if (isOdd(flipCount.vFlipCount)) {
        t.d = -1;
        t.ty = rect.size.height;
    }
    return t;
}

platform::AffineTransform QKResourceLayout::rotateTranform_withDegree(const platform::Rect& rect, std::int64_t degree)
{
    const double cx = rect.origin.x + rect.size.width / 2;
    const double cy = rect.origin.y + rect.size.height / 2;
    return platform::AffineTransform::translation(-cx, -cy)
        .concat(rotateCGTranformWith_withDegree(rect, degree))
        .concat(platform::AffineTransform::translation(cx, cy));
}

platform::AffineTransform QKResourceLayout::pictureTransform(const platform::Size& picture,
                                                             const platform::Size& rect, double degree,
                                                             FlipCount flipCount)
{
    const double w = rect.width;
    const double h = rect.height;
    const platform::Rect area(0, 0, w, h);
    const platform::Rect pictureExtent(0, 0, picture.width, picture.height);
    const std::optional<std::int64_t> d = wholeDegrees(degree);

    platform::AffineTransform m;
    if (isQuarterTurn(d)) {
        m = drawTransformFrom_to_ByType(pictureExtent, platform::Rect(0, 0, h, w), 0)
                .concat(rotateCGTranformWith_withDegree(area, *d))
                .concat(*d == 90 ? platform::AffineTransform::translation(w, 0)
                                 : platform::AffineTransform::translation(0, h));
    } else if (isUprightOrHalfTurn(d)) {
        m = drawTransformFrom_to_ByType(pictureExtent, area, 0).concat(rotateCGTranformWith_withDegree(area, *d));
        if (*d != 0)
            m = m.concat(platform::AffineTransform::translation(w, h));
    }
    return m.concat(flipTransformWith_withFlipCount(area, flipCount));
}

std::shared_ptr<QKResourceLayout> QKResourceLayout::clone() const
{
    auto copy = std::make_shared<QKResourceLayout>();
    copyResourceLayoutFieldsTo(*copy);
    return copy;
}

void QKResourceLayout::copyResourceLayoutFieldsTo(QKResourceLayout& copy) const
{
    copy._resourceID = _resourceID;
    copy._resourcePosition = _resourcePosition;
    copy._resourceRotateDegree = _resourceRotateDegree;
    copy._resourceScale = _resourceScale;
    copy._borderShadowColor = _borderShadowColor;
    copy._borderShadowBlurRadius = _borderShadowBlurRadius;
    copy._borderShadowOffset = _borderShadowOffset;
    copy._borderShadowTransparentValue = _borderShadowTransparentValue;
    copy._flipCount = _flipCount;
    copy._imageEffect = _imageEffect;
    copy._removeRedEye = _removeRedEye;
}

std::int64_t QKResourceLayout::resourceflipCount() const
{
    return wrappingAdd(_flipCount.vFlipCount, _flipCount.hFlipCount);
}

void QKResourceLayout::setResourceFlipCount(std::int32_t code)
{
    if (code == 0)
        _flipCount.vFlipCount = wrappingAdd(_flipCount.vFlipCount, 1);
    else if (code == 1)
        _flipCount.hFlipCount = wrappingAdd(_flipCount.hFlipCount, 1);
}

void QKResourceLayout::flipCountCopy(FlipCount flipCount)
{
    _flipCount = flipCount;
}
