/*
 * Keeps a collage template: its identity, canvas and one ordered list of elements, in which photo
 * slots, texts and calendars stand side by side. Elements are addressed by their index in that
 * list, and each operation finds out by a cast which class it has met. The rest of the code copies
 * a template, gives its thumbnail, writes it to and reads it from a keyed archive, and reports
 * pictures that can no longer be read. registerArchiveClass must run before templates are read
 * from archives or made through the catalogue.
 */
#include "model/QKTemplate.h"

#include <cmath>
#include <limits>

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKMatter.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKSystemText.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "platform/Log.h"

namespace {

// These strings are part of the stored format, odd spellings included. If one is changed,
// templates already saved lose that field when read, because nothing is found under the new key.
const QString kCategoryKey = QStringLiteral("QKTemplateCategory");
const QString kThumbnailKey = QStringLiteral("QKTemplateThumbnailID");
const QString kBackgroundKey = QStringLiteral("QKTemplateBackgroundID");
const QString kExpandTypeKey = QStringLiteral("QKTemplateExpandType");
const QString kCanvasSizeKey = QStringLiteral("QKTemplateCanvasSize");
const QString kCanvasColorKey = QStringLiteral("QKTemplateCanvasColor");
const QString kTransparentKey = QStringLiteral("QKTemplateCanvasTranparent");
const QString kBorderListKey = QStringLiteral("QKTemplateBorderList");
const QString kClipArtListKey = QStringLiteral("TSYTemplateClipArtList");
const QString kTextListKey = QStringLiteral("QKTemplateTextList");
// Holds the integer _category, whereas kCategoryKey holds the string _templateCategory. The two
// keys look alike but must not be exchanged.
const QString kKindKey = QStringLiteral("QKtemplateCategory_key");
const QString kFillColorKey = QStringLiteral("QKTemplateCanvasFillColor");

// With a size of 3, indexes 0 to 2 pass, while -1 and 3 fail. The sign is tested before the cast
// to unsigned.
bool inRange(qint64 index, size_t size)
{
    return index >= 0 && static_cast<quint64>(index) < size;
}

QString decodeString(platform::KeyedUnarchiver& coder, const QString& key)
{
    return coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), key).toString();
}

// The elements of a decoded list; anything that is not an element is dropped.
QKTemplate::ElementList elementsOf(const platform::ArchiveValue& list)
{
    QKTemplate::ElementList out;
    for (const platform::ArchiveValue& v : list.toArray())
        if (auto element = std::dynamic_pointer_cast<QKTemplateElement>(v.toObject()))
            out.push_back(std::move(element));
    return out;
}

// Null elements and those that cannot be archived are left out, so the stored list can be shorter
// than the one in memory, and the elements after a gap come back with lower indexes.
platform::ArchiveValue archiveElements(const QKTemplate::ElementList& elements)
{
    platform::ArchiveArray items;
    items.reserve(qsizetype(elements.size()));
    for (const auto& element : elements)
        if (auto codable = std::dynamic_pointer_cast<platform::Codable>(element))
            items.append(platform::ArchiveValue(codable));
    return platform::ArchiveValue::array(items, true);
}

// Like the two casts after it, this turns null into null, so the result of a lookup outside the
// list can be passed in unchecked.
std::shared_ptr<QKCalendar> asCalendar(const QKTemplate::Element& e)
{
    return std::dynamic_pointer_cast<QKCalendar>(e);
}

std::shared_ptr<TSYBorderLayout> asSlot(const QKTemplate::Element& e)
{
    return std::dynamic_pointer_cast<TSYBorderLayout>(e);
}

std::shared_ptr<QKText> asText(const QKTemplate::Element& e)
{
    return std::dynamic_pointer_cast<QKText>(e);
}

} // namespace

QKTemplate::QKTemplate() = default;
QKTemplate::~QKTemplate() = default;

