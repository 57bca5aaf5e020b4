/*
 * Places the edit toolbar below the selected element and carries out its commands on that element.
 * setEditToolBarFrame finds the element's lowest point, derives the toolbar's mode from the kind
 * of element and clamps the frame to the scrolled content. editToolBarActionChanged receives the
 * button codes, changes photo, slot mode or layer, and refreshes what is shown. Both work on
 * _selBorderIndex, so a layer move has to carry that index along, together with the index of a
 * text open in its editor.
 */
#include "canvas/AppDelegate.h"

#include <QAbstractScrollArea>
#include <QTransform>
#include <QWidget>

#include <algorithm>

#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKEditToolBar.h"
#include "canvas/QKEditToolBarInterface.h"
#include "canvas/QKScrollViewInterface.h"
#include "canvas/QKTextPanelInterface.h"
#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"

namespace {

// The toolbar's top edge lies this far below the turned element's lowest corner.
constexpr double kToolBarDistance = 8;

// Rectangles that only touch do not count as overlapping here: stacking
// order matters only where one element covers part of another.
bool rectsOverlap(const platform::Rect& a, const platform::Rect& b)
{
    if (!platform::rectsIntersect(a, b))
        return false;
    const platform::Rect common = platform::rectIntersection(a, b);
    // A shared edge has no area: (0, 0, 100, 100) and (100, 0, 50, 100) meet in a strip of width
    // 0, which is no overlap.
    return !common.isNull() && common.size.width > 0 && common.size.height > 0;
}

// Type 1 puts every slot in photo mode back into frame mode; any other type
// puts the slot at `index` into photo mode and every other slot into frame
// mode.
void setDrawTypes(QKTemplateInstance& document, qint64 index, std::int32_t type)
{
    const qint64 count = document.borderCountOfTemplate();
    for (qint64 i = 0; i < count; ++i) {
        const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(document.borderLayoutAt(i));
        if (!slot)
            continue;
        if (type == TSYBorderLayout::kFrameMode) {
            if (slot->borderDrawType() == TSYBorderLayout::kPhotoMode)
                slot->setBorderDrawType(TSYBorderLayout::kFrameMode);
        } else {
            slot->setBorderDrawType(i == index ? TSYBorderLayout::kPhotoMode : TSYBorderLayout::kFrameMode);
        }
    }
}

// Where a rectangle of canvas-view space, turned by `degrees` about its
// centre, shows on screen (global pixels); empty without a canvas widget.
QRect shownOnScreen(QKCanvasViewInterface* view, const platform::Rect& rect, double degrees)
{
    QWidget* canvas = view ? view->widget() : nullptr;
    if (!canvas)
        return {};
    const QRectF inWidget = view->widgetRectOfViewRect(rect);
    // For a point the calls apply in reverse order: the centre goes to the origin, the turn
    // follows, then the way back. Qt turns clockwise for positive angles on a widget, where y runs
    // down, so the changed sign turns a positive element angle counterclockwise.
    QTransform turn;
    turn.translate(inWidget.center().x(), inWidget.center().y());
    turn.rotate(-degrees);
    turn.translate(-inWidget.center().x(), -inWidget.center().y());
    const QRect shown = turn.mapRect(inWidget).toAlignedRect();
    // Mapping to global pixels shifts the rectangle without resizing it, so mapping one corner is
    // enough. The size is that of the upright box around the turned rectangle.
    return QRect(canvas->mapToGlobal(shown.topLeft()), shown.size());
}

std::int32_t effectTypeForCode(std::int32_t code)
{
    // Codes 10 to 17: Fuzzy, B&W, Sharpen, WarmColor, OldFilm, OldPhoto, MakeOld, None.
    static constexpr std::int32_t kEffects[] = {5, 1, 3, 6, 2, 4, 7, 0};
    // The index is the code's distance from kFuzzy, so kFuzzy + 3 picks the fourth entry, 6. The
    // code must lie within the eight entries; editToolBarActionChanged tests the range before it
    // calls.
    return kEffects[code - QKEditToolBar::kFuzzy];
}

} // namespace

