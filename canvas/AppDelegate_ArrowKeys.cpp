/*
 * Moves the selection by arrow key. The pressed direction becomes an offset in view units, and
 * sendAdjustKey_withCommand_sender picks what it moves: the whole multiple selection, the photo
 * inside a slot in photo mode, or the single selected element together with its photo. The movers
 * map a stored template rectangle to the view, shift it there and map it back through the inverse
 * view transform, so nothing moves when that transform has no inverse.
 */
#include "canvas/AppDelegate.h"

#include "model/QKResourceLayout.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"

namespace {

enum : std::int32_t { kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

// View units per key press: plain, and with the command key.
constexpr double kNudgeSteps[2] = {1.0, 5.0};

// The view's y axis points up: kUp gives a positive height. A direction outside 1 to 4 gives a
// zero offset, which the callers treat as no movement. With the command key kLeft gives {-5, 0}.
platform::Size nudgeOffset(std::int32_t direction, bool command)
{
    const double step = kNudgeSteps[command ? 1 : 0];
    switch (direction) {
    case kUp: return {0, step};
    case kDown: return {0, -step};
    case kLeft: return {-step, 0};
    case kRight: return {step, 0};
    default: return {};
    }
}

bool isZero(const platform::Size& offset) { return offset.width == 0 && offset.height == 0; }

// Null when there is no document, when the document does not count the element as a slot, or when
// it is no TSYBorderLayout, so callers need a single test.
std::shared_ptr<TSYBorderLayout> photoSlotAt(const std::shared_ptr<QKTemplateInstance>& document, qint64 index)
{
    if (!document || !document->bBorderClassInBorderList(index))
        return nullptr;
    return std::dynamic_pointer_cast<TSYBorderLayout>(document->borderLayoutAt(index));
}

} // namespace

void AppDelegate::sendAdjustKey_withCommand_sender(std::int32_t direction, bool command, QKCanvasViewInterface*)
{
    const platform::Size offset = nudgeOffset(direction, command);

    if (!_mulBorderIndexs.isEmpty()) {
        // The reference state is taken afresh, so that presses add up.
        updateMulSelResOldFrm(_mulBorderIndexs);
        updateMulSelBdOldFrm(_mulBorderIndexs);
        // Both calls place the members from the recorded rectangles, not from the current ones;
        // stale records would throw the group back to where they were taken.
        mulSelborderFrameAdjust_moveSize(_mulSelBdOldFrm, offset);
        mulSelResBorderFrameAdjust_moveSize(_mulSelResOldFrm, offset);
        updateMultiSelectsItem(_mulBorderIndexs);
        updateSelectPath();
        if (!isZero(offset))
            _bTemplateIsEdited = true;
    } else if (_collageInstance && _collageInstance->borderLayoutAt(_selBorderIndex) && !isZero(offset)) {
        const auto slot = photoSlotAt(_collageInstance, _selBorderIndex);
        // Photo mode moves the photo under a fixed slot; otherwise a slot moves with its photo. An
        // element that is no slot stays put while it is being edited.
        if (slot && slot->borderDrawType() == TSYBorderLayout::kPhotoMode) {
            resourcePosAdjustWithSize(offset);
        } else if (slot || !_collageInstance->IsEditingAtIndex(_selBorderIndex)) {
            changeBorderFrameWithSize(offset);
            setEditToolBarFrame();
        }
        updateSceneAt_withPosition(_selBorderIndex);
        updateSelectPath();
    }

    updateDrawTemplateImage();
}

void AppDelegate::changeBorderFrameWithSize(const platform::Size& offset)
{
    const QKTemplateInstance::Element element =
        _collageInstance ? _collageInstance->borderLayoutAt(_selBorderIndex) : nullptr;
    const std::optional<platform::AffineTransform> toTemplate = changeAffinTransInvert();
    if (!element || !toTemplate)
        return;
    // Shifting in view space keeps a press the same length on screen whatever the zoom: if the
    // view shows the template at double size, 5 view units become 2.5 template units.
    const platform::Rect view = transform_withRect(changeAffineTransform(), element->resourcePos());
    // The photo gets the same shift, so the slot keeps showing the same part of it. For an element
    // that is no photo slot this call does nothing.
    mofifyResourceLayoutPosAtBorderIndexAdjust_moveSize(_selBorderIndex, offset);
    element->setResourcePos(transform_withRect(toTemplate, platform::rectOffset(view, offset.width, offset.height)));
    setBEdit(true);
}

// Moves only the photo; the slot's own rectangle is untouched. For a slot turned by 90 degrees the
// offset is turned by 360 - 90 = 270 before it is added, which cancels the slot's turn.
void AppDelegate::resourcePosAdjustWithSize(const platform::Size& offset)
{
    const auto slot = photoSlotAt(_collageInstance, _selBorderIndex);
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    const std::optional<platform::AffineTransform> toTemplate = changeAffinTransInvert();
    if (!photo || !toTemplate)
        return;
    // The arrows follow the screen; the photo moves in the turned slot's frame.
    const platform::Point turned =
        translatePoin_withOriginPoint_inRotation({offset.width, offset.height}, {0, 0}, 360 - slot->resourceRotateDegree());
    const platform::Rect view = transform_withRect(changeAffineTransform(), photo->resourcePos());
    changeImageStatusByMouseAction(13);
    // Unlike a drag, a nudge does not pull the photo back over the slot.
    photo->setResourcePos(transform_withRect(toTemplate, platform::rectOffset(view, turned.x, turned.y)));
    setBEdit(true);
}

void AppDelegate::mofifyResourceLayoutPosAtBorderIndexAdjust_moveSize(qint64 index, const platform::Size& offset)
{
    const auto slot = photoSlotAt(_collageInstance, index);
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    const std::optional<platform::AffineTransform> toTemplate = changeAffinTransInvert();
    if (!photo || !toTemplate)
        return;
    const platform::Rect view = transform_withRect(changeAffineTransform(), photo->resourcePos());
    photo->setResourcePos(transform_withRect(toTemplate, platform::rectOffset(view, offset.width, offset.height)));
}

void AppDelegate::mulSelborderFrameAdjust_moveSize(const QList<platform::Rect>& frames, const platform::Size& offset)
{
    const std::optional<platform::AffineTransform> toTemplate = changeAffinTransInvert();
    if (isZero(offset) || !_collageInstance || !toTemplate)
        return;
    const platform::AffineTransform toView = changeAffineTransform();
    // frames[k] belongs to _mulBorderIndexs[k]; the shorter length keeps both reads in range. A
    // missing member is skipped without shifting this pairing.
    const qsizetype count = std::min(frames.size(), _mulBorderIndexs.size());
    for (qsizetype k = 0; k < count; ++k) {
        const QKTemplateInstance::Element member = _collageInstance->borderLayoutAt(_mulBorderIndexs[k]);
        if (!member)
            continue;
        const platform::Rect view = transform_withRect(toView, frames[k]);
        member->setResourcePos(transform_withRect(toTemplate, platform::rectOffset(view, offset.width, offset.height)));
    }
}

void AppDelegate::mulSelResBorderFrameAdjust_moveSize(const QList<platform::Rect>& frames,
                                                      const platform::Size& offset)
{
    const std::optional<platform::AffineTransform> toTemplate = changeAffinTransInvert();
    if (isZero(offset) || !_collageInstance || !toTemplate)
        return;
    const platform::AffineTransform toView = changeAffineTransform();
    // The recorded photo rectangles belong, in order, to the members that are
    // photo slots holding a photo.
    qsizetype next = 0;
    for (qint64 index : std::as_const(_mulBorderIndexs)) {
        if (next >= frames.size())
            break;
        const auto slot = photoSlotAt(_collageInstance, index);
        const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
        if (!photo)
            continue;
        // Only a member with a photo uses up a rectangle. With a photo slot, a text and another
        // photo slot selected, the first slot takes frames[0] and the second frames[1].
        const platform::Rect view = transform_withRect(toView, frames[next++]);
        photo->setResourcePos(transform_withRect(toTemplate, platform::rectOffset(view, offset.width, offset.height)));
    }
}
