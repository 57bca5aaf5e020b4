/*
 * Places new elements on the collage: photos, clip art, frames and texts dropped at a view point,
 * and slots, texts and calendars added on request. View points go through the inverse of the view
 * transform, since elements live in template coordinates. The shared path is to add the element to
 * the template, take the last index as _selBorderIndex, give it a scene with addTextureAt and then
 * call selectAddedElement, which relies on that index. Photos differ: they fill existing slots
 * where they can and otherwise get new ones.
 */
#include "canvas/AppDelegate.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

#include "canvas/QKCanvasAppSideInterface.h"
#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKScrollViewInterface.h"
#include "canvas/QKSelectionPanelsInterface.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKMatter.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/QKTextDelegate.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

// Resource types of the pictures dropped here.
constexpr std::int32_t kFrameType = 3;
constexpr std::int32_t kClipArtType = 6;

// The frame identify of a plain slot with a colour border.
const QString kPlainSlotFrame = QStringLiteral("Frame_1");

// New slots for photos dropped outside every slot step this far apart.
constexpr double kNewSlotStep = 20;

// A text's delegate is a plain pointer; this forwards to the controller that
// owns it.
class TextDelegate : public QKTextDelegate {
public:
    explicit TextDelegate(AppDelegate* controller) : m_controller(controller) {}
    void textViewFrameChange_rectInView(QKText* text, const platform::Rect& rectInView) override
    {
        m_controller->textViewFrameChange_rectInView(text, rectInView);
    }

private:
    // Not owned. The controller passes itself in and keeps this delegate in _textDelegate, so the
    // pointer is good as long as the controller lives.
    AppDelegate* m_controller;
};

// [identify string, platform::Point] as the canvas view sends it; false for
// anything else.
bool identifyAndPoint(const QVariantList& payload, QString* identify, Point* point)
{
    if (payload.size() < 2 || payload[0].typeId() != QMetaType::QString ||
        !payload[1].canConvert<platform::Point>())
        return false;
    *identify = payload[0].toString();
    *point = payload[1].value<platform::Point>();
    // An empty name fails too, but by then both outputs are already written; use them only after
    // true.
    return !identify->isEmpty();
}

Size imageSize(const QImage& image)
{
    return Size{double(image.width()), double(image.height())};
}

Point mapPoint(const platform::AffineTransform& transform, const Point& point)
{
    // A zero-size rectangle has its corners in one place, so its origin is the mapped point even
    // if the transform turns or flips.
    return AppDelegate::transform_withRect(transform, Rect(point, Size{})).origin;
}

// View coordinates map back into the document only through an invertible
// view transform; a view without size has none.
std::optional<platform::AffineTransform> viewToTemplate(const platform::AffineTransform& toView)
{
    if (!toView.isInvertible())
        return std::nullopt;
    return toView.inverted();
}

} // namespace

// ---- Photo drop -------------------------------------------------------------

bool AppDelegate::containSubstring_withString(const QString& substring, const QString& string)
{
    // A null string counts as a match. In checkNullBorderByBorderIndex this makes an index without
    // an element, or an element with a null ID, look like clip art, so it is never a target for
    // photos.
    return string.isNull() || string.contains(substring);
}

// Lists the slots a photo drop may fill, in filling order. Say slots 0 and 2 hold photos and 1 and
// 3 are empty: a hit on 2 gives 2, 1, 3 and no hit gives 1, 3. With all four filled, no hit gives
// 0, 1, 2, 3. Clip art is left out throughout.
QList<qint64> AppDelegate::checkNullBorderByBorderIndex(qint64 index) const
{
    QList<qint64> targets;
    if (!_collageInstance)
        return targets;
    const auto clipArtAt = [this](qint64 i) {
        const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(i);
        return containSubstring_withString(QStringLiteral("clipArt_"), element ? element->borderID() : QString());
    };
    const auto emptyAt = [this](qint64 i) {
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(i));
        return slot && !slot->resourceLayout();
    };
    const qint64 count = _collageInstance->borderCountOfTemplate();

    // The slot that was hit comes first even when it already holds a photo, which the drop then
    // replaces; the photos after it go to empty slots only.
    if (index != -1 && !clipArtAt(index) && _collageInstance->bBorderClassInBorderList(index)) {
        targets.append(index);
        for (qint64 i = 0; i < count; ++i) {
            if (i != index && _collageInstance->bBorderClassInBorderList(i) && emptyAt(i) && !clipArtAt(i))
                targets.append(i);
        }
        return targets;
    }
    for (qint64 i = 0; i < count; ++i) {
        if (_collageInstance->bBorderClassInBorderList(i) && emptyAt(i) && !clipArtAt(i))
            targets.append(i);
    }
    // Filled slots are offered only when no slot is empty.
    if (!targets.isEmpty())
        return targets;
    for (qint64 i = 0; i < count; ++i) {
        if (_collageInstance->bBorderClassInBorderList(i) && !clipArtAt(i))
            targets.append(i);
    }
    return targets;
}

