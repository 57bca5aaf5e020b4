/*
 * Turns mouse events on the canvas into selection, dragging, text editing, duplication and
 * deletion. Mouse down picks the element and handle and stores the starting frames, angle and
 * element count, which the drag and copy steps rely on until the button is released.
 * _selBorderIndex, _editingTextIndex and _mulBorderIndexs hold positions in the element list, so
 * code that removes elements must shift or reset them, and must keep scene i + 1 matched to
 * element i.
 */
#include "canvas/AppDelegate.h"

#include <QWidget>

#include <algorithm>

#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKHotSpot.h"
#include "canvas/QKScrollViewInterface.h"
#include "canvas/QKSelectionPanelsInterface.h"
#include "canvas/QKTextEditingView.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"

namespace {

// Resource type codes of the panels that follow the selection.
enum : std::int32_t {
    kTypeBackground = 1,
    kTypeFrame = 3,
    kTypeClipArt = 6,
    kTypeTextStyle = 7,
    kTypeCalendar = 11,
    kTypeNone = 12,
};

// Gap between the zoom bar and the scroll view's edge.
constexpr double kFadeMargin = 20;

} // namespace

// ---- Mouse down ---------------------------------------------------------------

void AppDelegate::sendDownPoint_sender(const platform::Point& point, QKCanvasViewInterface*)
{
    // Set once endEditText has run below, since by then it has rendered the old text again or
    // removed it.
    bool endedEditing = false;
    _mouseActionType = QKHotSpot::kNone;
    if (_selTemplateIndex == -1) {
        _selBorderIndex = -1;
        _selBorderRect = platform::Rect();
    } else {
        _downPoint = point;
        _oldSelBorderIndex = _selBorderIndex;

        if (_selBorderIndex >= 0) {
            // The handles of the present selection are tried first, even where another element
            // lies on top of them.
            const std::int32_t type = pointAtSelRotateRc(point);
            // The interior is not a handle: a click there picks afresh below.
            _mouseActionType = type == QKHotSpot::kMove ? QKHotSpot::kNone : type;
            if (_mouseActionType == QKHotSpot::kNone) {
                // Elements are stored in template coordinates, so the canvas point goes back
                // through the inverse transform before the lookup.
                const platform::Point inTemplate = changeAffineTransform().inverted().apply(point);
                _selBorderIndex = _collageInstance ? _collageInstance->borderIndexOfDownPt(inTemplate) : -1;
            }
        }

        if (_selBorderIndex != _oldSelBorderIndex && _oldSelBorderIndex != -1 && _collageInstance &&
            _collageInstance->bTextClassInBorderList(_oldSelBorderIndex)) {
            // An empty text goes when its editing ends, so the indexes read
            // above may shift; endEditText keeps them pointing at the same
            // elements.
            if (_oldSelBorderIndex == _editingTextIndex) {
                endEditText();
                endedEditing = true;
            }
            else if (auto text =
                         std::dynamic_pointer_cast<QKText>(_collageInstance->borderLayoutAt(_oldSelBorderIndex)))
                text->stopEditing();
        }

        // This scan and the next overwrite _selBorderIndex, with -1 on a miss. Photo handles are
        // tried if the old selection is in photo mode. If no handle is known after that, the scan
        // over the elements decides and replaces the index looked up above.
        if (isPhotoModeSlotAt(_oldSelBorderIndex))
            _mouseActionType = bPointAtResourcePos(_downPoint);
        if (_mouseActionType == QKHotSpot::kNone)
            _mouseActionType = bPointAtRotateRc(_downPoint);

        const QKTemplateInstance::Element element =
            _collageInstance ? _collageInstance->borderLayoutAt(_selBorderIndex) : nullptr;
        // Angle, frame and photo frame are kept as they stand at the press; without a selection
        // they fall back to 0 and default rectangles.
        _selBdDegree = element ? element->resourceRotateDegree() : 0;
        _selBorderRect = element ? element->resourcePos() : platform::Rect();
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
        const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
        _selBorderResRc = photo ? photo->resourcePos() : platform::Rect();

        setEditToolBarFrame();

        if (_selBorderIndex != _oldSelBorderIndex) {
            // A slot can still be in photo mode after the selection moved on
            // without a click (an element added meanwhile); the old selection
            // is re-rendered below, any other such slot here.
            for (qint64 left : updateDrawBorderType_withType(_selBorderIndex, TSYBorderLayout::kFrameMode))
                if (left != _oldSelBorderIndex)
                    changeTextureAt(left);
        }

        // copyBorderWithAltKey compares with this count, so that one press does not copy again on
        // each drag event.
        _oldBorderCount = _collageInstance ? _collageInstance->borderCountOfTemplate() : 0;
        if (_selBorderIndex == -1)
            _mouseActionType = QKHotSpot::kNone;
    }

    // Runs before the tests on the group below, because it may extend the group or drop it when
    // the click fell outside.
    pressCmdAddSelectIndex();

    if (_selBorderIndex == -1) {
        removeMulBorderBezierPath();
        _firstIndexOfMulSelect = -1;
        updateSelectPath();
    } else if (!_mulBorderIndexs.isEmpty()) {
        // The members' state at mouse down is what a group drag starts from.
        updateMulSelBdOldFrm(_mulBorderIndexs);
        updateMulSelResOldFrm(_mulBorderIndexs);
        updateMulSelectOldDegree();
        updateSelectPath();
        _firstIndexOfMulSelect = _mulBorderIndexs.first();
    } else {
        updateSelectPath();
    }

    mulBorderBezierPathByCmdKey(_selBorderIndex);
    sendSelBorderChangedNotification(_selBorderIndex);

    if (_selBorderIndex != _oldSelBorderIndex && _oldSelBorderIndex != -1) {
        if (_editingTextIndex == -1) {
            // A text whose editing just ended has been shown again already.
            const qint64 count = _collageInstance ? _collageInstance->borderCountOfTemplate() : 0;
            if (_oldSelBorderIndex < count && !endedEditing)
                changeTextureAt(_oldSelBorderIndex);
        } else {
            endEditText();
        }
    }
    _bTextEdit = false;

    // Comes after the selection is settled, because resourceTypeBySelIndex may also hand the
    // selected calendar to the panels.
    if (_selectionPanels)
        _selectionPanels->tabAutoAnimation(resourceTypeBySelIndex(_selBorderIndex));
    if (m_collageShowView)
        m_collageShowView->setNeedsDisplay(true);
}