// Only a null identify is refused; an empty string that is not null passes. Name and category are
// taken as they come.
std::shared_ptr<QKTemplate> QKTemplate::initWithID_withName_withCategory(const QString& identify, const QString& name,
                                                                         const QString& category)
{
    if (identify.isNull()) {
        platform::logMessage(platform::lcModel(), QStringLiteral("template Identify is nil"));
        return nullptr;
    }
    auto templ = std::make_shared<QKTemplate>();
    templ->_resourceIdentify = identify;
    templ->_resourceName = name;
    templ->_templateCategory = category;
    return templ;
}

// The elements are cloned one by one, so editing the copy's list does not touch the original's.
// Null elements and those whose clone fails are skipped, which can shift the indexes after them. A
// template with a null identify cannot be cloned, since the copy is made by the same factory that
// refuses one.
std::shared_ptr<QKTemplate> QKTemplate::clone() const
{
    auto copy = initWithID_withName_withCategory(_resourceIdentify, _resourceName, _templateCategory);
    if (!copy)
        return nullptr;
    copy->_backgroundID = _backgroundID;
    copy->_canvasFillColor = _canvasFillColor;
    copy->_canvasSize = _canvasSize;
    copy->_thumbnailID = _thumbnailID;
    copy->_expandType = _expandType;
    copy->m_changeCanvasSize = m_changeCanvasSize;
    copy->m_canvasChangeOpt = m_canvasChangeOpt;
    copy->_category = _category;
    for (const auto& element : _borderList)
        if (element)
            if (auto c = element->cloneElement())
                copy->_borderList.push_back(std::move(c));
    copy->_fillColor = _fillColor;
    return copy;
}

bool QKTemplate::addBorderToTemplateWithID_withPos(const QString& frameIdentify, const platform::Rect& pos)
{
    auto slot = TSYBorderLayout::initWithBorder_position(frameIdentify, pos);
    if (!slot) {
        platform::logMessage(platform::lcModel(), QStringLiteral("create borderLayout fail!"));
        return false;
    }
    _borderList.push_back(std::move(slot));
    return true;
}

// Stores a clone, so later changes to the caller's element do not reach the template. The text and
// calendar additions that follow keep the caller's own object instead.
bool QKTemplate::addBorderToTemplateWithBorderLayout(const Element& element)
{
    Element copy = element ? element->cloneElement() : nullptr;
    if (!copy) {
        platform::logMessage(platform::lcModel(), QStringLiteral("add Border Fail"));
        return false;
    }
    _borderList.push_back(std::move(copy));
    return true;
}

// The object stays shared with the caller, so a change made on either side shows on the other.
// Only null is refused; the class of the element is not checked.
bool QKTemplate::addTextToTemplateLickBorder(const Element& text)
{
    if (!text)
        return false;
    _borderList.push_back(text);
    return true;
}

bool QKTemplate::addCalendarToTemplateLickBorder(const Element& calendar)
{
    if (!calendar)
        return false;
    _borderList.push_back(calendar);
    return true;
}

// An index equal to the size is allowed and appends: with 3 elements, 0 to 3 are accepted, though
// inRange would refuse 3. Anything else outside the list is ignored without a message.
void QKTemplate::insertBorderAtIndex_withObject(qint64 index, const Element& element)
{
    if (!element || index < 0 || static_cast<quint64>(index) > _borderList.size())
        return;
    _borderList.insert(_borderList.begin() + index, element);
}

// The elements behind the deleted one move down by one, so indexes held elsewhere are stale
// afterwards.
bool QKTemplate::deleteBorderAtIndex(qint64 index)
{
    if (!inRange(index, _borderList.size()))
        return false;
    _borderList.erase(_borderList.begin() + index);
    return true;
}

// The class tests and the setters by index all go through this lookup. Its null for an index
// outside the list is what lets them skip a range check of their own.
QKTemplate::Element QKTemplate::getBorderLayoutAtIndex(qint64 index) const
{
    return inRange(index, _borderList.size()) ? _borderList[size_t(index)] : nullptr;
}