void AppDelegate::changingResourceLayout_withPhoto(qint64 index, const QString& identify)
{
    if (index == -1 || identify.isEmpty() || !_collageInstance)
        return;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(index));
    if (!slot || !_collageInstance->bBorderClassInBorderList(index))
        return;
    // A new photo comes in unturned: the fit must not see the turn of the
    // photo it replaces.
    const std::shared_ptr<QKResourceLayout> previous = slot->resourceLayout();
    slot->setResourceLayuot(nullptr);
    const Rect rect = calculateResourcePosByMatter_withBdIndex(identify, index);
    const std::shared_ptr<QKResourceLayout> photo = QKResourceLayout::initWithResourceID_withPos(identify, rect);
    // If the new photo cannot be made, the old one goes back, so the slot is not left empty by the
    // removal above.
    slot->setResourceLayuot(photo ? photo : previous);
}

void AppDelegate::fillBorders_withPhotos(const QList<qint64>& borderIndexs, const std::optional<QStringList>& photos)
{
    if (!photos)
        return;
    // Slots and photos are paired by position; the surplus of the longer list is ignored.
    const qsizetype n = std::min(borderIndexs.size(), photos->size());
    for (qsizetype i = 0; i < n; ++i)
        changingResourceLayout_withPhoto(borderIndexs[i], photos->at(i));
}

void AppDelegate::setAddResourceFlag_withBorders(bool, const QList<qint64>& borderIndexs)
{
    if (!_collageInstance)
        return;
    for (qint64 index : borderIndexs) {
        if (const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(index)))
            slot->setBDeleteResource(false);
    }
}

// Shrinks by the larger of the two ratios, which keeps the proportions and brings both sides
// within the limit: 4000 by 3000 into 400 by 400 has the ratios 10 and 7.5 and gives 400 by 300. A
// size already within the limit is returned as it is, not enlarged.
platform::Size AppDelegate::caculatorImageSize_toLimitSize(const platform::Size& size, const platform::Size& limit)
{
    if (size.width > limit.width || size.height > limit.height) {
        const double f = std::max(size.width / limit.width, size.height / limit.height);
        return Size{size.width / f, size.height / f};
    }
    return size;
}

// Takes the centre in template coordinates. When the template refuses the slot, the selection
// stays as it was, and the photo drop notices the refusal by the unchanged element count.
void AppDelegate::addBorderAtPoint_borderSize(const platform::Point& center, const platform::Size& size)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return;
    const Rect rect(center.x - size.width / 2, center.y - size.height / 2, size.width, size.height);
    if (!templ->addBorderToTemplateWithID_withPos(kPlainSlotFrame, rect))
        return;
    _selBorderIndex = templ->borderCount() - 1;
    if (const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(templ->getBorderLayoutAtIndex(_selBorderIndex)))
        slot->setBorderCategory(TSYBorderLayout::kColourBorder);
    addTextureAt(_selBorderIndex);
    updateDrawTemplateImage();
}