// ---- In-place text editing -----------------------------------------------------
//
// A text open in its editor keeps its scene, which shows nothing while the
// editor shows the text (the element draws nothing while it is edited), so
// scene i + 1 is element i's throughout and every refresh, move and rebuild
// reaches the right scene. These two are the only way in and out.

void AppDelegate::beginEditTextAt(qint64 index)
{
    const auto text =
        std::dynamic_pointer_cast<QKText>(_collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr);
    if (!text || index == _editingTextIndex)
        return;
    // Ending another text's editing removes it when it was left empty.
    const qint64 ending = _editingTextIndex;
    // The count shows whether endEditText removed the other text. If that was element 1 and this
    // one is element 3, it is now element 2. The pointer in text shares ownership and is not
    // affected by the shift.
    const qint64 count = _collageInstance->borderCountOfTemplate();
    endEditText();
    if (_collageInstance->borderCountOfTemplate() < count && ending < index)
        --index;
    text->setTransform(changeAffineTransform());
    installTextEditingViewFactory();
    text->newTextViewWithRect_scale(borderViewRectAt(index), m_collageShowView ? m_collageShowView->imageScaling() : 1.0);
    text->setFatherView(m_collageShowView ? m_collageShowView->widget() : nullptr);
    // Set before the texture is renewed, so that the scene is rendered with this text already
    // recorded as open.
    _editingTextIndex = index;
    changeTextureAt(index);
}

