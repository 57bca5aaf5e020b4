/*
 * Runs the commands and drags that act on several elements at once: alignment, even spacing,
 * rubber band selection, group move and group rotation. _mulBorderIndexs is the shared selection,
 * and _firstIndexOfMulSelect names the element whose edge the others align to. Group drags work
 * from state taken beforehand (_mulSelBdOldFrm, _mulSelResOldFrm, _mulSelBdDegDic and _downPoint),
 * so the update methods that fill these have to run before the drag, and again when the selection
 * changes. The group change methods write only to the model; updateMultiSelectsItem and
 * updateMultiSelectsItemRotate then carry the result to the scenes.
 */
#include "canvas/AppDelegate.h"

#include "canvas/QKCanvasViewInterface.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The photo of a slot that holds one; null for anything else.
std::shared_ptr<QKResourceLayout> heldPhoto(const std::shared_ptr<QKTemplateElement>& element)
{
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
    return slot ? slot->resourceLayout() : nullptr;
}

// Moves an element by (dx, dy) in template coordinates, its photo along.
void moveElement(const std::shared_ptr<QKTemplateElement>& element, double dx, double dy)
{
    platform::Rect rect = element->resourcePos();
    rect.origin.x += dx;
    rect.origin.y += dy;
    element->setResourcePos(rect);
    if (const std::shared_ptr<QKResourceLayout> photo = heldPhoto(element)) {
        platform::Rect photoRect = photo->resourcePos();
        photoRect.origin.x += dx;
        photoRect.origin.y += dy;
        photo->setResourcePos(photoRect);
    }
}

// A template rectangle moved in the view: through `toView`, shifted by
// `delta`, and back.
platform::Rect movedInView(const platform::AffineTransform& toView, const platform::Rect& rect,
                           const platform::Point& delta)
{
    platform::Rect view = AppDelegate::transform_withRect(toView, rect);
    view.origin.x += delta.x;
    view.origin.y += delta.y;
    return AppDelegate::transform_withRect(toView.inverted(), view);
}

// The two axes of even spacing: x and widths, or y and heights.
struct Axis {
    double (*start)(const platform::Rect&);
    double (*length)(const platform::Rect&);
    void (*setStart)(platform::Rect&, double);
};

const Axis kHorizontal{
    [](const platform::Rect& r) { return r.origin.x; },
    [](const platform::Rect& r) { return r.size.width; },
    [](platform::Rect& r, double v) { r.origin.x = v; },
};
const Axis kVertical{
    [](const platform::Rect& r) { return r.origin.y; },
    [](const platform::Rect& r) { return r.size.height; },
    [](platform::Rect& r, double v) { r.origin.y = v; },
};

} // namespace

// ---- Alignment commands ------------------------------------------------------

void AppDelegate::borderLayoutActionChanged(qint64 senderTag)
{
    // The range is checked on the 64-bit tag before the cast, so a huge tag cannot be cut down to
    // a valid type. All other tags become 6, which only redraws.
    const std::int32_t type = senderTag >= 0 && senderTag <= 5 ? std::int32_t(senderTag) : 6;
    multipleBorderLayoutActionChanged(type);
}

void AppDelegate::multipleBorderLayoutActionChanged(std::int32_t type)
{
    // A copy, because even spacing may reorder _mulBorderIndexs while it works from this list.
    const QList<qint64> members = _mulBorderIndexs;
    switch (type) {
    case 0:
        borderLayoutLeftAlign(members);
        break;
    case 1:
        borderLayoutRightAlign(members);
        break;
    case 2:
        borderLayoutTopAlign(members);
        break;
    case 3:
        borderLayoutBottomAlign(members);
        break;
    case 4:
        borderLayoutHAverageSpace(members);
        break;
    case 5:
        borderLayoutVAerageSpace(members);
        break;
    default:
        // Returns early so that an unknown type redraws without marking the template as edited.
        updateDrawTemplateImage();
        return;
    }
    if (!members.isEmpty())
        _bTemplateIsEdited = true;
    updateDrawTemplateImage();
}

// Types 2 and 3 are the edge at y plus height and the edge at y, in that order. alignedOrigin uses
// the same numbering, so a change to one has to be made in the other.
double AppDelegate::edgeValueByType(std::int32_t type) const
{
    const QKTemplateInstance::Element reference =
        _collageInstance ? _collageInstance->borderLayoutAt(_firstIndexOfMulSelect) : nullptr;
    if (!reference)
        return 0;
    const platform::Rect r = reference->resourcePos();
    switch (type) {
    case 0:
        return r.origin.x;
    case 1:
        return r.origin.x + r.size.width;
    case 2:
        return r.origin.y + r.size.height;
    case 3:
        return r.origin.y;
    default:
        return 0;
    }
}