// Works in stages: sort out the usable photos, choose or create the target slots, fill them, then
// settle the selection and refresh the scenes. It gives up before touching the document when no
// photo is usable or the view transform has no inverse.
void AppDelegate::dropImageToBorder_sender_withMouseLoction(const QStringList& identifies, QKCanvasViewInterface*,
                                                            const platform::Point& point)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    const std::optional<platform::AffineTransform> toTemplate = viewToTemplate(changeAffineTransform());
    if (!templ || !toTemplate)
        return;

    // Only photos the catalogue lists and the image store can show are
    // placed: anything else would replace a slot's photo with nothing.
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    QStringList photos;
    QList<Size> pictureSizes;
    QStringList unreadable;
    for (const QString& identify : identifies) {
        const std::shared_ptr<QKMatter> matter = identify.isEmpty() ? nullptr : catalogue->getMatterWithIdentify(identify);
        // Names missing from the catalogue are passed over silently; listed photos whose picture
        // cannot be read are collected and reported in one message.
        if (!matter)
            continue;
        // The header alone: a big photo is not decoded just to learn its size.
        const QSize picture = store->pictureSize(matter->resourceIdentify(), matter->resourceType());
        if (!picture.isValid() || picture.isEmpty()) {
            unreadable.append(QStringLiteral("\"%1\"").arg(matter->resourceName()));
            continue;
        }
        photos.append(identify);
        pictureSizes.append(Size{double(picture.width()), double(picture.height())});
    }
    if (!unreadable.isEmpty())
        reportUnreadablePicture(unreadable.size() == 1 ? QStringLiteral("The photo %1 could not be placed.")
                                                       : QStringLiteral("The photos %1 could not be placed."),
                                unreadable);
    if (photos.isEmpty())
        return;

    const Point t = mapPoint(*toTemplate, point);
    const qint64 hit = _collageInstance->borderIndexByPt(t);
    QList<qint64> targets;
    qint64 selection = hit;
    // A template of category 1 gets no new slots here: photos dropped outside its slots go to the
    // ones it has. A hit on an element leads here too, so new slots are made only for a drop that
    // hits nothing.
    if (templ->category() == 1 || hit >= 0) {
        targets = checkNullBorderByBorderIndex(hit);
        selection = targets.isEmpty() ? -1 : targets.first();
    } else {
        // Taken before slots are added, so the new slot number k has index count + k: with 4
        // elements, three photos get 4, 5 and 6. A new slot is at most a third of the canvas each
        // way, and the third one sits 40 units further along both axes than the first.
        const qint64 count = _collageInstance->borderCountOfTemplate();
        const Size canvas = templ->canvasSize();
        const Size limit{canvas.width / 3, canvas.height / 3};
        for (qsizetype k = 0; k < photos.size(); ++k) {
            const qint64 before = _collageInstance->borderCountOfTemplate();
            addBorderAtPoint_borderSize(Point{t.x + kNewSlotStep * k, t.y + kNewSlotStep * k},
                                        caculatorImageSize_toLimitSize(pictureSizes[k], limit));
            // An unchanged count means the slot was refused. Stopping here keeps count + k right
            // for the targets already listed.
            if (_collageInstance->borderCountOfTemplate() == before)
                break;
            targets.append(count + k);
        }
    }

    fillBorders_withPhotos(targets, photos);
    // Photos that found no slot are not recorded with the collage.
    const QStringList used = photos.mid(0, std::min(targets.size(), photos.size()));

    // A drop onto another slot moves the selection there, as a click would:
    // outline, toolbar and panels go with it, and a slot left in photo mode
    // goes back to its normal look. New slots end with nothing selected.
    const bool moved = selection != _selBorderIndex;
    // In the loop above addBorderAtPoint_borderSize moved _selBorderIndex to each new slot in
    // turn; this sets it back to the outcome of the hit test.
    _selBorderIndex = selection;
    if (moved && selection >= 0) {
        selectAddedElement();
    } else {
        if (selection == -1)
            _mulBorderIndexs.clear();
        setEditToolBarFrame();
    }
    _collageInstance->addMatIDToList(used);
    _collageInstance->modifyResources_statusIsChanged(targets, true);
    setAddResourceFlag_withBorders(false, targets);
    if (m_collageShowView)
        m_collageShowView->setScalingChangedStatus(0);
    for (qint64 index : targets)
        changeTextureAt(index);
    updateDrawTemplateImage();
    setBEdit(true);
}

void AppDelegate::dropDeviceImageToBorder_sender_withMouseLoction(const platform::IndexSet& indexes,
                                                                  QKCanvasViewInterface*,
                                                                  const platform::Point& point)
{
    if (indexes.isEmpty() || !_deviceImageDownloader)
        return;
    // The drop point and kind are stored before the downloader is called, so they are already set
    // even if it answers at once. This method places nothing itself.
    _deviceDragPoint = point;
    _deviceDragType = 2;
    _deviceImageDownloader(indexes);
}

// The sentence passed in must hold a %1 for the joined names, which callers supply with their
// quotation marks. The number of names picks the singular or plural explanation, so the caller has
// to match its own sentence to it.
void AppDelegate::reportUnreadablePicture(const QString& what, const QStringList& names)
{
    if (!_appSide)
        return;
    _appSide->reportFailure(what.arg(names.join(QStringLiteral(", "))),
                            names.size() == 1
                                ? QStringLiteral("Its picture cannot be read; the file may have been moved, deleted or damaged.")
                                : QStringLiteral("Their pictures cannot be read; the files may have been moved, deleted or damaged."));
}