// Returns the toolbar, building it on first use, or null while the canvas has no widget or sits in
// no scroll area. A null result is not remembered, so a later call tries again.
QKEditToolBarInterface* AppDelegate::editToolBar()
{
    if (_editToolBarView)
        return _editToolBarView;
    QWidget* canvas = m_collageShowView ? m_collageShowView->widget() : nullptr;
    QWidget* host = canvas ? canvas->parentWidget() : nullptr;
    while (host && !qobject_cast<QAbstractScrollArea*>(host))
        host = host->parentWidget();
    if (!host)
        return nullptr;
    auto* toolBar = new QKEditToolBar(host);
    _editToolBar = toolBar;
    _editToolBarView = toolBar;
    // The toolbar lives on the scroll view while shown and alone otherwise:
    // whichever goes first, the controller forgets it or deletes it (in its
    // destructor, while the members this forgets still exist).
    connect(toolBar, &QObject::destroyed, this, [this] {
        // Both members point to the same object and must be cleared together, or the early return
        // in editToolBar would hand out a deleted toolbar.
        _editToolBar = nullptr;
        _editToolBarView = nullptr;
    });
    return toolBar;
}

void AppDelegate::removeEditToolBarViewFromSuperView()
{
    if (_editToolBarView && _editToolBarView->hasSuperview())
        _editToolBarView->removeFromSuperview();
}

void AppDelegate::setEditToolBarFrame()
{
    const QKTemplateInstance::Element element =
        _collageInstance && _collageInstance->template_() ? _collageInstance->borderLayoutAt(_selBorderIndex) : nullptr;
    if (!element) {
        removeEditToolBarViewFromSuperView();
        return;
    }
    QKEditToolBarInterface* toolBar = editToolBar();
    if (!toolBar)
        return;
    setEditToolBarBtnStatus(_selBorderIndex);

    const platform::Rect r = transform_withRect(changeAffineTransform(), element->resourcePos());
    const platform::AffineTransform turn =
        QKTemplateElement::rotateTranform_withDegree(r, int(element->resourceRotateDegree()));
    // View y runs upwards here, so the corner with the smallest y is the lowest one on screen,
    // however the element is turned.
    const double low = minPointYOfChangedFrame_tranfrom(r, turn);
    const platform::Point centre{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};

    // Mode 2 stands for a text, 3 for a calendar, 1 for a slot whose photo has an id, and 0 for
    // the rest, including an empty slot.
    std::int32_t mode = 0;
    if (_collageInstance->bTextClassInBorderList(_selBorderIndex)) {
        mode = 2;
    } else if (_collageInstance->bCalendarClassInBorderList(_selBorderIndex)) {
        mode = 3;
    } else if (const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element)) {
        const std::shared_ptr<QKResourceLayout> photo = slot->resourceLayout();
        mode = photo && !photo->resourceID().isEmpty() ? 1 : 0;
    }
    // The mode is set before the size is read, so that the frame is computed from the toolbar as
    // it will be shown.
    toolBar->showEditToolBar(mode);
    const platform::Size size = toolBar->viewSize();

    const double cx = documentPtToScrollViewPt(centre).x;
    const double ly = documentPtToScrollViewPt({0, low}).y;
    const double height = _scrollView ? _scrollView->contentSize().height : 0;
    // The toolbar frame's y runs down from the top, hence height - ly. With the centre at x 300,
    // the lowest point at 400, content 1000 high and a toolbar of 200 by 40, the frame is (200,
    // 608, 200, 40), 8 below the element's end at 600.
    platform::Rect frame(cx - size.width / 2, height - ly + kToolBarDistance, size.width, size.height);
    frame = calculateEditToolBarFrame_withTrans(frame);

    toolBar->setViewFrame(frame);
    if (!toolBar->hasSuperview())
        toolBar->addToScrollView();
}

double AppDelegate::minPointYOfChangedFrame_tranfrom(const platform::Rect& rect, const platform::AffineTransform& t)
{
    const double x0 = rect.origin.x, y0 = rect.origin.y;
    const double x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    const platform::Point corners[] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    // A turned rectangle has its lowest point at a corner, so four points are enough. Starting
    // from a real corner matters, as a start of 0 would beat corners that are all positive. A 100
    // by 40 rectangle at the origin, turned by 90 degrees about its centre (50, 20), spans y -30
    // to 70 and gives -30.
    double low = t.apply(corners[0]).y;
    for (const platform::Point& corner : corners)
        low = std::min(low, t.apply(corner).y);
    return low;
}