void AppDelegate::endEditText()
{
    // With no text open this does nothing, so callers need not check first.
    if (_editingTextIndex == -1)
        return;
    const qint64 index = _editingTextIndex;
    // Cleared before the work, so that a call coming back here from one of the steps below returns
    // at once.
    _editingTextIndex = -1;
    _bTextEdit = false;
    const auto text =
        std::dynamic_pointer_cast<QKText>(_collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr);
    if (!text)
        return;
    // The editor is stopped before the storage is read, because the stored string decides whether
    // the text stays. Blanks alone count as empty, since the string is trimmed first.
    text->stopEditing();
    const std::optional<platform::AttributedString> typed = text->textStorage();
    if (typed && !typed->string.trimmed().isEmpty()) {
        changeTextureAt(index);
        return;
    }
    // Nothing was typed: as in any text editor, an empty text box goes
    // rather than stay behind as an invisible element.
    _collageInstance->removeBorderFromTemplate(index);
    // Element and scene are removed together: element 2 has scene 3.
    if (m_collageShowView)
        m_collageShowView->removeSceneAt(index + 1);
    // Brings one stored index in line with the shortened list. After the removal of 2, an index of
    // 1 stays, 2 becomes -1 and 4 becomes 3. An index of -1 stays, as it is below the removed one.
    const auto follow = [index](qint64& i) {
        if (i == index)
            i = -1;
        else if (i > index)
            --i;
    };
    // Read before follow changes the index; afterwards -1 could also mean that nothing had been
    // selected.
    const bool wasSelected = _selBorderIndex == index;
    follow(_selBorderIndex);
    follow(_oldSelBorderIndex);
    follow(_firstIndexOfMulSelect);
    QList<qint64> members;
    // The loop changes a copy of each index, so the surviving members are gathered in a new list,
    // in their old order.
    for (qint64 member : std::as_const(_mulBorderIndexs)) {
        follow(member);
        if (member != -1)
            members.append(member);
    }
    _mulBorderIndexs = members;
    if (wasSelected) {
        removeEditToolBarViewFromSuperView();
        updateSelectPath();
    }
    updateDrawTemplateImage();
    setBEdit(true);
}

// ---- Multiple selection bookkeeping -----------------------------------------------

void AppDelegate::ensureMulBoderIndexCreated()
{
    // The list always exists; an empty one stands for the original's missing list.
}

bool AppDelegate::isExistIndexInMulSelBdIndexs(qint64 index) const
{
    return _mulBorderIndexs.contains(index);
}

bool AppDelegate::bCancelMulChoice(qint64 index) const
{
    // A click on a member keeps the group, so that it can be dragged as a whole. A click
    // elsewhere, or on nothing, ends it.
    return _mulBorderIndexs.isEmpty() || !isExistIndexInMulSelBdIndexs(index);
}

void AppDelegate::removeMulBorderBezierPath()
{
    _mulBorderIndexs.clear();
}

// With the command key down, the clicked element joins the group, which starts with the former
// selection: with 2 selected, a click on 5 gives 2, 5. A member clicked again stays in the group
// and is not listed twice. Without the key, or on empty canvas, bCancelMulChoice decides whether
// the group lasts.
void AppDelegate::pressCmdAddSelectIndex()
{
    const bool command = m_collageShowView && m_collageShowView->isPressCmdKey();
    if (command && _selBorderIndex != -1) {
        ensureMulBoderIndexCreated();
        if (_mulBorderIndexs.isEmpty() && _oldSelBorderIndex != -1)
            _mulBorderIndexs.append(_oldSelBorderIndex);
        if (!isExistIndexInMulSelBdIndexs(_selBorderIndex))
            _mulBorderIndexs.append(_selBorderIndex);
        return;
    }
    if (bCancelMulChoice(_selBorderIndex))
        removeMulBorderBezierPath();
}

void AppDelegate::mulBorderBezierPathByCmdKey(qint64 index)
{
    if (!m_collageShowView || !m_collageShowView->isPressCmdKey() || index < 0)
        return;
    ensureMulBoderIndexCreated();
    // pressCmdAddSelectIndex may have added the index already during the same press, so the test
    // keeps the list free of duplicates.
    if (!isExistIndexInMulSelBdIndexs(index))
        _mulBorderIndexs.append(index);
}