// ---- Clip art, frames, texts ---------------------------------------------------

bool AppDelegate::pictureDropPlacement(const QVariantList& payload, std::int32_t type, double fitInset,
                                       QString* identify, Rect* rect)
{
    // The outputs count only when this returns true; identify may be written even on failure. The
    // rectangle is built around the drop point in the view and handed back in template
    // coordinates.
    Point p;
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    const std::optional<platform::AffineTransform> toTemplate = viewToTemplate(changeAffineTransform());
    if (!templ || !toTemplate || !_scrollView || !identifyAndPoint(payload, identify, &p))
        return false;
    Size s = imageSize(QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(*identify, type));
    if (s.width <= 0 || s.height <= 0) {
        // One the library lists had a picture when it was added.
        if (QKResourceMgr::shareResourceMgr()->listsIdentify(type, *identify))
            reportUnreadablePicture(type == kClipArtType ? QStringLiteral("The clip art %1 could not be placed.")
                                                     : QStringLiteral("The frame %1 could not be placed."),
                                {QStringLiteral("\"%1\"").arg(*identify)});
        return false;
    }

    const Size C = collageCanvasSize();
    const double k = initImageScaing_withScrollSize(C, _scrollView->contentSize());
    // fitInset is taken off the scale factor. A 2000 by 1000 picture on a 1000 by 1000 canvas has
    // the factor 0.5 and comes out as 1000 by 500; with the frames' inset of 0.05 the factor is
    // 0.45 and the result 900 by 450. A picture smaller than the canvas both ways keeps its size
    // and gets no inset.
    if (s.width >= C.width || s.height >= C.height) {
        const double f = std::min(C.width / s.width, C.height / s.height) - fitInset;
        s = Size{s.width * f, s.height * f};
    }
    // The factor k brings the size into view units, so that it can be centred on p, which is a
    // view point.
    const Rect inView(p.x - k * s.width / 2, p.y - k * s.height / 2, k * s.width, k * s.height);
    *rect = transform_withRect(*toTemplate, inView);
    return true;
}

void AppDelegate::dropClipArtToCollage_sender(const QVariantList& clipArt, QKCanvasViewInterface*)
{
    QString identify;
    Rect rect;
    if (!pictureDropPlacement(clipArt, kClipArtType, 0, &identify, &rect))
        return;
    stopEditText();
    const std::shared_ptr<QKTemplate> templ = _collageInstance->template_();
    if (!templ->addBorderToTemplateWithID_withPos(identify, rect))
        return;
    _selBorderIndex = templ->borderCount() - 1;
    addTextureAt(_selBorderIndex);
    selectAddedElement();
    updateDrawTemplateImage();
    setBEdit(true);
}

void AppDelegate::dropFrameToCollage_sender(const QVariantList& frame, QKCanvasViewInterface*)
{
    QString identify;
    Rect rect;
    // A frame stays a little inside the canvas.
    if (!pictureDropPlacement(frame, kFrameType, 0.05, &identify, &rect))
        return;
    const std::shared_ptr<QKTemplate> templ = _collageInstance->template_();
    if (!templ->addBorderToTemplateWithID_withPos(identify, rect))
        return;
    _selBorderIndex = templ->borderCount() - 1;
    addTextureAt(_selBorderIndex);
    selectAddedElement();
    updateDrawTemplateImage();
    // A dropped frame is work that the close question must protect.
    setBEdit(true);
}