platform::Rect AppDelegate::calculateEditToolBarFrame_withTrans(const platform::Rect& frame,
                                                                const platform::AffineTransform&) const
{
    platform::Rect r = frame;
    const platform::Size content = _scrollView ? _scrollView->contentSize() : platform::Size();
    // A frame at y 608 and 40 high would end at 648 in content 620 high, so it moves up to 580.
    // Sideways the right edge is settled last and decides when the toolbar is wider than the
    // content.
    if (r.origin.y + r.size.height > content.height)
        r.origin.y = content.height - r.size.height;
    r.origin.x = std::max(r.origin.x, 0.0);
    if (r.origin.x + r.size.width > content.width)
        r.origin.x = content.width - r.size.width;
    return r;
}

void AppDelegate::setEditToolBarBtnStatus(qint64 index)
{
    QKEditToolBarInterface* toolBar = editToolBar();
    if (!toolBar)
        return;
    const bool up = intersectIndexWith_ByType(index, 3) != -1;
    const bool down = intersectIndexWith_ByType(index, 4) != -1;
    // The status says which layer moves are possible: 3 for both, 0 for up alone, 1 for down alone
    // and 2 for neither.
    toolBar->setBtnStatus(up && down ? 3 : up ? 0 : down ? 1 : 2);
}

// Finds the nearest overlapping element in the stacking order, upwards for direction 3 and
// downwards for 4, or -1 if there is none. Elements lying elsewhere are skipped: if 0 overlaps 2
// but not 1, going up from 0 gives 2. editToolBarActionChanged passes its command code as the
// direction, so the two layer codes must stay 3 and 4.
qint64 AppDelegate::intersectIndexWith_ByType(qint64 index, std::int32_t direction) const
{
    if (!_collageInstance)
        return -1;
    const QKTemplateInstance::Element element = _collageInstance->borderLayoutAt(index);
    if (!element)
        return -1;
    const platform::Rect rect = element->resourcePos();
    const auto overlaps = [&](qint64 j) {
        const QKTemplateInstance::Element other = _collageInstance->borderLayoutAt(j);
        return other && rectsOverlap(rect, other->resourcePos());
    };
    if (direction == 4) {
        for (qint64 j = index - 1; j >= 0; --j)
            if (overlaps(j))
                return j;
    } else if (direction == 3) {
        const qint64 count = _collageInstance->borderCountOfTemplate();
        for (qint64 j = index + 1; j < count; ++j)
            if (overlaps(j))
                return j;
    }
    return -1;
}

// Marks on the selected slot's photo whether the command altered the picture. Flips, turns,
// red-eye removal and effects set the mark, clipping and layer moves clear it, and other codes
// leave it as it was.
void AppDelegate::changeImageStatusByToolBarAction(std::int32_t code)
{
    if (!_collageInstance || !_collageInstance->bBorderClassInBorderList(_selBorderIndex))
        return;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(_selBorderIndex));
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    if (!photo)
        return;
    switch (code) {
    case QKEditToolBar::kLeftFlip:
    case QKEditToolBar::kRightFlip:
    case QKEditToolBar::kLeftRotate:
    case QKEditToolBar::kRightRotate:
        photo->setBImageStatusChanged(true);
        break;
    case QKEditToolBar::kClip:
    case QKEditToolBar::kUpDraw:
    case QKEditToolBar::kDownDraw:
        photo->setBImageStatusChanged(false);
        break;
    default:
        if (code >= QKEditToolBar::kMoveRedEye && code <= QKEditToolBar::kNoneEffect)
            photo->setBImageStatusChanged(true);
        break;
    }
}

