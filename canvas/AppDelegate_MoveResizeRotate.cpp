/*
 * Turns a mouse drag on the selected element, or on a group, into new rectangles and angles in the
 * model, then brings the view up to date. changeBorderFrame_withDragPoint is the entry, and its
 * type picks rotate, move or resize. The model holds template coordinates while the pointer is in
 * view coordinates, so a rectangle goes through changeAffineTransform, is changed there and comes
 * back through the inverse. Moves and resizes start from the state at mouse down (_downPoint,
 * _selBorderRect, _selBorderResRc), so repeated calls do not add up, and that state must be set
 * before the first drag.
 */
#include "canvas/AppDelegate.h"

#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKElementGeometry.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"

namespace {

// The ends of the accepted range: changeBorderFrame_withDragPoint ignores types below 4 or above
// 13, and treats 5 to 12 as resizes.
enum : std::int32_t { kRotate = 4, kMove = 13 };

platform::Rect movedRect(const platform::Rect& rect, const platform::Point& from, const platform::Point& to)
{
    return platform::rectOffset(rect, to.x - from.x, to.y - from.y);
}

} // namespace

// Empty when the view transform cannot be inverted; the callers here then return before they
// change the model.
std::optional<platform::AffineTransform> AppDelegate::changeAffinTransInvert() const
{
    const platform::AffineTransform toView = changeAffineTransform();
    if (!toView.isInvertible())
        return std::nullopt;
    return toView.inverted();
}

double AppDelegate::calculateAngleByCosineLaw_withCenter_withEnd(const platform::Point& start,
                                                                 const platform::Point& centre,
                                                                 const platform::Point& end)
{
    return QKElementGeometry::calculateAngleByCosineLaw_withCenter_withEnd(start, centre, end);
}

bool AppDelegate::bTriangle_withCenter_withEnd(const platform::Point& start, const platform::Point& centre,
                                               const platform::Point& end)
{
    return QKElementGeometry::bTriangle_withCenter_withEnd(start, centre, end);
}

// The rectangle is brought into the view first, because dragPoint is a view point and the angle
// needs both in one space.
double AppDelegate::calculateAngleByCosineLaw_withDragPoint(const platform::Point& dragPoint,
                                                            const platform::Rect& templateRect) const
{
    return QKElementGeometry::rotationAngle(transform_withRect(changeAffineTransform(), templateRect), dragPoint);
}

double AppDelegate::distanceBetween_andPoint(const platform::Point& p, const platform::Point& q)
{
    return QKElementGeometry::distanceBetween_andPoint(p, q);
}

double AppDelegate::distanceBetween_andLineFrom_to(const platform::Point& p, const platform::Point& a,
                                                   const platform::Point& b)
{
    return QKElementGeometry::distanceBetween_andLineFrom_to(p, a, b);
}

// Only a TSYBorderLayout carries the flag, so other elements fail the cast and are left alone. A
// resize sets it, a move clears it and a rotation keeps it as it was.
void AppDelegate::modifyBorderChangedStatusBy(std::int32_t type)
{
    const auto slot = _collageInstance
                          ? std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(_selBorderIndex))
                          : nullptr;
    if (!slot)
        return;
    if (QKElementGeometry::isResizeType(type))
        slot->setBBorderChanged(true);
    else if (type == kMove)
        slot->setBBorderChanged(false);
}

// Starts from _selBorderResRc, the selected element's photo rectangle, so index has to be the
// selected border; another index would give its photo the wrong start.
void AppDelegate::mofifyResourceLayoutPosAtBorderIndex_withPoint(qint64 index, const platform::Point& dragPoint)
{
    if (!_collageInstance || !_collageInstance->bBorderClassInBorderList(index))
        return;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(index));
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    const std::optional<platform::AffineTransform> toTemplate = changeAffinTransInvert();
    if (!photo || !toTemplate)
        return;
    const platform::Rect view = transform_withRect(changeAffineTransform(), _selBorderResRc);
    // With a view scale of 0.5, a drag from x = 100 to x = 120 shifts the view rectangle by 20,
    // and the inverse makes that 40 in the template.
    photo->setResourcePos(transform_withRect(toTemplate, movedRect(view, _downPoint, dragPoint)));
}