namespace {

// Where a rectangle's origin goes so that the edge of alignment `type` lies at `edge`.
platform::Point alignedOrigin(const platform::Rect& r, std::int32_t type, double edge)
{
    switch (type) {
    case 0:
        return {edge, r.origin.y};
    case 1:
        return {edge - r.size.width, r.origin.y};
    case 2:
        return {r.origin.x, edge - r.size.height};
    case 3:
        return {r.origin.x, edge};
    default:
        return r.origin;
    }
}

// Moves each member (size kept) so that the edge of alignment `type` lies on
// the reference element's edge.
void alignEdges(AppDelegate& controller, const QList<qint64>& indexes, std::int32_t type)
{
    const std::shared_ptr<QKTemplateInstance> document = controller.collageInstance();
    if (!document)
        return;
    // Read once before the loop, so the target stays the same while members move. The reference
    // element, if it is in the list, gets a shift of zero.
    const double edge = controller.edgeValueByType(type);
    for (qint64 index : QList<qint64>(indexes)) {
        const QKTemplateInstance::Element element = document->borderLayoutAt(index);
        if (!element)
            continue;
        const platform::Rect r = element->resourcePos();
        const platform::Point origin = alignedOrigin(r, type, edge);
        moveElement(element, origin.x - r.origin.x, origin.y - r.origin.y);
        controller.updateSceneAt_withPosition(index);
    }
    controller.updateSelectPath();
}

} // namespace

void AppDelegate::borderLayoutLeftAlign(const QList<qint64>& indexes)
{
    alignEdges(*this, indexes, 0);
}

void AppDelegate::borderLayoutRightAlign(const QList<qint64>& indexes)
{
    alignEdges(*this, indexes, 1);
}

void AppDelegate::borderLayoutTopAlign(const QList<qint64>& indexes)
{
    alignEdges(*this, indexes, 2);
}

void AppDelegate::borderLayoutBottomAlign(const QList<qint64>& indexes)
{
    alignEdges(*this, indexes, 3);
}

// ---- Even spacing ------------------------------------------------------------

double AppDelegate::minNumber(const QList<double>& numbers)
{
    return numbers.isEmpty() ? 0 : *std::min_element(numbers.begin(), numbers.end());
}

double AppDelegate::maxNumber(const QList<double>& numbers)
{
    return numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
}

// A bubble sort that repeats its swaps on follower, so that indexes stay paired with their values.
// Equal numbers are not swapped and keep their order. A follower of another length is left
// untouched.
void AppDelegate::sort(QList<double>& numbers, QList<qint64>* follower)
{
    const bool follow = follower && follower->size() == numbers.size();
    const qsizetype n = numbers.size();
    for (qsizetype pass = 0; pass + 1 < n; ++pass) {
        for (qsizetype i = 0; i + 1 < n - pass; ++i) {
            if (numbers[i] > numbers[i + 1]) {
                std::swap(numbers[i], numbers[i + 1]);
                if (follow)
                    std::swap((*follower)[i], (*follower)[i + 1]);
            }
        }
    }
}

