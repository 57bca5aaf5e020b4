/*
 * Tells which handle lies under a point, for the current selection or across the document. Element
 * and photo rectangles are mapped into canvas-view space, and scanElements tests them with
 * QKHotSpot::hitType from the topmost element down. Two of the scans move _selBorderIndex to what
 * they hit, borderHotSpotTypeByPoint writes _cursorSelBd instead, and matterHotSpotTypeByPoint
 * stores nothing.
 */
#include "canvas/AppDelegate.h"

#include "canvas/QKHotSpot.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"

platform::Rect AppDelegate::borderViewRectAt(qint64 index) const
{
    const QKTemplateInstance::Element element = _collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr;
    // An index for which the document has no element gives a default rectangle instead of failing.
    return element ? transform_withRect(changeAffineTransform(), element->resourcePos()) : platform::Rect();
}

platform::Rect AppDelegate::matterViewRectAt(qint64 index) const
{
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(
        _collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr);
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    return photo ? transform_withRect(changeAffineTransform(), photo->resourcePos()) : platform::Rect();
}

bool AppDelegate::isPhotoModeSlotAt(qint64 index) const
{
    if (!_collageInstance || !_collageInstance->bBorderClassInBorderList(index))
        return false;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(index));
    return slot && slot->borderDrawType() == TSYBorderLayout::kPhotoMode;
}

namespace {

double angleOf(const QKTemplateInstance::Element& element)
{
    return element ? element->resourceRotateDegree() : 0;
}

} // namespace

std::int32_t AppDelegate::pointAtSelRotateRc(const platform::Point& point) const
{
    const QKTemplateInstance::Element element =
        _collageInstance ? _collageInstance->borderLayoutAt(_selBorderIndex) : nullptr;
    if (!element)
        return QKHotSpot::kNone;
    const platform::Rect frame = borderViewRectAt(_selBorderIndex);
    // In photo mode the handles tested are the photo's, but the frame and the angle passed along
    // are still the slot's.
    if (isPhotoModeSlotAt(_selBorderIndex))
        return QKHotSpot::hitType(point, matterViewRectAt(_selBorderIndex), frame, angleOf(element),
                                  QKHotSpot::kFirstStretch);
    return QKHotSpot::hitType(point, frame, frame, angleOf(element), QKHotSpot::kRotate);
}

std::int32_t AppDelegate::hotSpotTypewithPoint(const platform::Point& point)
{
    if (_selBorderIndex < 0)
        return QKHotSpot::kNone;
    return pointAtSelRotateRc(point);
}

namespace {

// The defaults stand for a miss: no element and no handle.
struct ScanHit {
    qint64 index = -1;
    std::int32_t type = QKHotSpot::kNone;
};

// Topmost first: from the last element down, the first with a hit wins.
// `photos` scans only slots in photo mode and tests their photos' handles;
// the handles always turn about the element's own rectangle.
ScanHit scanElements(const AppDelegate& controller, const platform::Point& point, bool photos,
                     std::int32_t firstType)
{
    // Holding the pointer here keeps the document alive for the whole scan.
    const std::shared_ptr<QKTemplateInstance> document = controller.collageInstance();
    const qint64 count = document ? document->borderCountOfTemplate() : 0;
    for (qint64 i = count - 1; i >= 0; --i) {
        if (photos && !controller.isPhotoModeSlotAt(i))
            continue;
        const platform::Rect frame = controller.borderViewRectAt(i);
        const platform::Rect rect = photos ? controller.matterViewRectAt(i) : frame;
        const std::int32_t type =
            QKHotSpot::hitType(point, rect, frame, angleOf(document->borderLayoutAt(i)), firstType);
        if (type != QKHotSpot::kNone)
            return {i, type};
    }
    return {};
}

} // namespace

std::int32_t AppDelegate::bPointAtRotateRc(const platform::Point& point)
{
    const ScanHit hit = scanElements(*this, point, false, QKHotSpot::kRotate);
    // A miss stores -1, so this scan also clears the selection.
    _selBorderIndex = hit.index;
    return hit.type;
}

std::int32_t AppDelegate::bPointAtResourcePos(const platform::Point& point)
{
    const ScanHit hit = scanElements(*this, point, true, QKHotSpot::kRotate);
    // With no slot in photo mode nothing can be hit and the selection becomes -1, which is why
    // mouse down follows a miss with bPointAtRotateRc.
    _selBorderIndex = hit.index;
    return hit.type;
}

std::int32_t AppDelegate::borderHotSpotTypeByPoint(const platform::Point& point)
{
    const ScanHit hit = scanElements(*this, point, false, QKHotSpot::kRotate);
    // Hovering must leave the selection alone, so the index goes to a member of its own.
    _cursorSelBd = hit.index;
    return hit.type;
}

std::int32_t AppDelegate::matterHotSpotTypeByPoint(const platform::Point& point) const
{
    // The index of the hit is dropped, and the method can stay const.
    return scanElements(*this, point, true, QKHotSpot::kFirstStretch).type;
}