bool QKTemplate::isBorderClass(qint64 index) const
{
    return asSlot(getBorderLayoutAtIndex(index)) != nullptr;
}

bool QKTemplate::isTextClass(qint64 index) const
{
    return asText(getBorderLayoutAtIndex(index)) != nullptr;
}

bool QKTemplate::isCalendarClass(qint64 index) const
{
    return asCalendar(getBorderLayoutAtIndex(index)) != nullptr;
}

bool QKTemplate::isTextClassISEditing(qint64 index) const
{
    const auto text = asText(getBorderLayoutAtIndex(index));
    return text && text->bEditingText();
}

// Where elements overlap, the one with the lowest index is returned; -1 means that no element
// contains the point.
qint64 QKTemplate::indexOfDownPt(const platform::Point& point) const
{
    for (size_t i = 0; i < _borderList.size(); ++i)
        if (_borderList[i] && platform::rectContainsPoint(_borderList[i]->resourcePos(), point))
            return qint64(i);
    return -1;
}

// The indexes come in ascending order. A caller deleting by them must start from the last, as each
// deletion shifts those behind it.
QList<qint64> QKTemplate::borderIndexsInRect(const platform::Rect& rect) const
{
    QList<qint64> out;
    for (size_t i = 0; i < _borderList.size(); ++i)
        if (_borderList[i] && platform::rectsIntersect(_borderList[i]->resourcePos(), rect))
            out.append(qint64(i));
    return out;
}

// Width, colour and corners apply to photo slots only. A text, a calendar or a bad index is passed
// over silently, so applyBorderInfoToAll can run over the whole list without testing classes.
void QKTemplate::setBordersWidth_withBorderIndex(qint64 width, qint64 index)
{
    if (auto slot = asSlot(getBorderLayoutAtIndex(index)))
        slot->setBorderWidth(width);
}

void QKTemplate::setBordersColor_withBorderIndex(const platform::Color& color, qint64 index)
{
    if (auto slot = asSlot(getBorderLayoutAtIndex(index)))
        slot->setBorderColor(color);
}

void QKTemplate::setBordersCorners_withBorderIndex(double radius, qint64 index)
{
    if (auto slot = asSlot(getBorderLayoutAtIndex(index)))
        slot->setCornersRadius(radius);
}

void QKTemplate::applyBorderInfoToAll_withBorderWidth_withCorners(const platform::Color& color, qint64 width,
                                                                  double radius)
{
    for (qint64 i = 0; i < borderCount(); ++i) {
        setBordersColor_withBorderIndex(color, i);
        setBordersWidth_withBorderIndex(width, i);
        setBordersCorners_withBorderIndex(radius, i);
    }
}

// Unlike the border setters, the three shadow setters also reach texts and calendars. Each class
// names its setter differently, so the element is looked up once and then tried as one class after
// another. A new element class needs a branch in all three.
void QKTemplate::setBordersShadowColor_withBorderIndex(const platform::Color& color, qint64 index)
{
    const Element e = getBorderLayoutAtIndex(index);
    if (auto slot = asSlot(e))
        slot->setBorderShadowColor(color);
    else if (auto text = asText(e))
        text->setTextShadowColor(color);
    else if (auto calendar = asCalendar(e))
        calendar->setCalendarShadowColor(color);
}

void QKTemplate::setBordersShadowBlurRadius_withBorderIndex(qint64 blur, qint64 index)
{
    const Element e = getBorderLayoutAtIndex(index);
    if (auto slot = asSlot(e))
        slot->setBorderShaowBlurRadius(blur);
    else if (auto text = asText(e))
        text->setTextShaowBlurRadius(blur);
    else if (auto calendar = asCalendar(e))
        calendar->setCalendarShaowBlurRadius(blur);
}