namespace {

// Even spacing along one axis; `selection` takes the layout order when
// `indexes` is that selection.
void spaceEvenly(AppDelegate& controller, const QList<qint64>& indexes, QList<qint64>* selection, bool horizontal)
{
    const Axis& axis = horizontal ? kHorizontal : kVertical;
    const std::shared_ptr<QKTemplateInstance> document = controller.collageInstance();
    if (!document)
        return;
    QList<qint64> members;
    // Filled together with members and only for elements that exist, so the same position in the
    // lists means the same element.
    QList<double> starts, ends;
    double lengths = 0;
    for (qint64 index : indexes) {
        const QKTemplateInstance::Element element = document->borderLayoutAt(index);
        if (!element)
            continue;
        const platform::Rect r = element->resourcePos();
        members.append(index);
        starts.append(axis.start(r));
        ends.append(axis.start(r) + axis.length(r));
        lengths += axis.length(r);
    }
    // With two members both stay; with fewer the gap has no meaning.
    if (members.size() < 3)
        return;
    // The free room is the full span less the summed lengths, shared among the gaps. Starts 0, 30
    // and 100 with lengths 10, 20 and 20 span 120, so the gap is (120 - 50) / 2 = 35. Overlapping
    // members can make it negative, and they are then spaced with an even overlap.
    const double gap = (AppDelegate::maxNumber(ends) - AppDelegate::minNumber(starts) - lengths)
                       / double(members.size() - 1);

    // Compared before the sort, which reorders members. If an index had no element the lists
    // differ, and the selection keeps its own order.
    const bool isSelection = members == *selection;
    AppDelegate::sort(starts, &members);
    // Old frames are matched to the selection by position, so after this reorder they have to be
    // taken again before a group move.
    if (isSelection)
        *selection = members;

    if (horizontal)
        controller.borderLayoutHAverageSpaceChanging_withCellSpace(members, gap);
    else
        controller.borderLayoutVAerageSpaceChanging_withCellSpace(members, gap);
    controller.updateSelectPath();
}

// Expects the indexes sorted by position along the axis. The first and last members stay and those
// between are placed one after another.
void spaceChanging(AppDelegate& controller, const QList<qint64>& indexes, double gap, bool horizontal)
{
    const Axis& axis = horizontal ? kHorizontal : kVertical;
    const std::shared_ptr<QKTemplateInstance> document = controller.collageInstance();
    if (!document)
        return;
    const QList<qint64> members = indexes;
    for (qsizetype k = 1; k + 1 < members.size(); ++k) {
        // Read from the model after the previous step has moved it, so the loop must run forwards.
        // With starts 0, 30 and 100, lengths 10, 20 and 20 and a gap of 35, the middle one goes to
        // 45 and ends at 65, which is 35 short of 100.
        const QKTemplateInstance::Element previous = document->borderLayoutAt(members[k - 1]);
        const QKTemplateInstance::Element element = document->borderLayoutAt(members[k]);
        if (!previous || !element)
            continue;
        const platform::Rect before = previous->resourcePos();
        const platform::Rect r = element->resourcePos();
        platform::Rect moved = r;
        axis.setStart(moved, axis.start(before) + axis.length(before) + gap);
        moveElement(element, moved.origin.x - r.origin.x, moved.origin.y - r.origin.y);
        controller.updateSceneAt_withPosition(members[k]);
    }
}

} // namespace

void AppDelegate::borderLayoutHAverageSpace(const QList<qint64>& indexes)
{
    spaceEvenly(*this, indexes, &_mulBorderIndexs, true);
}

void AppDelegate::borderLayoutVAerageSpace(const QList<qint64>& indexes)
{
    spaceEvenly(*this, indexes, &_mulBorderIndexs, false);
}

void AppDelegate::borderLayoutHAverageSpaceChanging_withCellSpace(const QList<qint64>& indexes, double gap)
{
    spaceChanging(*this, indexes, gap, true);
}

void AppDelegate::borderLayoutVAerageSpaceChanging_withCellSpace(const QList<qint64>& indexes, double gap)
{
    spaceChanging(*this, indexes, gap, false);
}

// ---- Rubber band -------------------------------------------------------------

platform::Rect AppDelegate::newBorderFrameByPoint_withPoint(const platform::Point& a, const platform::Point& b)
{
    // A band without width or height counts as no band at all and gives the zero rectangle.
    if (a.x == b.x || a.y == b.y)
        return platform::rectZero();
    return platform::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
}

QList<qint64> AppDelegate::borderIndexsInRect(const platform::Rect& rect) const
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    return templ ? templ->borderIndexsInRect(rect) : QList<qint64>();
}

// Rebuilds the selection from scratch at each call, so elements that the shrinking band no longer
// touches drop out.
void AppDelegate::multipleChoiceBorder(const platform::Point& dragPoint)
{
    _mulBorderIndexs.clear();
    const platform::Rect band = newBorderFrameByPoint_withPoint(dragPoint, _downPoint);
    const QList<qint64> found = borderIndexsInRect(transform_withRect(changeAffineTransform().inverted(), band));
    // Set only while it is -1, so the alignment reference stays the first element found as the
    // band grows or shrinks.
    if (!found.isEmpty() && _firstIndexOfMulSelect == -1)
        _firstIndexOfMulSelect = found.first();
    _mulBorderIndexs = found;
    // Recorded along with the selection, because mulBorderRotate turns members from these angles.
    _mulSelBdDegDic = mulBorderDeg(found);
}

// ---- Reference state ---------------------------------------------------------

QList<platform::Rect> AppDelegate::mulSelBordersOldFrm(const QList<qint64>& indexes) const
{
    QList<platform::Rect> frames;
    frames.reserve(indexes.size());
    for (qint64 index : indexes) {
        const QKTemplateInstance::Element element =
            _collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr;
        // A member without element keeps its place in the list, so that the
        // k-th frame stays the k-th member's.
        frames.append(element ? element->resourcePos() : platform::Rect());
    }
    return frames;
}

void AppDelegate::updateMulSelBdOldFrm(const QList<qint64>& indexes)
{
    _mulSelBdOldFrm = mulSelBordersOldFrm(indexes);
}