// ---- Selection notices and panels -------------------------------------------------

void AppDelegate::sendSelBorderChangedNotification(qint64 index)
{
    platform::NotificationCenter& center = QKNotificationCenter();
    const QKTemplateInstance::Element element = _collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr;
    // Noted before the posts: an observer's command that redraws must not
    // tell the panels of this selection a second time.
    m_noticedSelection = element;
    m_noticedAny = element != nullptr;
    QVariantMap info;
    bool hasInfo = false;
    // Shared by the three kinds of element that carry shadows. An unset colour is left out of the
    // map instead of being sent as a default, so observers must allow for its absence.
    const auto addShadow = [&info](qint64 blur, const platform::Size& offset,
                                   const std::optional<platform::Color>& color) {
        info.insert(QString::fromLatin1(QKLayoutShadowBlurRadius), QVariant::fromValue(blur));
        info.insert(QString::fromLatin1(QKLayoutShadowOffsetX), QVariant::fromValue(offset.width));
        info.insert(QString::fromLatin1(QKLayoutShadowOffsetY), QVariant::fromValue(offset.height));
        if (color)
            info.insert(QString::fromLatin1(QKLayoutShadowColor), QVariant::fromValue(*color));
    };
    if (const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element)) {
        info.insert(QString::fromLatin1(QKLayoutBorderWidth), QVariant::fromValue(qint64(slot->borderWidth())));
        info.insert(QString::fromLatin1(QKLayoutBorderCorner), QVariant::fromValue(slot->cornersRadius()));
        if (slot->borderColor())
            info.insert(QString::fromLatin1(QKLayoutBorderColor), QVariant::fromValue(*slot->borderColor()));
        addShadow(slot->borderShaowBlurRadius(), slot->borderShadowOffset(), slot->borderShadowColor());
        hasInfo = true;
    } else if (const auto calendar = std::dynamic_pointer_cast<QKCalendar>(element)) {
        addShadow(calendar->calendarShaowBlurRadius(), calendar->calendarShadowOffset(),
                  calendar->calendarShadowColor());
        hasInfo = true;
    } else if (const auto text = std::dynamic_pointer_cast<QKText>(element)) {
        addShadow(text->textShaowBlurRadius(), text->textShadowOffset(), text->textShadowColor());
        hasInfo = true;
    }
    // An empty selection, or an element of another kind, is announced too, but without details.
    if (hasInfo)
        center.post(QString::fromLatin1(QKSelectBorderChangedNotification), info);
    else
        center.post(QString::fromLatin1(QKSelectBorderChangedNotification));

    // Sent on each call, with false for anything but a calendar, so that observers also learn when
    // a calendar is no longer selected.
    const bool isCalendar = _collageInstance && _collageInstance->bCalendarClassInBorderList(index);
    center.post(QString::fromLatin1(QKCalendarSelectChangedNotification), isCalendar);
}

// Chooses the panel that suits the selection. The order of the tests matters: texts and calendars
// are recognised by class before the id is searched for the clip art mark, and clip art is caught
// before the frame test, which applies to simple templates. For a calendar the element is also
// passed to the panels, so this is more than a query.
std::int32_t AppDelegate::resourceTypeBySelIndex(qint64 index)
{
    if (index == -1)
        return kTypeBackground;
    const QKTemplateInstance::Element element = _collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr;
    if (!element)
        return kTypeNone;
    if (_collageInstance->bTextClassInBorderList(index))
        return kTypeTextStyle;
    if (_collageInstance->bCalendarClassInBorderList(index)) {
        if (_selectionPanels)
            _selectionPanels->setCalendar(std::dynamic_pointer_cast<QKCalendar>(element));
        return kTypeCalendar;
    }
    if (element->borderID().contains(QStringLiteral("clipArt_")))
        return kTypeClipArt;
    if (_collageInstance->bBorderClassInBorderList(index) && _collageInstance->isSimpleTemplate())
        return kTypeFrame;
    return kTypeNone;
}

// ---- Drag, up, move -------------------------------------------------------------

