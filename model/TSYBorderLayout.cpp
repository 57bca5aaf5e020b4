/*
 * Keeps the state of a photo slot: how it is created, archived, copied and fitted with its photo.
 * A slot comes from initWithBorder_position() or, through the archive registry, from
 * initWithCoder(); copying starts from the former and then overwrites its defaults. Replacing the
 * photo goes through setResourceLayuot(), which also empties the fill caches. When the frame is
 * scaled, the new frame is stored first and calculateResourcePos() then refits the photo to it.
 */
#include "model/TSYBorderLayout.h"

#include <cmath>

namespace {

const QString kIdentifyKey = QStringLiteral("QKBorderLayoutIdentify");
const QString kCategoryKey = QStringLiteral("QKBorderLayoutCategory");
const QString kBorderColorKey = QStringLiteral("QKBorderLayoutBorderColor");
const QString kBorderWidthKey = QStringLiteral("QKBorderLayoutBorderWidth");
const QString kCornersRadiusKey = QStringLiteral("QKBorderLayoutCornersRadius");
const QString kResourceLayoutKey = QStringLiteral("QKBorderLayoutResourceLayout");
const QString kBorderDrawTypeKey = QStringLiteral("QKBorderLayoutBorderDrawType");

const QString kClassName = QStringLiteral("TSYBorderLayout");
const QString kBaseClassName = QStringLiteral("QKResourceLayout");

} // namespace

TSYBorderLayout::TSYBorderLayout() = default;
TSYBorderLayout::~TSYBorderLayout() = default;

std::shared_ptr<TSYBorderLayout> TSYBorderLayout::initWithBorder_position(const QString& identify,
                                                                          const platform::Rect& frame)
{
    if (identify.isEmpty())
        return nullptr;
    auto slot = std::make_shared<TSYBorderLayout>();
    slot->_borderLayoutID = identify;
    slot->_resourcePosition = frame;
    // Set explicitly because the members start at 0, which would mean photo mode and a plain
    // colour border.
    slot->_borderDrawType = kFrameMode;
    slot->_borderCategory = kArtFrame;
    slot->_borderColor = platform::Color::white(1);
    slot->_borderShadowColor = platform::Color::white(0, 0);
    return slot;
}

void TSYBorderLayout::registerArchiveClass()
{
    static const bool registered = [] {
        QKResourceLayout::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            kClassName, {kBaseClassName}, [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> {
                auto slot = initWithCoder(coder);
                // initWithCoder() can return null without the coder having failed, when the
                // inherited fields are refused. The error is raised here so that the null does not
                // pass unnoticed, and an earlier error is kept.
                if (!slot && !coder.failed())
                    coder.failWithError(QStringLiteral("TSYBorderLayout: unreadable slot"));
                return slot;
            });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<TSYBorderLayout> TSYBorderLayout::initWithCoder(platform::KeyedUnarchiver& coder)
{
    registerArchiveClass();
    auto slot = std::make_shared<TSYBorderLayout>();
    if (!slot->decodeResourceLayoutFields(coder))
        return nullptr;
    slot->_borderLayoutID = coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), kIdentifyKey).toString();
    slot->_borderCategory = coder.decodeInt32ForKey(kCategoryKey);
    const platform::ArchiveValue colour = coder.decodeObjectOfClass_forKey(QStringLiteral("NSColor"), kBorderColorKey);
    // encodeWithCoder() writes a null value for an absent colour, and it comes back as absent.
    if (!colour.isNull())
        slot->_borderColor = colour.toColor();
    slot->_borderWidth = coder.decodeInt64ForKey(kBorderWidthKey);
    slot->_cornersRadius = coder.decodeDoubleForKey(kCornersRadiusKey);
    slot->_resourceLayout = coder.decodeObjectOfClass_forKey<QKResourceLayout>(kBaseClassName, kResourceLayoutKey);
    slot->_borderDrawType = coder.decodeInt32ForKey(kBorderDrawTypeKey);
    if (coder.failed())
        return nullptr;
    return slot;
}

QString TSYBorderLayout::archiveClassName() const
{
    return kClassName;
}

QStringList TSYBorderLayout::archiveClassChain() const
{
    return {kClassName, kBaseClassName, QStringLiteral("NSObject")};
}

// The caches and the changed and deleted flags are not written here, so a decoded slot starts with
// them empty and false.
void TSYBorderLayout::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeResourceLayoutFields(coder);
    coder.encodeObject_forKey(platform::ArchiveValue(_borderLayoutID), kIdentifyKey);
    coder.encodeInt32_forKey(_borderCategory, kCategoryKey);
    coder.encodeObject_forKey(_borderColor ? platform::ArchiveValue(*_borderColor) : platform::ArchiveValue(),
                              kBorderColorKey);
    coder.encodeInt64_forKey(_borderWidth, kBorderWidthKey);
    coder.encodeDouble_forKey(_cornersRadius, kCornersRadiusKey);
    coder.encodeObject_forKey(_resourceLayout ? platform::ArchiveValue(_resourceLayout) : platform::ArchiveValue(),
                              kResourceLayoutKey);
    coder.encodeInt32_forKey(_borderDrawType, kBorderDrawTypeKey);
}