void AppDelegate::dropTextToCollage_sender(const QVariantList& text, QKCanvasViewInterface*)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return;
    if (!text.isEmpty()) {
        if (text.size() < 2 || text[0].typeId() != QMetaType::QByteArray || !text[1].canConvert<platform::Point>())
            return;
        QKRegisterModelClasses();
        // The bytes are decoded as a QKText or not at all; a failed decode ends the drop before
        // anything is changed.
        const std::shared_ptr<QKText> element = platform::KeyedUnarchiver::unarchiveObjectOfClass<QKText>(
            text[0].toByteArray(), {QStringLiteral("QKText")});
        const std::optional<platform::AffineTransform> toTemplate = viewToTemplate(changeAffineTransform());
        if (!element || !toTemplate)
            return;
        const Point p = text[1].value<platform::Point>();
        stopEditText();
        const double k = m_collageShowView ? m_collageShowView->imageScaling() : 1.0;
        const Size size = element->resourcePos().size;

        // One delegate serves all texts added here. It is kept in a member because a text holds
        // only a plain pointer to it.
        if (!_textDelegate)
            _textDelegate = std::make_shared<TextDelegate>(this);
        element->setDelegate(_textDelegate.get());
        // A new text opens for typing at once: without the canvas's editor
        // factory it would get an editor nobody sees.
        installTextEditingViewFactory();
        // The stored size is taken as a size on screen.
        const Rect inView(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
        // The editor gets its frame in view coordinates along with the scale, while the document
        // keeps the template rectangle; both describe the same place.
        element->setTextViewFrame_scale(inView, k);
        element->setResourcePos(transform_withRect(*toTemplate, inView));
        element->setFatherView(m_collageShowView ? m_collageShowView->widget() : nullptr);

        if (templ->addTextToTemplateLickBorder(element)) {
            _selBorderIndex = templ->borderCount() - 1;
            _oldSelBorderIndex = _selBorderIndex;
            _editingTextIndex = _selBorderIndex;
            // Its scene shows nothing while the editor shows the text; it is
            // there so that every later element keeps scene index + 1.
            addTextureAt(_selBorderIndex);
            selectAddedElement();
        }
    }
    updateDrawTemplateImage();
    setBEdit(true);
}

// Makes an empty text and sends it through the drop path, archive and all, so that a requested
// text and a dropped one are set up by the same code. Its 240 by 120 size is read there as a size
// on screen, and it is centred in the view.
void AppDelegate::addText()
{
    if (!m_collageShowView)
        return;
    const std::shared_ptr<QKText> text = QKText::initTextMgr(Rect(0, 0, 240, 120));
    if (!text)
        return;
    text->setTextStorage(platform::AttributedString());
    text->setBNewText(true);
    QKRegisterModelClasses();
    const QByteArray archive = platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(text));
    if (archive.isEmpty())
        return;
    const Size frame = m_collageShowView->frameSize();
    dropTextToCollage_sender({archive, QVariant::fromValue(Point{frame.width / 2, frame.height / 2})},
                             m_collageShowView);
}

// The frame arrives in view coordinates, and the stored template rectangle has to follow it. While
// the view transform has no inverse, the text keeps its last rectangle.
void AppDelegate::textViewFrameChange_rectInView(QKText* text, const platform::Rect& rectInView)
{
    const std::optional<platform::AffineTransform> toTemplate = viewToTemplate(changeAffineTransform());
    if (!text || !toTemplate)
        return;
    text->setResourcePos(transform_withRect(*toTemplate, rectInView));
    if (m_collageShowView)
        m_collageShowView->setNeedsDisplay(true);
}

// ---- Panel requests --------------------------------------------------------------

void AppDelegate::registerDropNotifications()
{
    // The handlers capture the controller, so none may run after it is gone; what addObserver
    // returns for them is gathered in _canvasObservers.
    platform::NotificationCenter& center = QKNotificationCenter();
    _canvasObservers.append(
        center.addObserver(QString::fromLatin1(QKLayoutAddFrameBorderNotification), std::function<void()>([this] {
                               addSimpleBorder();
                           })));
    _canvasObservers.append(center.addObserver(QString::fromLatin1(QKAddCalendarNotification),
                                               std::function<void()>([this] { addCalendarToTemplate(); })));
    _canvasObservers.append(center.addObserver<QString>(
        QKFrameChangeNotification, [this](const QString& identify) { changeBorderStyle(identify); }));
}

void AppDelegate::addSimpleBorder()
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (templ) {
        const Size canvas = templ->canvasSize();
        // Centred: on a canvas of 1000 by 800 the origin is (380, 310). A canvas smaller than the
        // slot gives a negative origin, and the slot sticks out evenly on both sides.
        const Rect rect((canvas.width - 240) / 2, (canvas.height - 180) / 2, 240, 180);
        if (templ->addBorderToTemplateWithID_withPos(kPlainSlotFrame, rect)) {
            const qint64 index = templ->borderCount() - 1;
            if (const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(templ->getBorderLayoutAtIndex(index)))
                slot->setBorderCategory(TSYBorderLayout::kColourBorder);
            _selBorderIndex = index;
            addTextureAt(index);
            selectAddedElement();
            // A new slot is work that the close question must protect.
            setBEdit(true);
        }
    }
    updateDrawTemplateImage();
}