void AppDelegate::sendDragPoint_sender(const platform::Point& point, QKCanvasViewInterface*)
{
    // The copy is made first and takes over the selection, so the move that follows acts on it and
    // the source stays put. Later drag events of the same press make no further copy and go on
    // moving the first.
    if (m_collageShowView && m_collageShowView->isPressAltKey()) {
        copyBorderWithAltKey();
        changeBorderFrame_withDragPoint(QKHotSpot::kMove, point);
    } else if (_selBorderIndex != -1 && _collageInstance) {
        // A slot in photo mode passes the drag to its photo. Otherwise the element's frame takes
        // it, except for a text or other non-slot element being edited, which is not moved.
        if (isPhotoModeSlotAt(_selBorderIndex)) {
            resMouseActionChanged_withType(point, _mouseActionType);
        } else if (_collageInstance->bBorderClassInBorderList(_selBorderIndex) ||
                   !_collageInstance->IsEditingAtIndex(_selBorderIndex)) {
            changeBorderFrame_withDragPoint(_mouseActionType, point);
            setEditToolBarFrame();
        }
    }
    if (_selBorderIndex == -1)
        multipleChoiceBorder(point);
    updateSelectPath();
    setScalingFadeFrame();
    updateDrawTemplateImage();
}

void AppDelegate::sendMouseUpPoint_sender(const platform::Point&, QKCanvasViewInterface*)
{
    if (_selBorderIndex == -1 && _mulBorderIndexs.isEmpty())
        _firstIndexOfMulSelect = -1;
    // The group is announced at the release, not with each drag event.
    if (!_mulBorderIndexs.isEmpty())
        QKNotificationCenter().post(QString::fromLatin1(QKLayoutMulSelectedNotification));
}

void AppDelegate::sendMouseMovePoint_sender(const platform::Point& point, QKCanvasViewInterface*)
{
    _mouseActionType = borderHotSpotTypeByPoint(point);
    // Photo handles are asked about where no element's frame is hit. Neither scan touches the
    // selection.
    if (_mouseActionType == QKHotSpot::kNone)
        _mouseActionType = matterHotSpotTypeByPoint(point);
}

void AppDelegate::setScalingFadeFrame()
{
    if (!_scrollView)
        return;
    platform::Rect fade = _scrollView->scalingViewFrameToScrollViewContent();
    // Puts the zoom bar at the other edge when the selection lies over its default place. With
    // content 1000 high and a bar 30 high, y is 20 in that case and 1000 - 30 - 20 = 950
    // otherwise.
    if (platform::rectsIntersect(borderViewRectAt(_selBorderIndex), _scrollView->defaultScalingViewFrame()))
        fade.origin.y = kFadeMargin;
    else
        fade.origin.y = _scrollView->contentSize().height - fade.size.height - kFadeMargin;
    _scrollView->setFadeRect(fade);
}

// ---- Option-drag duplicate ------------------------------------------------------

void AppDelegate::copyBorderWithAltKey()
{
    if (_selBorderIndex == -1 || !_collageInstance)
        return;
    const std::shared_ptr<QKTemplate> templ = _collageInstance->template_();
    const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(_selBorderIndex);
    // A count above the one stored at mouse down means that this press has already made its copy:
    // 5 elements at the press, 6 after it.
    if (!templ || !element || _collageInstance->borderCountOfTemplate() > _oldBorderCount)
        return;
    if (_mulBorderIndexs.contains(_selBorderIndex)) {
        copyMultipleSelectionWithAltKey();
        return;
    }
    if (!templ->addBorderToTemplateWithBorderLayout(element))
        return;
    // The new element is the last in the list and so the topmost. Selecting it makes the rest of
    // the drag move the copy.
    const qint64 added = _collageInstance->borderCountOfTemplate() - 1;
    addTextureAt(added);
    _selBorderIndex = added;
}