void AppDelegate::editToolBarActionChanged(std::int32_t code)
{
    const QKTemplateInstance::Element element =
        _collageInstance ? _collageInstance->borderLayoutAt(_selBorderIndex) : nullptr;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(element);
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;

    // The mark is set before the texture is renewed, so that it already holds while the texture is
    // made.
    const auto commonRefresh = [this, code] {
        changeImageStatusByToolBarAction(code);
        changeTextureAt(_selBorderIndex);
        updateDrawTemplateImage();
        setBEdit(true);
    };

    switch (code) {
    case QKEditToolBar::kLeftFlip:
    case QKEditToolBar::kRightFlip:
        // 1 adds a horizontal flip, 0 a vertical one.
        if (photo)
            photo->setResourceFlipCount(code == QKEditToolBar::kLeftFlip ? 1 : 0);
        commonRefresh();
        return;
    case QKEditToolBar::kClip:
        // The command toggles the slot's mode. Entering photo mode sends the other slots back to
        // frame mode, so no two slots are in photo mode afterwards.
        if (slot && slot->borderDrawType() == TSYBorderLayout::kFrameMode)
            setDrawTypes(*_collageInstance, _selBorderIndex, TSYBorderLayout::kPhotoMode);
        else if (slot && slot->borderDrawType() == TSYBorderLayout::kPhotoMode)
            setDrawTypes(*_collageInstance, _selBorderIndex, TSYBorderLayout::kFrameMode);
        updateSelectPath();
        commonRefresh();
        return;
    case QKEditToolBar::kUpDraw:
    case QKEditToolBar::kDownDraw: {
        const qint64 target = intersectIndexWith_ByType(_selBorderIndex, code);
        // With nothing overlapping in that direction there is no layer to move to, and the
        // document is not marked as edited.
        if (target == -1)
            return;
        // The index repair below treats this as a move, not a swap: the elements in between shift
        // by one. Moving 1 up to 4 takes an open text at 3 to 2, and moving 4 down to 1 takes one
        // at 2 to 3. An _editingTextIndex of -1 meets none of the conditions and stays.
        _collageInstance->borderLayerChange_withSecend(_selBorderIndex, target);
        if (m_collageShowView)
            m_collageShowView->exchangeObjectAt_withObjectAt(_selBorderIndex + 1, target + 1);
        // The text open in its editor may be the moved element or one the
        // move shifted by a layer.
        if (_editingTextIndex == _selBorderIndex)
            _editingTextIndex = target;
        else if (_selBorderIndex < _editingTextIndex && _editingTextIndex <= target)
            --_editingTextIndex;
        else if (target <= _editingTextIndex && _editingTextIndex < _selBorderIndex)
            ++_editingTextIndex;
        _selBorderIndex = target;
        setEditToolBarBtnStatus(target);
        changeImageStatusByToolBarAction(code);
        updateDrawTemplateImage();
        setBEdit(true);
        return;
    }
    case QKEditToolBar::kLeftRotate:
    case QKEditToolBar::kRightRotate:
        if (photo) {
            double step = code == QKEditToolBar::kLeftRotate ? 90 : -90;
            // A mirrored photo turns the other way on screen.
            if (photo->resourceflipCount() % 2 != 0)
                step = -step;
            double angle = photo->resourceRotateDegree() + step;
            // Folds the sum so that quarter turns stay within -180 to 180: four steps of 90 from 0
            // give 90, 180, -90 and 0.
            if (angle == 270)
                angle = -90;
            else if (angle == -270)
                angle = 90;
            photo->setResourceRotateDegree(angle);
            // The turned photo must cover the slot again.
            photo->setResourcePos(slot->calculateResourcePos(slot->resourcePos()));
        }
        updateSelectPath();
        commonRefresh();
        return;
    case QKEditToolBar::kFont:
        if (const auto text = std::dynamic_pointer_cast<QKText>(element); text && _textPanel)
            _textPanel->popFontPanel(text, shownOnScreen(m_collageShowView, borderViewRectAt(_selBorderIndex),
                                                         _bTextEdit ? 0 : text->resourceRotateDegree()));
        return;
    case QKEditToolBar::kColor:
        if (_textPanel)
            _textPanel->popupColorPanel();
        return;
    case QKEditToolBar::kMoveRedEye:
        if (photo) {
            // Without a word the button would seem to do nothing.
            QString note;
            // A photo already marked for removal skips the search and the note. Missing detection
            // data is asked about first, so that it is not reported as a photo without red eyes.
            if (!photo->removeRedEye()) {
                if (!QKRedEyeMover::isAvailable())
                    note = QStringLiteral("Red-eye removal is not available: the face detection data "
                                          "(package opencv-data) is not installed. The photo is unchanged.");
                else if (!photo->redEyeRemovalFindsEyes())
                    note = QStringLiteral("No red eyes were found: the photo is unchanged.");
            }
            if (!note.isEmpty()) {
                if (QKEditToolBarInterface* toolBar = editToolBar())
                    toolBar->showNote(note);
            }
            photo->setRemoveRedEye(true);
        }
        commonRefresh();
        return;
    default:
        if (code >= QKEditToolBar::kFuzzy && code <= QKEditToolBar::kNoneEffect && photo)
            photo->setImageEffect(effectTypeForCode(code));
        commonRefresh();
        return;
    }
}