void QKTemplate::setBordersShadowOffset_withBorderIndex(const platform::Size& offset, qint64 index)
{
    const Element e = getBorderLayoutAtIndex(index);
    if (auto slot = asSlot(e))
        slot->setBorderShadowOffset(offset);
    else if (auto text = asText(e))
        text->setTextShadowOffset(offset);
    else if (auto calendar = asCalendar(e))
        calendar->setCalendarShadowOffset(offset);
}

void QKTemplate::applyShadowToAllBorder_withOffset_withBlur(const platform::Color& color, const platform::Size& offset,
                                                            double blur)
{
    // Truncated toward zero; a value beyond the integer range saturates
    // instead of being undefined.
    qint64 whole = 0;
    // NaN and the infinities fail this test and leave the blur at 0 rather than at a limit.
    // Otherwise 3.7 becomes 3 and -3.7 becomes -3. The bounds lie just inside the 64-bit range, so
    // the cast is reached only by values that fit.
    if (std::isfinite(blur))
        whole = blur >= 9.2e18 ? std::numeric_limits<qint64>::max()
              : blur <= -9.2e18 ? std::numeric_limits<qint64>::min()
                                : qint64(blur);
    for (qint64 i = 0; i < borderCount(); ++i) {
        setBordersShadowColor_withBorderIndex(color, i);
        setBordersShadowBlurRadius_withBorderIndex(whole, i);
        setBordersShadowOffset_withBorderIndex(offset, i);
    }
}

// A size of 0 by 0 stands for no size given and so is never a change. Only both sides being zero
// counts: against a canvas of 800 by 600, 0 by 600 is a change.
bool QKTemplate::canvasSizeIsChanged(const platform::Size& size) const
{
    const bool zero = size.width == 0 && size.height == 0;
    return !zero && !(size == _canvasSize);
}

// Judges the size held in m_changeCanvasSize. initWithCoder sets that to the canvas size, so a
// template just read reports no change.
bool QKTemplate::isChangedCanvasSize() const
{
    return canvasSizeIsChanged(m_changeCanvasSize);
}

// The last supported category is left out on purpose of the loop bound: with four categories only
// the first three are compared. The order of supportTemplateCategory therefore matters, and an
// empty list gives false.
bool QKTemplate::isSimpleTemplate() const
{
    const QStringList classes = QKResourceMgr::supportTemplateCategory();
    for (qsizetype i = 0; i + 1 < classes.size(); ++i)
        if (classes[i] == _templateCategory)
            return true;
    return false;
}

// Tries the cached image, then the stored thumbnail, and only then draws the template. It is const
// to callers, yet it changes the cache and its flag.
QImage QKTemplate::imageRepresentation() const
{
    // The flag asks for a fresh image, so the old one has to go before the cache is consulted
    // below.
    if (m_clearCacheThumbnailImage && !_cacheThumbnailImage.isNull()) {
        _cacheThumbnailImage = QImage();
        m_clearCacheThumbnailImage = false;
    }
    if (!_cacheThumbnailImage.isNull())
        return _cacheThumbnailImage;
    QImage thumbnail =
        QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(_thumbnailID, kQKResourceTypeTemplateThumbnail);
    // Drawing is not a const operation, hence the cast. It is reached only when the store gives no
    // thumbnail.
    if (thumbnail.isNull())
        thumbnail = const_cast<QKTemplate*>(this)->templateImage();
    // If drawing gave nothing either, the cache stays null and the next call tries again.
    _cacheThumbnailImage = thumbnail;
    return _cacheThumbnailImage;
}

// Archive.

void QKTemplate::registerArchiveClass()
{
    // The element classes are registered along with the template because its border list may hold
    // any of them, and reading the list needs their decoders.
    static const bool registered = [] {
        QKResource::registerArchiveClass();
        TSYBorderLayout::registerArchiveClass();
        QKText::registerArchiveClass();
        QKSystemText::registerArchiveClass();
        QKCalendar::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKTemplate"), {QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        // Gives the catalogue its way of making templates. The catalogue holds them as QKResource,
        // hence the cast to the base.
        QKResourceMgr::setTemplateMaker([](const QString& identify, const QString& name, const QString& category) {
            return std::static_pointer_cast<QKResource>(initWithID_withName_withCategory(identify, name, category));
        });
        return true;
    }();
    Q_UNUSED(registered);
}