void AppDelegate::changeBorderFrame_withDragPoint(std::int32_t type, const platform::Point& dragPoint)
{
    if (type < kRotate || type > kMove || !_collageInstance)
        return;
    const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(_selBorderIndex);
    const std::optional<platform::AffineTransform> toTemplate = changeAffinTransInvert();
    if (!element || !toTemplate)
        return;
    // Only rotate and move act on the group; a resize falls through to the single selected
    // element. The angles are stored first, since the update that follows reads them back from the
    // elements.
    if (!_mulBorderIndexs.isEmpty() && type == kRotate) {
        mulBorderRotate(dragPoint);
        updateMultiSelectsItemRotate(_mulBorderIndexs);
        _bTemplateIsEdited = true;
        return;
    }
    if (!_mulBorderIndexs.isEmpty() && type == kMove) {
        // Slots and photos move in two passes because their old frames are kept in separate lists
        // of different length.
        mulSelBorderFrameChanging_withDragPt(_mulSelBdOldFrm, dragPoint);
        mulSelResBorderFrameChanging_withDragPt(_mulSelResOldFrm, dragPoint);
        updateMultiSelectsItem(_mulBorderIndexs);
        _bTemplateIsEdited = true;
        return;
    }

    const platform::Rect atDown = transform_withRect(changeAffineTransform(), _selBorderRect);
    // Scenes are numbered one above the element indexes, so element 0 is scene 1.
    const qint64 scene = _selBorderIndex + 1;

    if (type == kRotate) {
        // Absolute: the top of the element points at the pointer, whatever the
        // angle at mouse down. Only the scene turns; the picture stays.
        const double angle = calculateAngleByCosineLaw_withDragPoint(dragPoint, element->resourcePos());
        element->setResourceRotateDegree(angle);
        if (m_collageShowView) {
            m_collageShowView->setSceneRotateAngleAt(scene, angle);
            m_collageShowView->setSceneRotatePositionAt(scene, platform::Rect());
        }
        updateSelectPath();
        _bTemplateIsEdited = true;
        return;
    }

    if (type == kMove) {
        const platform::Rect moved = movedRect(atDown, _downPoint, dragPoint);
        mofifyResourceLayoutPosAtBorderIndex_withPoint(_selBorderIndex, dragPoint);
        element->setResourcePos(transform_withRect(toTemplate, moved));
        updateSceneAt_withPosition(_selBorderIndex);
        setBEdit(true);
        return;
    }

    const platform::Rect resized =
        QKElementGeometry::resizedRect(atDown, element->resourceRotateDegree(), type, dragPoint);
    // Stays null for an element outside the border list, which then skips the photo steps and gets
    // a new texture below.
    const auto slot = _collageInstance->bBorderClassInBorderList(_selBorderIndex)
                          ? std::dynamic_pointer_cast<TSYBorderLayout>(element)
                          : nullptr;
    if (slot)
        modifyBorderChangedStatusBy(type);
    // Stored before the photo is fitted, because that call is given the border's index and not the
    // new rectangle.
    element->setResourcePos(transform_withRect(toTemplate, resized));

    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    if (photo) {
        // The photo covers the new slot again, its aspect kept.
        photo->setResourcePos(calculateResourcePosByMatter_withBdIndex(photo->resourceID(), _selBorderIndex));
        photo->setBImageStatusChanged(true);
    }

    // A photo, a shadow, a text or a calendar must be drawn again at the new
    // size; an empty slot or a plain picture only has its texture stretched.
    if (!slot || photo || slot->hasBorderShadow())
        changeTextureAt(_selBorderIndex);
    else
        updateSceneAt_withPosition(_selBorderIndex);

    setBEdit(true);
}