void AppDelegate::changeBorderStyle(const QString&) {}

void AppDelegate::addCalendar()
{
    addCalendarToTemplate();
}

// Only the height is tested. A calendar is half a canvas tall, so an origin at three quarters
// still leaves a quarter of the canvas height for it; with a height of 800, 600 passes and 601 is
// out.
bool AppDelegate::calendaroriPointIsOutCavance(const platform::Point& origin) const
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return false;
    return origin.y > 3 * templ->canvasSize().height / 4;
}

// Takes three quarters of the canvas off both coordinates, though only the height was tested:
// addCalendarToTemplate steps x and y by equal fractions, so both have to wrap together. A point
// that is not out comes back unchanged.
platform::Point AppDelegate::checkCalendarOriPoint(const platform::Point& origin) const
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ || !calendaroriPointIsOutCavance(origin))
        return origin;
    const Size canvas = templ->canvasSize();
    return Point{origin.x - 3 * canvas.width / 4, origin.y - 3 * canvas.height / 4};
}

void AppDelegate::addCalendarToTemplate()
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return;
    // The number of calendars already there decides the step, so that a new one does not cover the
    // last exactly.
    qint64 n = 0;
    for (qint64 i = 0; i < templ->borderCount(); ++i) {
        if (_collageInstance->bCalendarClassInBorderList(i))
            ++n;
    }
    stopEditText();

    const Size canvas = templ->canvasSize();
    const double W = canvas.width, H = canvas.height;
    // Each further calendar starts a fortieth of the canvas further along both axes. With n = 21
    // the origin would be at 31/40 of the height, past the limit of 30/40, and wraps to 1/40 of
    // the width and height.
    Point o{W / 4 + n * W / 40, H / 4 + n * H / 40};
    // Each pass moves the origin down by 3H/4, so only a positive height ends.
    if (H > 0) {
        while (calendaroriPointIsOutCavance(o))
            o = checkCalendarOriPoint(o);
    }

    const std::shared_ptr<QKCalendar> calendar = QKCalendar::init();
    if (!calendar)
        return;
    // Half the canvas each way, showing the whole year of its title from
    // January (the calendar's own defaults).
    calendar->setSize(Size{W / 2, H / 2});
    calendar->setResourcePos(Rect(o.x, o.y, W / 2, H / 2));
    if (!templ->addCalendarToTemplateLickBorder(calendar))
        return;
    _selBorderIndex = templ->borderCount() - 1;
    addTextureAt(_selBorderIndex);
    selectAddedElement();
    // Whatever panel was showing, the new calendar is what the user edits next.
    if (_selectionPanels)
        _selectionPanels->showPanelOfAddedElement(resourceTypeBySelIndex(_selBorderIndex));
    updateDrawTemplateImage();
    setBEdit(true);
}

// Expects _selBorderIndex to name the new element already. With group set, the caller has filled
// _mulBorderIndexs with the new elements; that list is kept and its first entry becomes
// _firstIndexOfMulSelect.
void AppDelegate::selectAddedElement(bool group)
{
    // The new element is the selection in every way the user sees: its
    // outline, its own edit toolbar (not the previous element's, whose
    // buttons would now act on it), and the panels, which now edit it. A
    // slot left in photo mode goes back to its normal look.
    for (qint64 left : updateDrawBorderType_withType(_selBorderIndex, TSYBorderLayout::kFrameMode))
        changeTextureAt(left);
    // A list left over would win over the new element, since the arrow keys and copying look at it
    // before _selBorderIndex.
    if (!group)
        _mulBorderIndexs.clear();
    else if (!_mulBorderIndexs.isEmpty())
        _firstIndexOfMulSelect = _mulBorderIndexs.first();
    updateSelectPath();
    setEditToolBarFrame();
    sendSelBorderChangedNotification(_selBorderIndex);
    if (_selectionPanels)
        _selectionPanels->tabAutoAnimation(resourceTypeBySelIndex(_selBorderIndex));
}

void AppDelegate::QKCalendarViewDidChange()
{
    // Assumes that the calendar being edited is the selected element: only the scene at
    // _selBorderIndex is refreshed.
    changeTextureAt(_selBorderIndex);
    updateDrawTemplateImage();
    setBEdit(true);
}