bool TSYBorderLayout::hasBorderShadow() const
{
    return _borderShadowOffset.width != 0 || _borderShadowOffset.height != 0 || _borderShadowBlurRadius != 0;
}

std::shared_ptr<TSYBorderLayout> TSYBorderLayout::cloneBorderLayout() const
{
    // A field added to the class must be copied below too, or the clone silently keeps its
    // default.
    auto copy = initWithBorder_position(_borderLayoutID, _resourcePosition);
    if (!copy)
        return nullptr;
    copy->_resourceRotateDegree = _resourceRotateDegree;
    copy->_borderDrawType = _borderDrawType;
    copy->_borderCategory = _borderCategory;
    copy->_borderColor = _borderColor;
    copy->_borderWidth = _borderWidth;
    copy->_cornersRadius = _cornersRadius;
    copy->_borderShadowColor = _borderShadowColor;
    copy->_borderShadowBlurRadius = _borderShadowBlurRadius;
    copy->_borderShadowOffset = _borderShadowOffset;
    copy->_borderShadowTransparentValue = _borderShadowTransparentValue;
    copy->setResourceLayuot(_resourceLayout);
    return copy;
}

std::shared_ptr<QKResourceLayout> TSYBorderLayout::clone() const
{
    return cloneBorderLayout();
}

std::shared_ptr<QKTemplateElement> TSYBorderLayout::cloneElement() const
{
    return cloneBorderLayout();
}

void TSYBorderLayout::setResourceLayuot(const std::shared_ptr<QKResourceLayout>& layout)
{
    // The clone is made before the old photo is released, so a slot may be given its own photo.
    _resourceLayout = layout ? layout->clone() : nullptr;
    // Whatever was cached showed the previous photo (or the empty pattern).
    _cacheFillPic = {};
    // The two fill caches are separate, so clearing one alone would leave the old photo in the
    // other.
    _ciimageFillPic = {};
}

platform::Rect TSYBorderLayout::drawMatterFromRect() const
{
    if (!_resourceLayout)
        return _resourcePosition;
    const platform::Rect photo = _resourceLayout->resourcePos();
    // Both origins are in template coordinates and the angles are left out: a slot at (100, 50)
    // with its photo at (80, 20) gives the origin (20, 30).
    return {_resourcePosition.origin.x - photo.origin.x, _resourcePosition.origin.y - photo.origin.y,
            _resourcePosition.size.width, _resourcePosition.size.height};
}

void TSYBorderLayout::removeMatterFromBorder()
{
    setResourceLayuot(nullptr);
}

void TSYBorderLayout::modifyBorderPosByWScaling_andHScaling(double sx, double sy)
{
    // This refers to the member being assigned; the new rectangle is built whole from the old
    // values before it is stored.
    const platform::Rect& f = _resourcePosition;
    _resourcePosition = {f.origin.x * sx, f.origin.y * sy, f.size.width * sx, f.size.height * sy};
    if (_resourceLayout)
        _resourceLayout->setResourcePos(calculateResourcePos(_resourcePosition));
}

platform::Rect TSYBorderLayout::calculateResourcePos(const platform::Rect& frame) const
{
    if (!_resourceLayout)
        return platform::rectZero();
    const QSize picture = _resourceLayout->pictureSize();
    // With no picture there is no aspect to keep: the photo takes the frame.
    if (!picture.isValid() || picture.isEmpty())
        return frame;
    const double degree = _resourceLayout->resourceRotateDegree();
    // A quarter turn exchanges the sides: a 400 x 200 picture at 90 degrees is fitted as 200 x
    // 400.
    const bool upright = degree == 0 || std::abs(degree) == 180;
    const double a = upright ? picture.width() : picture.height();
    const double b = upright ? picture.height() : picture.width();
    const double frameW = frame.size.width, frameH = frame.size.height;
    double width = frameW, height = frameH;
    // The larger of the two ratios scales the photo, so it covers the frame and overhangs on one
    // axis. An upright 400 x 200 picture in a 200 x 200 frame has ratios 0.5 and 1, so it becomes
    // 400 wide and 200 high. Equal ratios leave the frame's own size.
    if (frameW / a > frameH / b)
        height = b * frameW / a;
    else if (frameW / a < frameH / b)
        width = a * frameH / b;
    // Half the excess goes to each side: in that example x moves left by 400 / 2 - 200 / 2 = 100
    // and y stays.
    return {frame.origin.x - (width / 2 - frameW / 2), frame.origin.y - (height / 2 - frameH / 2), width, height};
}

bool TSYBorderLayout::isClipArt() const
{
    // The identify alone decides, case-sensitively; the category is not looked at.
    return _borderLayoutID.contains(QStringLiteral("clipArt_"));
}