QString QKTemplate::archiveClassName() const
{
    return QStringLiteral("QKTemplate");
}

QStringList QKTemplate::archiveClassChain() const
{
    return {QStringLiteral("QKTemplate"), QStringLiteral("QKResource"), QStringLiteral("NSObject")};
}

// Keys and value types must match those initWithCoder reads. The fill colour in use is kept under
// its own key, apart from the canvas colour.
void QKTemplate::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeResourceFields(coder);
    coder.encodeObject_forKey(platform::ArchiveValue(_templateCategory), kCategoryKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_thumbnailID), kThumbnailKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_backgroundID), kBackgroundKey);
    coder.encodeInt32_forKey(_expandType, kExpandTypeKey);
    coder.encodeSize_forKey(platform::toQSizeF(_canvasSize), kCanvasSizeKey);
    // The canvas itself is always stored transparent.
    coder.encodeObject_forKey(platform::ArchiveValue::color(platform::Color::deviceRGB(0, 0, 0, 0)), kCanvasColorKey);
    coder.encodeDouble_forKey(_canvasTransparent, kTransparentKey);
    coder.encodeObject_forKey(archiveElements(_borderList), kBorderListKey);
    platform::ArchiveArray clipArts;
    for (const QString& identify : _clipArtList)
        clipArts.append(platform::ArchiveValue(identify));
    coder.encodeObject_forKey(platform::ArchiveValue::array(clipArts, true), kClipArtListKey);
    coder.encodeObject_forKey(archiveElements(_textList), kTextListKey);
    coder.encodeInt32_forKey(_category, kKindKey);
    // No key is written when there is no fill, and reading then leaves _fillColor absent, so
    // having no fill survives a save and a load.
    if (_fillColor)
        coder.encodeObject_forKey(platform::ArchiveValue::color(*_fillColor), kFillColorKey);
}

// Builds the template directly rather than through the factory, so the refusal of a null identify
// there does not apply here. Null is returned when the base fields or the coder fail.
std::shared_ptr<QKTemplate> QKTemplate::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto templ = std::make_shared<QKTemplate>();
    if (!templ->decodeResourceFields(coder))
        return nullptr;
    // Missing keys leave their fields absent or zero, not at the defaults of a
    // new template.
    templ->_templateCategory = decodeString(coder, kCategoryKey);
    templ->_thumbnailID = decodeString(coder, kThumbnailKey);
    templ->_backgroundID = decodeString(coder, kBackgroundKey);
    templ->_expandType = coder.decodeInt32ForKey(kExpandTypeKey);
    templ->_canvasSize = platform::fromQSizeF(coder.decodeSizeForKey(kCanvasSizeKey));
    templ->_canvasFillColor =
        coder.decodeObjectOfClass_forKey(QStringLiteral("NSColor"), kCanvasColorKey).toColor();
    // A missing or null colour is set to transparent explicitly, so the result does not hang on
    // what toColor gives for an absent value.
    if (!coder.containsValueForKey(kCanvasColorKey) || coder.isNullForKey(kCanvasColorKey))
        templ->_canvasFillColor = platform::Color::deviceRGB(0, 0, 0, 0);
    templ->_canvasTransparent = coder.decodeDoubleForKey(kTransparentKey);

    // The classes the decoder may accept under the border key: the array holding the list as well
    // as its elements. A new kind of element has to be added here, or it will not be among those
    // allowed.
    const QStringList elementClasses{QStringLiteral("NSArray"), QStringLiteral("NSMutableArray"),
                                     QStringLiteral("TSYBorderLayout"), QStringLiteral("QKText"),
                                     QStringLiteral("QKCalendar")};
    templ->_borderList = elementsOf(coder.decodeObjectOfClasses_forKey(elementClasses, kBorderListKey));
    templ->_clipArtList =
        coder.decodeObjectOfClasses_forKey({QStringLiteral("NSArray"), QStringLiteral("NSString")}, kClipArtListKey)
            .toStringList();
    templ->_textList = elementsOf(
        coder.decodeObjectOfClasses_forKey({QStringLiteral("NSArray"), QStringLiteral("QKText")}, kTextListKey));
    // Starts without a pending resize, since the size to change to equals the canvas size.
    templ->m_changeCanvasSize = templ->_canvasSize;
    templ->m_canvasChangeOpt = kChangeFit;
    templ->_category = coder.decodeInt32ForKey(kKindKey);
    // The type is tested first because _fillColor is optional: converting an absent value would
    // set a colour where there should be none.
    const platform::ArchiveValue fill = coder.decodeObjectOfClass_forKey(QStringLiteral("NSColor"), kFillColorKey);
    if (fill.type() == platform::ArchiveValue::Type::Color)
        templ->_fillColor = fill.toColor();
    // Asked once after the reads, so a failure discards the whole template instead of returning
    // one with gaps.
    if (coder.failed())
        return nullptr;
    return templ;
}