void AppDelegate::copyMultipleSelectionWithAltKey()
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance->template_();
    // Copied in element order, so that the copies lie over one another as
    // their sources do; each copy takes its source's place in the group, so
    // the reference frames of the group move (one per member, in member
    // order) now move the copies and the sources stay where they are.
    QList<qint64> sources = _mulBorderIndexs;
    std::sort(sources.begin(), sources.end());
    // Maps each source to its copy: sources 1 and 3 in a list of 5 elements get the copies 5 and
    // 6.
    QHash<qint64, qint64> copyOf;
    for (qint64 source : std::as_const(sources)) {
        const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(source);
        if (!element || !templ->addBorderToTemplateWithBorderLayout(element))
            continue;
        const qint64 added = _collageInstance->borderCountOfTemplate() - 1;
        addTextureAt(added);
        copyOf.insert(source, added);
    }
    // When nothing could be copied, the group and its stored frames stay as they are.
    if (copyOf.isEmpty())
        return;
    // The group's state at mouse down passes from each source to its copy: a
    // frame per member, a photo frame per member holding a photo (both in
    // member order), an angle per index. A member that could not be copied
    // leaves the group with its frames.
    QList<qint64> copies;
    QList<platform::Rect> frames;
    QList<platform::Rect> photoFrames;
    QHash<QString, float> angles;
    // Counts photo frames separately, as that list has entries just for members with a photo. In a
    // group 3, 1, 4 where 3 holds none, member 1 uses photo frame 0 and member 4 uses photo frame
    // 1.
    qsizetype photo = 0;
    for (qsizetype k = 0; k < _mulBorderIndexs.size(); ++k) {
        const qint64 source = _mulBorderIndexs[k];
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(source));
        const bool holdsPhoto = slot && slot->resourceLayout();
        if (copyOf.contains(source)) {
            const qint64 copy = copyOf.value(source);
            copies.append(copy);
            frames.append(_mulSelBdOldFrm.value(k));
            if (holdsPhoto && photo < _mulSelResOldFrm.size())
                photoFrames.append(_mulSelResOldFrm.at(photo));
            if (_mulSelBdDegDic.contains(QString::number(source)))
                angles.insert(QString::number(copy), _mulSelBdDegDic.value(QString::number(source)));
        }
        // Advances for a member without a copy as well, because its photo frame still takes a
        // place in the old list.
        if (holdsPhoto)
            ++photo;
    }
    // Both indexes fall back to the first copy. The list of copies cannot be empty here, since
    // each key of copyOf came from the group.
    _firstIndexOfMulSelect = copyOf.value(_firstIndexOfMulSelect, copies.first());
    _selBorderIndex = copyOf.value(_selBorderIndex, copies.first());
    _mulBorderIndexs = copies;
    _mulSelBdOldFrm = frames;
    _mulSelResOldFrm = photoFrames;
    _mulSelBdDegDic = angles;
}

// ---- Edit modes -----------------------------------------------------------------

QList<qint64> AppDelegate::updateDrawBorderType_withType(qint64 index, std::int32_t type)
{
    // Collects the slots whose mode really changed, so that the caller can render just those
    // again. With slot 0 in photo mode, giving photo mode to slot 2 returns 0 and 2. A slot that
    // already had its new mode is not listed.
    QList<qint64> changed;
    const qint64 count = _collageInstance ? _collageInstance->borderCountOfTemplate() : 0;
    for (qint64 i = 0; i < count; ++i) {
        if (!_collageInstance->bBorderClassInBorderList(i))
            continue;
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(i));
        if (!slot)
            continue;
        const std::int32_t before = slot->borderDrawType();
        if (type == TSYBorderLayout::kFrameMode) {
            if (before == TSYBorderLayout::kPhotoMode)
                slot->setBorderDrawType(TSYBorderLayout::kFrameMode);
        } else {
            slot->setBorderDrawType(i == index ? TSYBorderLayout::kPhotoMode : TSYBorderLayout::kFrameMode);
        }
        if (slot->borderDrawType() != before)
            changed.append(i);
    }
    return changed;
}

// ---- Double click ---------------------------------------------------------------