// Members without a photo leave no gap here, unlike in mulSelBordersOldFrm. For members 2, 5 and 7
// where 5 has no photo, the list holds the photo frames of 2 and 7 at positions 0 and 1.
void AppDelegate::updateMulSelResOldFrm(const QList<qint64>& indexes)
{
    _mulSelResOldFrm.clear();
    if (!_collageInstance)
        return;
    for (qint64 index : indexes) {
        if (const std::shared_ptr<QKResourceLayout> photo = heldPhoto(_collageInstance->borderLayoutAt(index)))
            _mulSelResOldFrm.append(photo->resourcePos());
    }
}

// Keyed by the index as text and not by position, so reordering the selection does not disturb the
// angles.
QHash<QString, float> AppDelegate::mulBorderDeg(const QList<qint64>& indexes) const
{
    QHash<QString, float> angles;
    if (!_collageInstance)
        return angles;
    for (qint64 index : indexes) {
        if (const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(index))
            angles.insert(QString::number(index), static_cast<float>(element->resourceRotateDegree()));
    }
    return angles;
}

void AppDelegate::updateMulSelectOldDegree()
{
    // Without a selected element there is nothing to measure a turn against, and the recorded
    // angles stay as they were.
    if (_selBorderIndex >= 0)
        _mulSelBdDegDic = mulBorderDeg(_mulBorderIndexs);
}

// ---- Group changes -----------------------------------------------------------

void AppDelegate::mulSelBorderFrameChanging_withDragPt(const QList<platform::Rect>& oldFrames,
                                                       const platform::Point& dragPoint)
{
    if (!_collageInstance)
        return;
    const platform::AffineTransform toView = changeAffineTransform();
    const platform::Point delta{dragPoint.x - _downPoint.x, dragPoint.y - _downPoint.y};
    const QList<qint64> members = _mulBorderIndexs;
    // Pairs members and frames by position and stops at the shorter list. Starting from the old
    // frame keeps the result dependent on the whole drag and not on how many steps it took.
    for (qsizetype k = 0; k < members.size() && k < oldFrames.size(); ++k) {
        if (const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(members[k]))
            element->setResourcePos(movedInView(toView, oldFrames[k], delta));
    }
}

void AppDelegate::mulSelResBorderFrameChanging_withDragPt(const QList<platform::Rect>& oldFrames,
                                                          const platform::Point& dragPoint)
{
    if (!_collageInstance)
        return;
    const platform::AffineTransform toView = changeAffineTransform();
    const platform::Point delta{dragPoint.x - _downPoint.x, dragPoint.y - _downPoint.y};
    // Counts photos, not members, and advances only when one is found. This mirrors how
    // updateMulSelResOldFrm fills the list, so the members that hold photos must be the same in
    // both.
    qsizetype j = 0;
    for (qint64 index : QList<qint64>(_mulBorderIndexs)) {
        const std::shared_ptr<QKResourceLayout> photo = heldPhoto(_collageInstance->borderLayoutAt(index));
        if (!photo)
            continue;
        if (j >= oldFrames.size())
            break;
        photo->setResourcePos(movedInView(toView, oldFrames[j++], delta));
    }
}

void AppDelegate::mulBorderRotate(const platform::Point& dragPoint)
{
    const QKTemplateInstance::Element selected =
        _collageInstance ? _collageInstance->borderLayoutAt(_selBorderIndex) : nullptr;
    if (!selected)
        return;
    const double angle = calculateAngleByCosineLaw_withDragPoint(dragPoint, selected->resourcePos());
    selected->setResourceRotateDegree(angle);
    // The others turn by what the selected element turned since mouse down,
    // each from its own angle then.
    const double turn = angle - _selBdDegree;
    for (qint64 index : QList<qint64>(_mulBorderIndexs)) {
        if (index == _selBorderIndex)
            continue;
        // A member missing from the recorded angles counts as 0 and ends up at the turn itself, so
        // the angles must be recorded for the current selection.
        if (const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(index))
            element->setResourceRotateDegree(_mulSelBdDegDic.value(QString::number(index)) + turn);
    }
}

void AppDelegate::updateMultiSelectsItem(const QList<qint64>& indexes)
{
    for (qint64 index : QList<qint64>(indexes))
        updateSceneAt_withPosition(index);
}

// Reads the angles back from the model, so it has to follow mulBorderRotate. Without a view it
// does nothing, and the model keeps the new angles.
void AppDelegate::updateMultiSelectsItemRotate(const QList<qint64>& indexes)
{
    if (!_collageInstance || !m_collageShowView)
        return;
    for (qint64 index : QList<qint64>(indexes)) {
        const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(index);
        if (!element)
            continue;
        m_collageShowView->setSceneRotateAngleAt(index + 1, element->resourceRotateDegree());
        m_collageShowView->setSceneRotatePositionAt(index + 1, platform::Rect());
    }
}