// Gathers the pictures the template shows and the photos placed in its slots, keeps those that the
// catalogue lists but the store cannot measure, and returns them as phrases for a message. An
// empty list means that none was found missing.
QStringList QKTemplate::unreadablePictures() const
{
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    const QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    // A picture the library lists was there when it was added; one it does
    // not list may never have had a picture, and is drawn as before. The
    // header alone tells whether a picture is there and is one.
    const auto missing = [store, catalogue](const QString& identify, std::int32_t type) {
        if (!catalogue->listsIdentify(type, identify))
            return false;
        const QSize size = store->pictureSize(identify, type);
        // Covers both forms of no picture: a size of -1 by -1 is not valid, while 0 by 0 is valid
        // but empty.
        return !size.isValid() || size.isEmpty();
    };
    QList<std::pair<QString, std::int32_t>> unreadable;
    // A frame's mask is listed by no list, so never missing here.
    for (const auto& picture : picturesShown())
        if (missing(picture.first, picture.second))
            unreadable.append(picture);
    for (const Element& element : _borderList) {
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
        // Null for a text, a calendar and a slot without a photo, all of which are passed over.
        const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
        if (photo && missing(photo->resourceID(), kQKResourceTypeMatter))
            unreadable.append({photo->resourceID(), kQKResourceTypeMatter});
    }
    // A photo used in two slots is in the list twice by now; describePictures reduces it to one
    // phrase.
    return describePictures(unreadable);
}

// Phrases keep the order in which their pictures first appear. Duplicates are found by comparing
// the finished text, so two different photos with the same name give a single phrase.
QStringList QKTemplate::describePictures(const QList<std::pair<QString, std::int32_t>>& pictures)
{
    const QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QStringList described;
    for (const auto& [identify, type] : pictures) {
        QString description;
        if (type == kQKResourceTypeMatter) {
            const auto matter = catalogue->getMatterWithIdentify(identify);
            // A photo is called by its resource name when the catalogue knows it, and by its
            // identify otherwise.
            description = QStringLiteral("the photo \"%1\"").arg(matter ? matter->resourceName() : identify);
        } else {
            // Frame is the fallback, so any type not tested here is described as one. A new
            // picture type needs its own case.
            const QString kind = type == kQKResourceTypePattern      ? QStringLiteral("pattern")
                                 : type == kQKResourceTypeBackground ? QStringLiteral("background")
                                 : type == kQKResourceTypeClipArt    ? QStringLiteral("clip art")
                                                                     : QStringLiteral("frame");
            // Both values go into one arg call, which fills the places in a single pass, so a %1
            // or %2 inside an identify stays as it is.
            description = QStringLiteral("the %1 \"%2\"").arg(kind, identify);
        }
        if (!described.contains(description))
            described.append(description);
    }
    return described;
}