void AppDelegate::doubleClickOfDownPoint_sender(const platform::Point&, QKCanvasViewInterface*)
{
    // Works on the current selection and ignores the point, so the mouse down must have been
    // handled before.
    const qint64 index = _selBorderIndex;
    const QKTemplateInstance::Element element = _collageInstance ? _collageInstance->borderLayoutAt(index) : nullptr;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
    if (element && _collageInstance->bBorderClassInBorderList(index)) {
        // An empty slot has no photo to adjust, so it stays in frame mode.
        if (slot && slot->resourceLayout()) {
            updateDrawBorderType_withType(index, TSYBorderLayout::kPhotoMode);
            changeTextureAt(index);
            updateSelectPath();
        }
    } else if (element && _collageInstance->bTextClassInBorderList(index)) {
        if (_editingTextIndex != index) {
            beginEditTextAt(index);
            // Set after the call, because beginEditTextAt may end another text and endEditText
            // clears this flag.
            _bTextEdit = _editingTextIndex != -1;
            updateSelectPath();
        }
    } else if (element && _collageInstance->bCalendarClassInBorderList(index)) {
        if (_selectionPanels) {
            _selectionPanels->tabAutoAnimation(kTypeCalendar);
            _selectionPanels->setCalendar(std::dynamic_pointer_cast<QKCalendar>(element));
        }
    }
    updateDrawTemplateImage();
}

void AppDelegate::installTextEditingViewFactory()
{
    QWidget* canvas = m_collageShowView ? m_collageShowView->widget() : nullptr;
    if (canvas)
        QKTextEditingView::installFactory(m_collageShowView);
}

void AppDelegate::stopEditText()
{
    endEditText();
}

// ---- Delete ---------------------------------------------------------------------

void AppDelegate::removeBorderAt_sender(const platform::Point&, QKCanvasViewInterface*)
{
    // The text open in its editor is ended first: an empty one goes then, and
    // the indexes below follow.
    endEditText();
    if (!_mulBorderIndexs.isEmpty()) {
        removeScenes(_mulBorderIndexs);
        removeMulBorderBezierPath();
    } else {
        // Sent while the calendar is still in the list, as its index could not be checked after
        // the removal.
        if (_collageInstance && _collageInstance->bCalendarClassInBorderList(_selBorderIndex))
            QKNotificationCenter().post(QString::fromLatin1(QKCalendarSelectChangedNotification), false);
        removeScenes({_selBorderIndex});
    }
    // The old index may now name a different element or none, so the selection is dropped before
    // the redrawing below.
    _selBorderIndex = -1;
    updateSelectPath();
    removeEditToolBarViewFromSuperView();
    updateDrawTemplateImage();
    setBEdit(true);
}

void AppDelegate::removeScenes(const QList<qint64>& indexes)
{
    // Highest index first, so that a removal does not shift the ones still to come: for 1 and 3,
    // removing 1 first would make 3 name the former 4. Dropping repeats needs the sorted order,
    // and a repeated index would otherwise remove a second element.
    QList<qint64> sorted = indexes;
    std::sort(sorted.begin(), sorted.end(), std::greater<qint64>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (qint64 index : sorted) {
        if (index < 0 || !_collageInstance || index >= _collageInstance->borderCountOfTemplate())
            continue;
        // Asked before the removal, because removeSingleBorder puts the slot back into frame mode.
        // Such a slot loses its photo but stays in the list, so its scene is rendered again and
        // not removed.
        if (isPhotoModeSlotAt(index)) {
            removeSingleBorder(index);
            changeTextureAt(index);
        } else {
            removeSingleBorder(index);
            if (m_collageShowView)
                m_collageShowView->removeSceneAt(index + 1);
        }
    }
}

void AppDelegate::removeSingleBorder(qint64 index)
{
    if (index == -1 || !_collageInstance)
        return;
    if (isPhotoModeSlotAt(index)) {
        _collageInstance->removeMatterFromBorderAt(index);
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(index));
        slot->setBDeleteResource(true);
        slot->setBorderDrawType(TSYBorderLayout::kFrameMode);
        return;
    }
    // Later elements move down by one, so the caller has to remove the matching scene and mend the
    // indexes it holds.
    _collageInstance->removeBorderFromTemplate(index);
    setBEdit(true);
}
